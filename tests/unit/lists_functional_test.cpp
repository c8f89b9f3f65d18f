// filter, find, all, any, range, swap and K.
#include <gtest/gtest.h>

#include "korva_test.h"

namespace {

using Case = ScriptCase;

// Lets each test pass its rows as one braced list straight to check_scripts.
void check(std::initializer_list<Case> cases) { check_scripts(cases); }

// On an empty list filter gives nothing, all gives 1 and any gives 0. A break in the body ends the
// walk and keeps what passed so far, and a missing body gives the wrong-arguments code.
TEST(ListsFunctional, ConditionsOverElements) {
  check({
      {"filter x {1 5 2 8} {> $x 2}", KORVA_OK, "5 8"},
      {"filter x {a {b c} d} {eq $x {b c}}", KORVA_OK, "{b c}"},
      {"filter x {} {> $x 2}", KORVA_OK, ""},
      {"filter x {1 2 3 4} {if {== $x 3} {break}; > $x 1}", KORVA_OK, "2"},
      {"option expression on; filter x {1 5 2 8} {$x > 4}", KORVA_OK, "5 8"},
      {"find x {1 5 2 8} {> $x 4}", KORVA_OK, "5"},
      {"find x {1 2} {> $x 4}", KORVA_OK, ""},
      {"all x {2 4 6} {== [% $x 2] 0}", KORVA_OK, "1"},
      {"all x {2 3 6} {== [% $x 2] 0}", KORVA_OK, "0"},
      {"all x {} {== 1 0}", KORVA_OK, "1"},
      {"any x {1 3 4} {== [% $x 2] 0}", KORVA_OK, "1"},
      {"any x {1 3} {== [% $x 2] 0}", KORVA_OK, "0"},
      {"any x {} {== 1 1}", KORVA_OK, "0"},
      // The walk stops at the first answer: 3 is never tested.
      {"set seen {}; any x {1 2 3} {lappend seen $x; == $x 2}; set seen", KORVA_OK, "1 2"},
      {"filter x {1 2} {error bad}", KORVA_ERROR, "bad"},
      {"filter x {1 2}", KORVA_STOP, nullptr},
  });
}

// range as Jim Tcl's: ?start? end ?step?, end not included.
TEST(ListsFunctional, Range) {
  // The last row steps from -9223372036854775807 by the largest integer. 0 comes next, and the
  // value after it equals the end, which is left out, so the list stops at 0.
  check({
      {"range 5", KORVA_OK, "0 1 2 3 4"},
      {"range 2 5", KORVA_OK, "2 3 4"},
      {"range 0 10 3", KORVA_OK, "0 3 6 9"},
      {"range 5 0 -2", KORVA_OK, "5 3 1"},
      {"range 0", KORVA_OK, ""},
      {"range 5 0", KORVA_OK, ""},
      {"range -2 1", KORVA_OK, "-2 -1 0"},
      {"range 0 5 0", KORVA_ERROR, "range: The step may not be 0 at level 0 in root\r\n"},
      {"range a", KORVA_ERROR, "range: Expected an integer, got 'a' at level 0 in root\r\n"},
      {"range 1.5", KORVA_ERROR, nullptr},
      {"range 0 9223372036854775807", KORVA_ERROR, nullptr},
      {"range -9223372036854775807 9223372036854775807 9223372036854775807", KORVA_OK,
       "-9223372036854775807 0"},
  });
}

// A failed swap leaves both variables as they were. K returns its first word after the second has
// been evaluated, so y keeps the old x while x is emptied.
TEST(ListsFunctional, SwapAndK) {
  check({
      {"set a 1; set b {x y}; swap a b; list $a $b", KORVA_OK, "{x y} 1"},
      {"set a(1) p; set q r; swap a(1) q; list $a(1) $q", KORVA_OK, "r p"},
      {"set a 1; swap a nosuch", KORVA_ERROR, nullptr},
      {"set a 1; catch {swap a nosuch}; set a", KORVA_OK, "1"},
      {"K a b", KORVA_OK, "a"},
      {"set x {1 2}; set y [K $x [set x {}]]; list $y $x", KORVA_OK, "{1 2} {}"},
  });
}

}  // namespace
