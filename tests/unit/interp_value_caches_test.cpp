// What the evaluator remembers between runs of a script (the command a word
// named, a body's parsed form, a value's integer or list form, a value shared
// between variables and literals) must never outlive the thing it was made
// from. Each script changes that thing in the middle of a loop whose parsed
// form and remembered lookups are already in use.
#include <gtest/gtest.h>

#include "korva_test.h"

TEST(ValueCaches, CommandTableChangesInsideLoops) {
  check_scripts({
      // A procedure removed and defined again while the loop that calls it runs.
      {"proc f {} {return a}\n"
       "set out {}\n"
       "for {set i 0} {< $i 4} {++ i} {\n"
       "  lappend out [f]\n"
       "  if {== $i 1} {undef f; proc f {} {return b}}\n"
       "}\n"
       "set out",
       KORVA_OK, "a a b b"},
      // Renamed away: the remembered record must not be called under the old name.
      {"option autoexec off\nproc g {} {return g}\n"
       "set out {}\n"
       "set i 0\n"
       "while {< $i 3} {\n"
       "  lappend out [catch {g}]\n"
       "  if {== $i 0} {rename g h}\n"
       "  ++ i\n"
       "}\n"
       "list $out [h]",
       KORVA_OK, "{0 1 1} g"},
      // A second name made during the loop, then the first removed.
      {"option autoexec off\nproc k {} {return k}\n"
       "set out {}\n"
       "foreach n {1 2 3} {\n"
       "  if {== $n 2} {alias k2 k; undef k}\n"
       "  lappend out [catch {k}] [catch {k2}]\n"
       "}\n"
       "set out",
       KORVA_OK, "0 1 1 0 1 0"},
      // A procedure that redefines the command its caller's loop is calling.
      {"proc step {} {return 1}\n"
       "proc redefine {} {undef step; proc step {} {return 2}}\n"
       "set s 0\n"
       "for {set i 0} {< $i 3} {++ i} {set s [+ $s [step]]; redefine}\n"
       "set s",
       KORVA_OK, "5"},
  });
}

TEST(ValueCaches, VariablesChangedUnderALoop) {
  check_scripts({
      // Unset in the loop: the next read is an error, not an old value.
      {"set x 1\nset n 0\nwhile {< $n 3} {++ n; if {== $n 2} {unset x}; set y $x}", KORVA_ERROR, nullptr},
      {"set x 5\nset out {}\nfor {set i 0} {< $i 3} {++ i} {lappend out [++ x]; unset x; set x 10}\nset out",
       KORVA_OK, "6 11 11"},
      // A link made in the middle of the loop: the same words now reach the caller's variable.
      {"proc p {} {\n"
       "  set v 1\n"
       "  set out {}\n"
       "  for {set i 0} {< $i 3} {++ i} {\n"
       "    if {== $i 1} {unset v; upvar w v}\n"
       "    ++ v\n"
       "    lappend out $v\n"
       "  }\n"
       "  return $out\n"
       "}\n"
       "set w 100\nlist [p] $w",
       KORVA_OK, "{2 101 102} 102"},
      // An increment never changes another variable that shares the value.
      {"set a 5\nset b [++ a]\n++ a\nlist $a $b", KORVA_OK, "7 6"},
      {"set a 5\nset b $a\nincr a 2\n-- b\nlist $a $b", KORVA_OK, "7 4"},
      // Text changes drop the integer form.
      {"set x [+ 2 3]\nset x ${x}0\nlist [+ $x 1] [== $x 50] [string length $x]", KORVA_OK, "51 1 2"},
      {"set x 7\nset x \"[set x].5\"\n+ $x 1", KORVA_OK, "8.500000000000000"},
      {"set x [+ 2 3]\nlappend x 1\nlist [+ $x 1] [llength $x]", KORVA_OK, "6 2"},
  });
}

TEST(ValueCaches, SharedValuesCopyOnChange) {
  check_scripts({
      // A literal word is one value for every run of the loop; changing the
      // variable that got it must not change the script.
      {"set out {}\nfor {set i 0} {< $i 3} {++ i} {set x abc; lappend x $i; lappend out $x}\nset out", KORVA_OK,
       "{abc 0} {abc 1} {abc 2}"},
      {"set a {1 2}\nset b $a\nlappend b 3\nlist [llength $a] [llength $b] $a", KORVA_OK, "2 3 {1 2}"},
      // The list form follows appends and forgets other changes.
      {"set l {}\nforeach v {x {y z} w} {lappend l $v}\nlist [llength $l] [lindex $l 1] [lindex $l end]",
       KORVA_OK, "3 {y z} w"},
      {"set l {a b c}\nlindex $l 1\nset l \"$l {d e}\"\nlist [llength $l] [lindex $l end]", KORVA_OK, "4 {d e}"},
      {"set l {a \"b c\"}\nlindex $l 1", KORVA_OK, "b c"},
      // Words joined from several pieces, in a loop that runs from its command list.
      {"set out {}\nfor {set i 0} {< $i 3} {++ i} {set a(k$i) [* $i 3]; lappend out a$i-[+ $i 1] \"$a(k$i) x\"}\nset out",
       KORVA_OK, "a0-1 {0 x} a1-2 {3 x} a2-3 {6 x}"},
      // A body changed between runs is parsed again.
      {"set body {set r 1}\neval $body\nset body {set r 2}\neval $body\nset r", KORVA_OK, "2"},
      {"proc q {} {return 1}\nset a [q]\nundef q\nproc q {} {return 2}\nlist $a [q]", KORVA_OK, "1 2"},
  });
}

TEST(ValueCaches, NumberFormatsStayTheSame) {
  check_scripts({
      {"list [+ 1 2] [- 5 10] [* 4294967296 4294967296] [/ -7 2] [% -7 2]", KORVA_OK, "3 -5 0 -3 -1"},
      {"list [+ 9223372036854775807 1] [- 0 9223372036854775807]", KORVA_OK,
       "-9223372036854775808 -9223372036854775807"},
      {"list [+ 007 1] [+ 0x10 1] [+ 1.5 2] [< 10 9] [< abc abd] [== 1.0 1]", KORVA_OK,
       "8 17 3.500000000000000 0 1 1"},
      {"set i 0\nwhile {< $i 3} {++ i}\nlist $i [string length $i] [++ i -unsigned]", KORVA_OK, "3 1 4"},
  });
}

// A variable word and a name word remember the record they found; a lookup
// made in one frame must never answer for another frame, for a frame used
// again by a later call, or after the record went away.
TEST(ValueCaches, RememberedVariableLookups) {
  check_scripts({
      // The same words read `n` in every frame of a recursion.
      {"proc r {n} {if {< $n 1} {return 0}; + $n [r [- $n 1]]}\nr 6", KORVA_OK, "21"},
      // A frame emptied and used again by the next call: `y` of the first call is gone.
      {"proc c {k} {if {$k} {set y 1}; catch {set y}}\nlist [c 1] [c 0] [c 1] [c 0]", KORVA_OK, "0 1 0 1"},
      // One script value run in two frames by uplevel.
      {"set v top\nproc show {} {set v local; list [uplevel 1 {set v}] [set v]}\nshow", KORVA_OK, "top local"},
      // A global link made in the middle of a loop over the same words.
      {"set g 10\nproc p {} {\n  set g 1\n  set out {}\n  foreach k {1 2 3} {\n"
       "    if {== $k 2} {unset g; global g}\n    lappend out [++ g]\n  }\n  list $out $::g\n}\np",
       KORVA_OK, "{2 11 12} 12"},
      // "::x" and "x" are different records in a procedure.
      {"set x g\nproc q {} {set x l; list $x $::x [set ::x] [set x]}\nq", KORVA_OK, "l g g l"},
      // A name held in a variable, looked up through the value after unset and set again.
      {"set name a\nset out {}\nforeach k {1 2 3} {set $name $k; lappend out [set $name]; unset $name}\nset out",
       KORVA_OK, "1 2 3"},
  });
}

TEST(ValueCaches, IndirectNamesInLoops) {
  const char* setup =
      "set a.x 1\nset b.x 2\nset {c d.x} 3\narray set arr {k 4}\nset arr(k).x 5\n"
      "struct pt { x 10 y 10 }\nnew pt p1\n=> p1.x 7\n";
  check_scripts(
      {
          // The inner name changes from one turn to the next; a name the reader
          // takes apart otherwise (a subscript) keeps its old reading.
          {"set out {}\nforeach s {a b {c d} arr(k) missing a} {set v -; lappend out [catch {set v ${${s}.x}}] $v}\n"
           "set out",
           KORVA_OK, "0 1 0 2 0 3 0 5.x 1 - 0 1"},
          // The inner variable is a parameter; the outer one a link to a struct.
          {"proc viaup {n} {upvar $n; set out {}; foreach k {1 2} {lappend out ${${n}.x}}; => ${n}.x 8; "
           "lappend out ${${n}.x}}\nviaup p1",
           KORVA_OK, "7 7 8"},
          // The inner variable removed and made again while the loop runs.
          {"set s a\nset out {}\nforeach k {1 2 3} {\n  set v -\n  lappend out [catch {set v ${${s}.x}}] $v\n"
           "  if {== $k 1} {unset s}\n  if {== $k 2} {set s b}\n}\nset out",
           KORVA_OK, "0 1 1 - 0 2"},
          {"set s a; set out {}; foreach k {1 2} {lappend out ${s}.x [set ${s}.x]}; set out", KORVA_OK,
           "a.x 1 a.x 1"},
          {"set out {}; foreach s {arr {}} {set v -; lappend out [catch {set v ${${s}}}] $v}; "
           "set t {}; set v -; lappend out [catch {set v ${${t}.x}}] $v",
           KORVA_OK, "0 <array> 1 - 1 -"},
      },
      setup);
}

TEST(ValueCaches, ArrayElementsReadInLoops) {
  check_scripts(
      {
          // The key changes from one turn to the next, and a missing one is an error.
          {"set out {}\nforeach i {1 2 x 3 1} {set v -; lappend out [catch {set v $a(k$i)}] $v}\nset out", KORVA_OK,
           "0 one 0 two 1 - 0 three 0 one"},
          {"proc viaup {} {upvar a b; set out {}; foreach i {1 2} {lappend out $b(k$i)}; set b(k1) new; "
           "lappend out $b(k1)}\nviaup",
           KORVA_OK, "one two new"},
          // Subscripts of several words or with commands keep their own reading.
          {"set out {}; set p x; set q y\nforeach r {1 2} {lappend out $a($p $q) $a([lindex {k1 k2} [- $r 1]])}\n"
           "set out",
           KORVA_OK, "sp one sp two"},
          // The subscript's variable removed and made again, the array replaced by a plain variable.
          {"set i 1; set out {}\nforeach r {1 2 3} {set v -; lappend out [catch {set v $a(k$i)}] $v; "
           "if {== $r 1} {unset i}; if {== $r 2} {set i 3}}\nset out",
           KORVA_OK, "0 one 1 - 0 three"},
          {"set out {}; foreach r {1 2} {if {== $r 2} {unset a; set a plain}; set v -; "
           "lappend out [catch {set v $a(k1)}] $v}\nset out",
           KORVA_OK, "0 one 1 -"},
          {"set e {}; foreach r {1 2} {set v -; lappend out [catch {set v $a($e)}] $v}; set out", KORVA_OK, "1 - 1 -"},
      },
      "array set a {k1 one k2 two {x y} sp k3 three}\n");
}
