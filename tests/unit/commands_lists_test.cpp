// The list commands and the list text they share: building, the element and
// word readers, indexes, searching, sorting, and the commands that change
// list variables.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "korva_test.h"

namespace {

using Case = ScriptCase;

// Wrapper that hands each test's brace-built cases to check_scripts. Each case is a script, the
// code it must end with and the text it must give.
void check(std::initializer_list<Case> cases) { check_scripts(cases); }

TEST(ListText, BuildingAndTheElementReader) {
  check({
      {"list a {} \"b c\"", KORVA_OK, "a {} {b c}"},
      {"list {x y}", KORVA_OK, "{x y}"},
      {"list", KORVA_OK, ""},
      {"llength {a  b   c}", KORVA_OK, "3"},
      {"llength {}", KORVA_OK, "0"},
      {"llength {a {} b}", KORVA_OK, "3"},
      {"llength \"\n\t a b \r\n\"", KORVA_OK, "2"},
      {"llength \"a\tb\"", KORVA_OK, "1"},
      {"lindex \"a\tb c\" 0", KORVA_OK, "ab"},
      {"lindex {a \"b {c\" d} 1", KORVA_OK, "b {c"},
      {"lindex {a \"\" b} 1", KORVA_OK, ""},
      {"llength {a \"\" b}", KORVA_OK, "3"},
      {"lindex {{a {b}} c} 0", KORVA_OK, "a {b}"},
      {"lindex {a\\ b} 0", KORVA_OK, "a\\"},
  });
}

TEST(ListText, BuiltListsReadBackTheirElements) {
  // Elements holding what the reader would split at or unquote are braced.
  // (An element beginning with a brace is written as it is: it carries its
  // own grouping, as the {} an expansion passes for an empty element does.)
  for (const char* element : {"q\"r", "\"q\"", "a\nb", "a\r", "x\ty"}) {
    // A fresh interpreter for each element keeps one case's variable from leaking into the next.
    TestInterp t;
    // set_var stores the raw characters, so the quote, newline or tab reach e without first
    // passing through a script.
    set_var(t.get(), "e", element);
    // Two copies must count as two elements. Left bare, "a\nb" would split at its newline and give
    // more.
    EXPECT_EQ(t.eval("llength [list $e $e]").result, "2") << element;
    // lrange rebuilds the text of a one-element slice, and lindex must unwrap exactly the
    // original. For example, "\"q\"" comes back with its quotes rather than as q.
    EXPECT_EQ(t.eval("lindex [lrange [list a $e] 1 1] 0").result, element) << element;
    // A one-element lsort rebuilds its list text too, and must brace the element the same way list
    // does.
    EXPECT_EQ(t.eval("lindex [lsort [list $e]] 0").result, element) << element;
  }
}

TEST(ListText, TheWordReaderProtectsWithBackslashesAndKeepsBrackets) {
  check({
      {"lcount {a\\ b c}", KORVA_OK, "2"},
      {"lrange {a\\ b c} 0 0", KORVA_OK, "{a\\ b}"},
      {"lrange {[a b] c} 0 0", KORVA_OK, "{[a b]}"},
      {"lcount {[a b] c}", KORVA_OK, "2"},
      {"lcount {a {} b}", KORVA_OK, "3"},
      {"lcount {a b a} a", KORVA_OK, "2"},
      // Elements read from a list go back exactly, nesting included.
      {"lrange {a {b c} {{x y} z}} 1 end", KORVA_OK, "{b c} {{x y} z}"},
      {"lreverse {a {{x} y} {}}", KORVA_OK, "{} {{x} y} a"},
  });
}

TEST(ListText, IsList) {
  // is_list rejects an unclosed brace and an unclosed quote, and accepts the empty list.
  check({
      {"is_list {a {b c} \"d e\"}", KORVA_OK, "1"},
      {"is_list {}", KORVA_OK, "1"},
      {"is_list \"{a b\"", KORVA_OK, "0"},
      {"is_list {a \"b}", KORVA_OK, "0"},
  });
}

TEST(Lists, Lindex) {
  // "end" is matched in any case, so END-1 on {a b c} gives b. Plain out-of-range indexes (3, -1,
  // end-5) succeed with an empty result. Several indexes, or one index list, walk inward: {1 1
  // end} on {a {b {c d}} e} goes to {b {c d}}, then {c d}, then d. With no index, or an empty one,
  // the whole list comes back. A quoted element must be followed by a space, so a newline after "a
  // b" is an error.
  check({
      {"lindex {a b c} end", KORVA_OK, "c"},
      {"lindex {a b c} END-1", KORVA_OK, "b"},
      {"lindex {a b c} end-5", KORVA_OK, ""},
      // Lists read one after another, same length or not, each give their own element.
      {"set a {1 2 3}; set b {1 2 4}; set c {x}; "
       "list [lindex $a 2] [lindex $b 2] [lindex $c 0] [lindex $a end] [lindex \"$b\" 1]",
       KORVA_OK, "3 4 x 3 2"},
      {"lindex {a b c} 3", KORVA_OK, ""},
      {"lindex {a b c} -1", KORVA_OK, ""},
      // An empty list has no end: an index counted from it leaves an empty
      // result and fails, at any level.
      {"lindex {} end", KORVA_ERROR, ""},
      {"lindex {  } END-2", KORVA_ERROR, ""},
      {"lindex {a {} b} 1 end", KORVA_ERROR, ""},
      {"lindex {} 0", KORVA_OK, ""},
      {"if {[catch {lindex {} end}]} {set r empty}", KORVA_OK, "empty"},
      {"lindex {a b c}", KORVA_OK, "a b c"},
      {"lindex {a b c} {}", KORVA_OK, "a b c"},
      {"lindex {a {b {c d}} e} 1 1 0", KORVA_OK, "c"},
      {"lindex {a {b {c d}} e} {1 1 end}", KORVA_OK, "d"},
      {"lindex {a {b c}} 1 5 0", KORVA_OK, ""},
      {"lindex {a b} 1x", KORVA_ERROR, "lindex: Invalid index '1x' at level 0 in root\r\n"},
      {"lindex {a b} end+1", KORVA_ERROR, nullptr},
      {"lindex {\"a b\"\nc} 0", KORVA_ERROR,
       "lindex: List element in quotes followed by \"\\r\\n\" instead of space\r\n"},
      {"lindex {\"a b\" c} 0", KORVA_OK, "a b"},
  });
}

TEST(Lists, LrangeLtailLremoveLreplace) {
  // lrange clamps a negative start to 0 and an end past the last element to the last one. It fails
  // when the start lies past the list or after the end. The message shows resolved numbers: "3
  // end" on three elements reports "3 2". An empty slice reads as {}. A missing end argument stops
  // the script. lremove ignores indexes out of range: 0, end and 7 on {a b c d} leave b c.
  // lreplace inserts when last is below first, and appends when first is past the end.
  check({
      {"lrange {a b c d} 1 end", KORVA_OK, "b c d"},
      {"lrange {a b c d} end-1 99", KORVA_OK, "c d"},
      {"lrange {a b c d} -3 0", KORVA_OK, "a"},
      {"lrange {a b c} 5 6", KORVA_ERROR, "lrange: Invalid range value in 5 6 at level 0 in root\r\n"},
      {"lrange {a b c} 3 end", KORVA_ERROR, "lrange: Invalid range value in 3 2 at level 0 in root\r\n"},
      {"lrange {a b c} 2 9", KORVA_OK, "c"},
      {"lrange {} 0 end", KORVA_OK, "{}"},
      {"lrange { } 4 7", KORVA_OK, "{}"},
      {"lrange {a b c} 2 1", KORVA_ERROR, "lrange: Invalid range value in 2 1 at level 0 in root\r\n"},
      {"lrange {a b c} 1", KORVA_STOP, nullptr},
      {"ltail {a b c}", KORVA_OK, "b c"},
      {"ltail {a b c} 2", KORVA_OK, "c"},
      {"ltail {a b c} 9", KORVA_OK, ""},
      {"lremove {a b c d} 0 end 7", KORVA_OK, "b c"},
      {"lremove {a b} x", KORVA_ERROR, nullptr},
      {"lreplace {a b c} 1 1 X Y", KORVA_OK, "a X Y c"},
      {"lreplace {a b c} 0 end", KORVA_OK, ""},
      {"lreplace {a b c} 1 0 X", KORVA_OK, "a X b c"},
      {"lreplace {a b c} 9 9 X", KORVA_OK, "a b c X"},
      {"lreplace {a b} 0 0 {{x} y}", KORVA_OK, "{{x} y} b"},
  });
}

TEST(Lists, JoinSplitConcat) {
  // join writes an empty element as a single space, so {a {} b} with - gives "a- -b". It flattens
  // a braced element one level. Without a separator, split breaks at every whitespace character
  // and keeps the empty pieces as {}. An empty separator splits per character. A multi-character
  // separator acts as a set of characters unless -literal is given: "a::b:c" gives a {} b c, but
  // with -literal it gives a b:c. With -array, the pieces are stored as name(0), name(1) and so
  // on, and the count is returned. This fails when the array already exists or the name holds a
  // stack.
  check({
      {"join {a b {c d}} ,", KORVA_OK, "a,b,c d"},
      {"join {a b c}", KORVA_OK, "a b c"},
      // An empty element contributes a blank.
      {"join {a {} b} -", KORVA_OK, "a- -b"},
      {"join {{} a \"\"} ,", KORVA_OK, " ,a, "},
      {"join {a {{} x}} -", KORVA_OK, "a- -x"},
      {"join {{}}", KORVA_OK, " "},
      // An element that is itself a braced list gives its elements.
      {"join {a {{x} {y z}} d} -", KORVA_OK, "a-x-y z-d"},
      {"join {a {{b c}} d} -", KORVA_OK, "a-b c-d"},
      {"join {} ,", KORVA_OK, ""},
      {"split \"a  b\tc\"", KORVA_OK, "a {} b c"},
      {"split a,b,,c ,", KORVA_OK, "a b {} c"},
      {"split {a b,c} ,", KORVA_OK, "{a b} c"},
      {"split abc {}", KORVA_OK, "a b c"},
      {"split a::b:c :: -literal", KORVA_OK, "a b:c"},
      {"split a::b:c ::", KORVA_OK, "a {} b c"},
      {"split {}", KORVA_OK, ""},
      {"split x,y , -array parts; set r $parts(0)$parts(1)", KORVA_OK, "xy"},
      {"split x,y , -array parts", KORVA_OK, "2"},
      {"set p(9) q; split x , -array p", KORVA_ERROR, "split: Array variable 'p' exists at level 0 in root\r\n"},
      {"stack create st 1; split x , -array st", KORVA_ERROR,
       "split: Failed to set array st(0)=x at level 0 in root\r\n"},
      {"split x -array", KORVA_ERROR, nullptr},
      {"concat { a b } {} {c {d e}}", KORVA_OK, "a b c {d e}"},
      {"concat", KORVA_OK, ""},
  });
}

TEST(Lists, LappendAndTheListVariableCommands) {
  // lappend creates a missing variable and reaches array elements and upvar links. It refuses an
  // existing array, a const and an empty name. lpush returns the grown list. lpop takes the last
  // element, or the one at a given index, and returns it; an empty list gives an empty result.
  // lpeek reads the last element without removing it. lset walks nested indexes and may append at
  // index length (2 on {a b}), but fails further out (5). Without an index, lset replaces the
  // whole value. lassign returns the elements left over and empties the names it has no elements
  // for.
  check({
      {"lappend v a {} {b c}", KORVA_OK, "a {} {b c}"},
      {"set v x; lappend v y; set v", KORVA_OK, "x y"},
      {"set v {}; lappend v", KORVA_OK, ""},
      {"lappend a(k) 1; lappend a(k) 2; set a(k)", KORVA_OK, "1 2"},
      {"proc f {} {upvar v w; lappend w b}; set v {}; f; set v", KORVA_OK, "b"},
      {"set a(1) x; lappend a v", KORVA_ERROR,
       "lappend: Can't lappend to existing var type in a at level 0 in root\r\n"},
      {"const c 1; lappend c 2", KORVA_ERROR, nullptr},
      {"lappend {} x", KORVA_ERROR, "lappend: variable '' does not exist\r\n"},
      {"lpush s a b; lpush s {c d}", KORVA_OK, "a b {c d}"},
      {"set s {a b {c d}}; list [lpop s] $s", KORVA_OK, "{c d} {a b}"},
      {"set s {a b c}; list [lpop s 0] $s", KORVA_OK, "a {b c}"},
      {"set s {}; lpop s", KORVA_OK, ""},
      {"lpop nosuch", KORVA_ERROR, "lpop: Variable 'nosuch' not found at level 0 in root\r\n"},
      {"set s {a b}; list [lpeek s] $s", KORVA_OK, "b {a b}"},
      {"set l {a {b c} d}; lset l 1 0 X", KORVA_OK, "a {X c} d"},
      {"set l {a {b c} d}; lset l {1 end} X; set l", KORVA_OK, "a {b X} d"},
      {"set l {a b}; lset l 2 c", KORVA_OK, "a b c"},
      {"set l {a b}; lset l new", KORVA_OK, "new"},
      {"set l {{{x} y} b}; lset l 1 Z", KORVA_OK, "{{x} y} Z"},
      {"set l {a b}; lset l 5 c", KORVA_ERROR, "lset: Index '5' out of range at level 0 in root\r\n"},
      {"set a(1) x; lset a 0 y", KORVA_ERROR, nullptr},
      {"lassign {1 2 3 4} p q", KORVA_OK, "3 4"},
      {"lassign {1} p q; list $p $q", KORVA_OK, "1 {}"},
  });
}

TEST(Lists, Lsort) {
  // The default sort compares bytes, so uppercase sorts before lowercase and "10 100 9" stays in
  // text order. With -nocase, elements equal apart from case keep their input order: {b a B A}
  // gives a A b B, and decreasing gives B b a A. Options may come before or after the list. A lone
  // "-nocase" is taken as the list itself. Under -integer, 2 and 02 compare equal and keep their
  // order.
  check({
      {"lsort {b A c a}", KORVA_OK, "A a b c"},
      {"lsort {b A c a} -nocase", KORVA_OK, "A a b c"},
      {"lsort -nocase {b a B A}", KORVA_OK, "a A b B"},
      {"lsort {b a c} -descending", KORVA_OK, "c b a"},
      {"lsort -decreasing -nocase {a B A b}", KORVA_OK, "B b a A"},
      {"lsort {10 9 100}", KORVA_OK, "10 100 9"},
      {"lsort {10 9 100 -3} -integer", KORVA_OK, "-3 9 10 100"},
      {"lsort -integer {2 02 1 0x2}", KORVA_OK, "1 2 02 0x2"},
      {"lsort -real {1.5 1 0.25 -2.0}", KORVA_OK, "-2.0 0.25 1 1.5"},
      {"lsort {{b c} a {}}", KORVA_OK, "{} a {b c}"},
      {"lsort {}", KORVA_OK, ""},
      {"lsort -nocase", KORVA_OK, "-nocase"},
      {"lsort {a b} -bogus", KORVA_ERROR, "lsort: Unknown option '-bogus' at level 0 in root\r\n"},
  });
}

TEST(Lists, Lsearch) {
  // Matching is glob by default, so the pattern b* finds "b*" at 1 and "bcd" at 1. -exact compares
  // whole text. -integer and -real compare numbers: 02 matches 2, and 2.50 matches 2.5. -all
  // returns every index, or -1 when none match. -not inverts the test. -inline returns the
  // elements, or an empty result. -start accepts end-relative values, treats -4 as 0, and finds
  // nothing past the end. -sorted gives the first of an equal run: 10 in {1 5 9 10 10 12} is at 3.
  // The abbreviation -sort is accepted. -regexp gets the same error as a missing argument.
  check({
      {"lsearch {a b c} b", KORVA_OK, "1"},
      {"lsearch {a b c} z", KORVA_OK, "-1"},
      {"lsearch {abc b*} b*", KORVA_OK, "1"},
      {"lsearch {abc bcd} b*", KORVA_OK, "1"},
      {"lsearch -exact {abc b*} b*", KORVA_OK, "1"},
      {"lsearch -exact {b* bx} b*", KORVA_OK, "0"},
      {"lsearch -nocase {A B} b", KORVA_OK, "1"},
      {"lsearch -exact -nocase {A B} b", KORVA_OK, "1"},
      {"lsearch -integer {1 02 3} 2", KORVA_OK, "1"},
      {"lsearch -real {1 2.50 3} 2.5", KORVA_OK, "1"},
      {"lsearch -all {a b a} a", KORVA_OK, "0 2"},
      {"lsearch -all {a b a} z", KORVA_OK, "-1"},
      {"lsearch -not {a a b} a", KORVA_OK, "2"},
      {"lsearch -all -not {a b c} b", KORVA_OK, "0 2"},
      {"lsearch -inline {ab {cd e}} c*", KORVA_OK, "cd e"},
      {"lsearch -inline {ab} z*", KORVA_OK, ""},
      {"lsearch -all -inline {ab {cd e} cx} c*", KORVA_OK, "{cd e} cx"},
      {"lsearch -start 1 {a b a} a", KORVA_OK, "2"},
      {"lsearch -start end-1 {a b a} a", KORVA_OK, "2"},
      {"lsearch -start -4 {a b a} a", KORVA_OK, "0"},
      {"lsearch -start 9 {a b a} a", KORVA_OK, "-1"},
      {"lsearch -sorted {a b b c d} b", KORVA_OK, "1"},
      {"lsearch -sorted {a b c} bb", KORVA_OK, "-1"},
      {"lsearch -sorted -integer {1 5 9 10 10 12} 10", KORVA_OK, "3"},
      {"lsearch -sorted -decreasing {d c b a} b", KORVA_OK, "2"},
      {"lsearch -sorted -start 2 {a b b b} b", KORVA_OK, "2"},
      {"lsearch -sort -all {a b b c} b", KORVA_OK, "1 2"},
      {"lsearch -start x {a} a", KORVA_ERROR, "lsearch: Invalid argument -start 'x' at level 0 in root\r\n"},
      {"lsearch -start {a} a", KORVA_ERROR, "lsearch: Missing or malformed argument at level 0 in root\r\n"},
      {"lsearch -regexp {a} a", KORVA_ERROR, "lsearch: Missing or malformed argument at level 0 in root\r\n"},
  });
}

TEST(Lists, MembershipTests) {
  // in and ni compare whole elements exactly unless -glob is given, so {b c} matches as one
  // element and a* does not match abc. index gives the position or -1. For a malformed list, the
  // error quotes at most its first 30 characters followed by "...".
  check({
      {"in {a {b c}} {b c}", KORVA_OK, "1"},
      {"in {a b} c", KORVA_OK, "0"},
      {"ni {a b} c", KORVA_OK, "1"},
      {"ni {a b} a", KORVA_OK, "0"},
      {"in {abc} a*", KORVA_OK, "0"},
      {"in {abc} a* -glob", KORVA_OK, "1"},
      {"in {ABC} abc -nocase", KORVA_OK, "1"},
      {"ni {ABC} a* -glob -nocase", KORVA_OK, "0"},
      {"index {a b c} c", KORVA_OK, "2"},
      {"index {a b c} x", KORVA_OK, "-1"},
      {"in {a b} a -bogus", KORVA_ERROR, "in: Unknown option '-bogus' at level 0 in root\r\n"},
      {"in \"{a b c d e f g h i j k l m n o p q r s t x\" a", KORVA_ERROR,
       "in: '{a b c d e f g h i j k l m n o'... 'a' at level 0 in root\r\n"},
  });
}

TEST(Lists, LmapAndApply) {
  // lmap collects each body result. Several names take several elements per pass. Several
  // name-list pairs run to the longest list and empty the names whose list is used up, giving "1a
  // 2b c". continue skips a result and break ends the loop. A return inside the body returns from
  // the enclosing proc. apply takes a {params body} pair, with defaults and args as in proc. The
  // body runs at level 1 with its own variables, so the global v is unset there, while upvar still
  // reaches it.
  check({
      {"lmap x {1 2 3} {+ $x 1}", KORVA_OK, "2 3 4"},
      {"lmap {a b} {1 2 3 4} {list $b $a}", KORVA_OK, "{2 1} {4 3}"},
      {"lmap x {1 2} y {a b c} {set r $x$y}", KORVA_OK, "1a 2b c"},
      {"lmap x {1 2 3 4} {if {== $x 2} {continue}; if {== $x 4} {break}; set x}", KORVA_OK, "1 3"},
      {"lmap x {a b} {list $x}", KORVA_OK, "a b"},
      {"lmap x {a} {list [list $x y]}", KORVA_OK, "{{a y}}"},
      {"lmap x {a} {error boom}", KORVA_ERROR, nullptr},
      {"proc f {} {lmap x {a b} {return early}; return late}; f", KORVA_OK, "early"},
      {"lmap x {a} y {}", KORVA_ERROR, nullptr},
      {"apply {{x {y 5}} {+ $x $y}} 2", KORVA_OK, "7"},
      {"apply {{x {y 5}} {+ $x $y}} 2 3", KORVA_OK, "5"},
      {"apply {{a args} {set args}} 1 2 {x y}", KORVA_OK, "2 {x y}"},
      {"apply {{} {return [level]}}", KORVA_OK, "1"},
      {"set v 1; apply {{} {set v}}", KORVA_ERROR, nullptr},
      {"apply {{} {upvar v w; set w 9}}; set v", KORVA_OK, "9"},
      {"apply {just-one}", KORVA_ERROR, nullptr},
  });
}

TEST(Lists, LrandDrawsOnlyElements) {
  TestInterp t;
  std::set<std::string> seen;
  // 200 draws from three elements; missing one has odds near 3·(2/3)^200, so the set should hold
  // all three.
  for (int k = 0; k < 200; ++k) seen.insert(t.eval("lrand {a {b c} d}").result);
  // "b c" must come back unbraced, as the element itself rather than its list text.
  EXPECT_EQ(seen, (std::set<std::string>{"a", "b c", "d"}));
  EXPECT_EQ(t.eval("lrand {}").result, "");
}

}  // namespace
