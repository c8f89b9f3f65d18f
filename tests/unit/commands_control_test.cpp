// if, loops, foreach, switch, eval and the commands that end a script.
#include <gtest/gtest.h>

#include "korva_test.h"

namespace {

using Case = ScriptCase;

void check(std::initializer_list<Case> cases) { check_scripts(cases); }

// The cases show which conditions count as true: "0.5" is true while "abc" and an empty value are
// false. elseif and else are matched whatever their case. An if whose branches are all skipped
// answers 0. A missing body after else stops the script with KORVA_STOP, but an unknown keyword in
// that place is a KORVA_ERROR.
TEST(Control, IfAndConditionTruth) {
  check({
      {"if {eq a a} {set r yes}", KORVA_OK, "yes", nullptr},
      {"if {set x 0.5} {set r yes}", KORVA_OK, "yes", nullptr},
      {"if {set x abc} {set r yes} else {set r no}", KORVA_OK, "no", nullptr},
      {"if {set x {}} {set r yes} else {set r no}", KORVA_OK, "no", nullptr},
      {"if 0 {set r a} elseif 1 {set r b} else {set r c}", KORVA_OK, "b", nullptr},
      {"if 0 {set r a} ELSEIF 0 {set r b} Else {set r c}", KORVA_OK, "c", nullptr},
      {"if 0 {set r a}", KORVA_OK, "0", nullptr},
      {"if {0} {a} else", KORVA_STOP, nullptr, nullptr},
      {"if c b elseif c2 b2 else", KORVA_STOP, nullptr, nullptr},
      {"if 0 a other 1 b", KORVA_ERROR, nullptr, nullptr},
      {"if {error bad} {set r a}", KORVA_ERROR, nullptr, nullptr},
  });
  // The message names the word that was found in place of elseif or else, and its position among
  // the arguments.
  EXPECT_EQ(run_script("if 0 a other 1 b").err, "if: expected 'elseif' / 'else': found 'other' as arg 3... \n");
}

// In these cases "0.0" and "-0" are false, and "abc" lets while run once. do takes its body and
// condition in either order, and a do with no until or while keyword runs its body once. foreach
// pads a short list with empty values and runs until the longest list ends. With -tail, the last
// variable takes the rest of the list.
TEST(Control, Loops) {
  check({
      {"for {set i 0} {< $i 0} {++ i} {puts x}", KORVA_OK, nullptr, "x\n"},
      {"for {set i 0} {< $i 3} {++ i} {puts $i}", KORVA_OK, nullptr, "0\n1\n2\n"},
      {"for {set i 0} {< $i 9} {++ i} {if {== $i 2} {break}}; set i", KORVA_OK, "2", nullptr},
      {"for {set i 0} {set x 0.0} {++ i} {}; set i", KORVA_OK, "1", nullptr},
      {"for {error x} {1} {} {}", KORVA_ERROR, nullptr, nullptr},
      {"set i 0; while {< $i 0} {puts x}", KORVA_OK, nullptr, ""},
      {"set i 0; while {< $i 3} {++ i}; set i", KORVA_OK, "3", nullptr},
      {"set i 0; while {set x 0.0} {++ i; break}; set i", KORVA_OK, "0", nullptr},
      {"set i 0; while {set x -0} {++ i; break}; set i", KORVA_OK, "0", nullptr},
      {"set i 0; while {set x abc} {++ i; break}; set i", KORVA_OK, "1", nullptr},
      {"set i 0; while 1 {++ i; if {< $i 5} {continue}; break}; set i", KORVA_OK, "5", nullptr},
      {"while 1 {error boom}", KORVA_ERROR, nullptr, nullptr},
      {"set i 0; do {++ i} until {> $i 3}; set i", KORVA_OK, "4", nullptr},
      {"set i 0; do {++ i} while {< $i 3}; set i", KORVA_OK, "3", nullptr},
      {"set i 0; do while {< $i 3} {++ i}; set i", KORVA_OK, "3", nullptr},
      {"set i 0; do until {> $i 3} {++ i}; set i", KORVA_OK, "4", nullptr},
      {"set i 0; do {++ i} {< $i 5}", KORVA_OK, "1", nullptr},
      {"foreach x {a b c} {puts $x}", KORVA_OK, nullptr, "a\nb\nc\n"},
      {"foreach {x y} {a b c} {puts \"$x-$y\"}", KORVA_OK, nullptr, "a-b\nc-\n"},
      {"foreach x {1 2} y {a b c} {puts $x$y}", KORVA_OK, nullptr, "1a\n2b\nc\n"},
      {"foreach {x y} {a b c d} {puts $y} -tail", KORVA_OK, nullptr, "b c d\n"},
      {"foreach x {a b c} {if {eq $x b} {break}; puts $x}", KORVA_OK, nullptr, "a\n"},
      {"foreach x {a} y {}", KORVA_ERROR, nullptr, nullptr},
  });
}

// Patterns may follow the value or come as one list, and a body of "-" falls through to the next
// body. 1.0 matches the pattern 1. Inside the default body $this holds the switched value. A
// default that comes before another case, or a pattern with no body, is an error.
TEST(Control, Switch) {
  check({
      {"switch b a {set r 1} b {set r 2}", KORVA_OK, "2", nullptr},
      {"switch b {a {set r 1} b {set r 2}}", KORVA_OK, "2", nullptr},
      {"switch z a {set r 1} default {set r d}", KORVA_OK, "d", nullptr},
      {"switch a a - b {set r ab}", KORVA_OK, "ab", nullptr},
      {"switch -nocase A a {set r 1}", KORVA_OK, "1", nullptr},
      {"switch -glob abc a* {set r 1}", KORVA_OK, "1", nullptr},
      {"switch 1.0 1 {set r num}", KORVA_OK, "num", nullptr},
      {"set p x; switch x $p {set r var}", KORVA_OK, "var", nullptr},
      {"switch q a {set r $this}", KORVA_ERROR, "", nullptr},
      {"switch q a {} default {set r $this}", KORVA_OK, "q", nullptr},
      {"switch q default {} a {}", KORVA_ERROR, nullptr, nullptr},
      {"switch q a", KORVA_ERROR, nullptr, nullptr},
  });
  // With no match and no default, switch fails with this message rather than answering empty.
  EXPECT_EQ(run_script("switch q a {set r 1}").err, "switch: No matching case for 'q' at level 0 in root \n");
}

TEST(Control, EvalAndEndings) {
  // exit and die -code put their code in the result and return KORVA_EXIT. die prints its message
  // with the escapes expanded. stop ends the script before the commands that follow it.
  check({
      {"eval {puts a}", KORVA_OK, nullptr, "a\n"},
      {"eval puts b", KORVA_OK, nullptr, "b\n"},
      {"eval {}", KORVA_OK, "", nullptr},
      {"break", KORVA_BREAK, nullptr, nullptr},
      {"continue", KORVA_CONTINUE, nullptr, nullptr},
      {"exit 3", KORVA_EXIT, "3", nullptr},
      {"set x 9; exit", KORVA_EXIT, "", nullptr},
      {"die {bye\\tnow}", KORVA_EXIT, "", "bye\tnow\n"},
      {"die -code 4", KORVA_EXIT, "4", ""},
      {"stop; puts never", KORVA_STOP, nullptr, ""},
      {"sleep 1", KORVA_OK, "1", nullptr},
  });
  // timer and sleep use the same unit, so reading timer around sleep 20 must differ by at least
  // 20. Only a lower bound is checked, because the wait can run longer.
  TestInterp t;
  long a = std::stol(t.eval("timer").result);
  t.eval("sleep 20");
  long b = std::stol(t.eval("timer").result);
  EXPECT_GE(b - a, 20);
}

}  // namespace
