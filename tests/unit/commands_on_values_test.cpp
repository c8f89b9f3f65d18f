// The text and list commands that work on shared values: an answer may be
// the very value a command was given, and a list's elements come from the
// list form kept with its value. Nothing a script sees may differ from
// commands that copy: shared values stay unchanged, lists changed under a
// loop keep the loop's elements, and the messages stay the same.
#include <gtest/gtest.h>

#include "tests/unit/korva_test.h"

namespace {

TEST(OnValues, StringAnswersSharedWithTheirOperands) {
  check_scripts({
      // Answers that are the operand itself: changing the copy leaves the
      // original alone.
      {"set a ABC\nset b [string toupper $a]\nappend b x\nlist $a $b", KORVA_OK, "ABC ABCx"},
      {"set a abc\nset b [string tolower $a]\nlappend b x\nlist $a $b", KORVA_OK, "abc {abc x}"},
      {"set a abc\nset b [string range $a 0 end]\nappend b d\nlist $a $b", KORVA_OK, "abc abcd"},
      {"set a {  x }\nset b [string trim $a]\nappend b y\nlist $a $b", KORVA_OK, "{  x } xy"},
      {"set a xyz\nset b [string trim $a]\nappend b y\nlist $a $b", KORVA_OK, "xyz xyzy"},
      {"set a hello\nlist [string toupper $a] $a", KORVA_OK, "HELLO hello"},
      // Lengths are integers and read back as their decimal text.
      {"list [string length [string repeat ab 3]] [+ [string length abc] 1] [string length {}]", KORVA_OK, "6 4 0"},
      {"string range abcdef 2 3", KORVA_OK, "cd"},
      {"string index abc 1", KORVA_OK, "b"},
      // `-var` binds the variable's value in place of its name.
      {"set v abc\nset w $v\nstring toupper -var v\nlist $v $w", KORVA_OK, "ABC abc"},
      {"set v abcd\nstring length v -var", KORVA_OK, "4"},
      {"set v {  pad  }\nstring trim v -var\nset v", KORVA_OK, "pad"},
  });
}

TEST(OnValues, StringMapKeepsItsMappingWithTheValue) {
  check_scripts({
      // The mapping's split form goes with its value, so a changed mapping
      // variable is split again.
      {"set m {a 1}\nset r [string map $m abc]\nlappend m b 2\nlist $r [string map $m abc] $m", KORVA_OK,
       "1bc 12c {a 1 b 2}"},
      {"set out {}\nforeach t {ab ba} {lappend out [string map {a x b y} $t]}\nset out", KORVA_OK, "xy yx"},
      {"string map -nocase {A 1} aA", KORVA_OK, "11"},
      {"string map {a} x", KORVA_ERROR, "string map: Invalid argument at level 0 in root\r\n"},
      {"string map -exact {a 1} a", KORVA_ERROR, "string map: Invalid argument at level 0 in root\r\n"},
      // Empty keys never match; a key that only starts like the text does not.
      {"string map {{} z abc X} abab", KORVA_OK, "abab"},
      // Runs of bytes no key starts with are copied whole; keys still match
      // in either case with -nocase, the first listed wins, and a key may
      // start with a byte above 127.
      {"string map -nocase {a 1 Bc 2} xAbCa--", KORVA_OK, "x121--"},
      {"string map {ab X a Y} zaab", KORVA_OK, "zYX"},
      {"string map {\xc3\xa9 e} caf\xc3\xa9s", KORVA_OK, "cafes"},
  });
}

TEST(OnValues, StringDispatchOfValues) {
  check_scripts({
      {"string TOUPPER abc", KORVA_OK, "ABC"},
      // The row found for a word is kept with the word's value, never with its place.
      {"set out {}\nforeach w {toupper tolower toupper} {lappend out [string $w aB]}\nset out", KORVA_OK,
       "AB ab AB"},
      {"set w toupper\nset a [string $w x]\nset w length\nlist $a [string $w xyz]", KORVA_OK, "X 3"},
      {"string Length abc", KORVA_OK, "3"},
      {"string bogus abc", KORVA_ERROR, "string bogus: Unhandled command at level 0 in root\r\n"},
      // A wrong word count stops the script with the argument report.
      {"string length", KORVA_STOP, nullptr},
      {"string range abc 1", KORVA_STOP, nullptr},
      {"string range abc 1 x", KORVA_ERROR, "string range: Invalid argument 'x' at level 0 in root\r\n"},
  });
}

TEST(OnValues, ForeachAndLmapHoldTheirLists) {
  check_scripts({
      // The body replaces or grows the list variable: the loop still walks
      // the list it was given.
      {"set l {a b c}\nset out {}\nforeach x $l {lappend out $x; set l z}\nlist $out $l", KORVA_OK, "{a b c} z"},
      {"set l {1 2}\nforeach x $l {lappend l [* $x 10]}\nset l", KORVA_OK, "1 2 10 20"},
      {"set l {1 2 3}\nlmap x $l {set l {}; + $x 1}", KORVA_OK, "2 3 4"},
      {"set l {{a b} c}\nforeach x $l {set y $x}\nlist $y [lindex $l 0]", KORVA_OK, "c {a b}"},
      {"foreach {a b} {1 2 {3 4}} {set r \"$a|$b\"} -tail\nset r", KORVA_OK, "1|2 {3 4}"},
      {"foreach {a b} {1 2 3} {set r [list $a $b]}\nset r", KORVA_OK, "3 {}"},
      {"set n 0\nforeach x {1 2 3 4} {if {== $x 3} {break}; ++ n}\nset n", KORVA_OK, "2"},
      {"foreach x {1 2} y {}", KORVA_ERROR, "foreach requires matching pairs of lvalue and rvalue (3 found)\r\n"},
  });
}

TEST(OnValues, LsortAndLrange) {
  check_scripts({
      {"set l {b a}\nset s [lsort $l]\nlist $l $s", KORVA_OK, "{b a} {a b}"},
      // Integers made by arithmetic sort by their number; other elements by
      // the integer reading rule ("08" is 8, "x" is 0).
      {"lsort -integer [list 10 [+ 4 5] 08 -3 x 7]", KORVA_OK, "-3 x 7 08 9 10"},
      {"lsort -integer -decreasing [list 2 [+ 1 1] 02 1]", KORVA_OK, "2 2 02 1"},
      {"set l {}\nforeach v {30 4 200} {lappend l $v}\nlsort -integer $l", KORVA_OK, "4 30 200"},
      {"lsort -nocase {b A a B}", KORVA_OK, "A a b B"},
      {"lsort -bogus {a b}", KORVA_ERROR, "lsort: Unknown option 'a b' at level 0 in root\r\n"},
      // The list form serves lrange unless the word reader would read other
      // elements (backslashes, brackets).
      {"set l {a {b c} d}\nlindex $l 0\nlrange $l 1 end", KORVA_OK, "{b c} d"},
      {"lrange {a {{x}} c} 1 1", KORVA_OK, "{{x}}"},
      {"lrange {a [d e] f} 1 end", KORVA_OK, "{[d e]} f"},
      {"lrange {a\\ b c} 0 0", KORVA_OK, "{a\\ b}"},
      {"lrange {a b} 3 1", KORVA_ERROR, "lrange: Invalid range value in 3 1 at level 0 in root\r\n"},
  });
}

// Lists made by lappend, lsort, lset, lpop, lrange and lreverse carry their
// list form from the start; whatever their elements, reading through it must
// give what reading their text again gives.
TEST(OnValues, BuiltListFormsReadAsTheirText) {
  const char* same_proc =
      "proc same {l} {\n"
      "  set t \"$l \"\n"  // the same elements, in a text read afresh
      "  if {!= [llength $l] [llength $t]} {return \"length [llength $l] [llength $t]\"}\n"
      "  set k 0\n"
      "  while {< $k [llength $t]} {\n"
      "    if {ne [lindex $l $k] [lindex $t $k]} {return \"at $k\"}\n"
      "    ++ k\n"
      "  }\n"
      "  return ok\n"
      "}\n";
  const char* checks =
      "set l {}\nforeach e $src {lappend l $e}\n"
      "set s [lsort $src]\nlappend s {q r} \"{\" z\n"
      "set p $l\nlpop p 0\nlset p 0 {a b}\nlset p end \"{x\"\n"
      "list [same $l] [same [lsort $src]] [same [lsort -decreasing $src]] [same [lsort -integer $src]] [same $s] "
      "[same [lreverse $l]] [same [lreverse $src]] [same $p] [same [lrange $l 1 end]] [same [list {*}$src]]";
  for (const char* src : {
           R"("{a" b "a}" {{a}} {a b} {} "" {x	y} {b {c}} "}{" {a"b} [z] \ 10 9 -1)",
           R"(a "b c"d {e}f g{h i}j)",
           "",
           "\"x\" y\nz",
       }) {
    TestInterp t;
    set_var(t.get(), "src", src);
    ScriptRun r = t.eval(std::string(same_proc) + checks);
    EXPECT_EQ(r.code, KORVA_OK) << src;
    EXPECT_EQ(r.result, "ok ok ok ok ok ok ok ok ok ok") << src;
  }
}

TEST(OnValues, SearchesAndBuildersOnValues) {
  check_scripts({
      // The list commands that change a variable leave values shared with it alone.
      {"set a {x y z}\nset b $a\nlset b 1 Q\nlist $a $b", KORVA_OK, "{x y z} {x Q z}"},
      {"set a {x y z}\nset b $a\nlist [lpop b 0] $a $b", KORVA_OK, "x {x y z} {y z}"},
      {"set a {x y}\nset b [lreverse $a]\nlappend b w\nlist $a $b [lpeek a]", KORVA_OK, "{x y} {y x w} y"},
      {"join [lsort {c {{x} y} {}}] -", KORVA_OK, " -c-x-y"},
      {"set l {a {b x} c}\nset e [lsearch -inline $l b*]\nappend e y\nlist $e $l", KORVA_OK, "{b xy} {a {b x} c}"},
      {"lsearch -all -inline {a bb c b} b*", KORVA_OK, "bb b"},
      {"list [lsearch {a b c b} b] [lsearch -all {a b c b} b] [lsearch {a b} z]", KORVA_OK, "1 {1 3} -1"},
      {"lsearch -integer -sorted {1 5 10 20} 10", KORVA_OK, "2"},
      {"lsearch -bogus {a} a", KORVA_ERROR, "lsearch: Missing or malformed argument at level 0 in root\r\n"},
      {"list [in {a b} b] [ni {a b} b] [index {a b c} c] [+ [index {a b} z] 1] [in {a B} b -nocase]", KORVA_OK,
       "1 0 2 0 1"},
      {"in \"{a b\" a", KORVA_ERROR, "in: '{a b'... 'a' at level 0 in root\r\n"},
      {"list a {b c} {} \"d\\\"e\" {{x}}", KORVA_OK, "a {b c} {} {d\\\"e} {x}"},
      {"concat \" a b \" {} {c  d }", KORVA_OK, "a b c  d"},
  });
}

}  // namespace
