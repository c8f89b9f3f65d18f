// Array variables and the array commands.
#include <gtest/gtest.h>

#include "korva_test.h"

namespace {

using Case = ScriptCase;

// In this file, nullptr as the expected result appears only alongside KORVA_ERROR cases.
void check(std::initializer_list<Case> cases) { check_scripts(cases); }

TEST(Arrays, ElementsAndCommands) {
  // Two of the error cases below are run again after the table to check the exact text of their
  // messages.
  check({
      {"set a(1) x; set a", KORVA_OK, "<array>"},
      {"array set a {k1 v1 k2}", KORVA_ERROR, nullptr},
      {"array set a {k1 v1 k2 v2}; set a(k2)", KORVA_OK, "v2"},
      {"array set a k1 v1 k2 {v 2}; array get a k2", KORVA_OK, "k2 {v 2}"},
      {"set a(k) {}; array set b [array get a]; list [array get a] [array size b]", KORVA_OK, "{k {}} 1"},
      {"array_set a {x 1}; set a(x)", KORVA_OK, "1"},
      {"array set a {x 1} -const; set a(x) 2", KORVA_ERROR, nullptr},
      {"array set a {X 1} -nocase; set y $a(x)", KORVA_OK, "1"},
      {"set y $argv(0)", KORVA_OK, "test.kv"},
      {"dim d 10; dim d 10", KORVA_ERROR, nullptr},
      {"dim d 10; array size d", KORVA_OK, "0"},
      {"dim d 99999999999", KORVA_ERROR, nullptr},
      {"array create c 0", KORVA_ERROR, nullptr},
      {"set a(1) x; array exists a", KORVA_OK, "1"},
      {"set a(1) x; array exists a(1)", KORVA_OK, "1"},
      {"set a(1) x; array exists a(2)", KORVA_OK, "0"},
      {"array exists nosuch", KORVA_OK, "0"},
      {"set a(1) x; array existence a", KORVA_OK, "1"},
      {"array set a {a 1 b 2 c 3}; array size a", KORVA_OK, "3"},
      {"array set a {ab 1}; array names a", KORVA_OK, "ab"},
      {"array set a {k v}; array item a k", KORVA_OK, "v"},
      {"array set a {k v}; array item a z dflt", KORVA_OK, "dflt"},
      {"array item nosuch k -nocomplain", KORVA_OK, ""},
      {"array item nosuch k", KORVA_ERROR, nullptr},
      {"array set a {k1 v1 k2 v2}; array swap a k1 k2; set a(k1)", KORVA_OK, "v2"},
      {"array set a {k1 v1}; array swap a k1 nosuch", KORVA_ERROR, nullptr},
      {"array set a {k {  v  }}; array trim a; set a(k)", KORVA_OK, "v"},
      {"array set a {k1 x k2 y}; array find a y", KORVA_OK, "k2"},
      {"array blank a 3 z; set a(2)", KORVA_OK, "z"},
      {"array blank a 2 z -start 5; set a(6)", KORVA_OK, "z"},
      {"array setint a {p q r}; set a(1)", KORVA_OK, "q"},
      {"array setint a {}", KORVA_ERROR, nullptr},
      {"array setint b {p q}; array setint a {r}; array append a b; set a(2)", KORVA_OK, "q"},
      {"array set a {k v}; array unset a; catch {set a}", KORVA_OK, "1"},
      {"array set a {k v j w}; array unset a(k); array size a", KORVA_OK, "1"},
      {"array unset nosuch", KORVA_ERROR, nullptr},
      {"array unset nosuch -nocomplain", KORVA_OK, "0"},
      {"array set a {k v}; unset a; catch {set a}", KORVA_OK, "1"},
      {"array frobnicate a", KORVA_ERROR, nullptr},
      {"array set a {k v}; is_array a", KORVA_OK, "1"},
      {"set s 1; is_array s", KORVA_OK, "0"},
      {"array set a {b 2 a 1}; array sort a", KORVA_OK, "a b"},
      {"list_to_array {x y z} a; array_to_string a -", KORVA_OK, "x-y-z"},
      {"string_to_array {a b  c} a; set a(2)", KORVA_OK, "c"},
      {"array set a {k {v w}}; array_to_list a", KORVA_OK, "k {v w}"},
      {"array set a {k1 v1 k2 v2}; set n 0; array foreach a k v {++ n}; set n", KORVA_OK, "2"},
      {"proc f {} {upvar arr; set arr(k) v}; f; set arr(k)", KORVA_OK, "v"},
  });
  // The count in parentheses is the number of list elements given, here 3. The message ends with
  // the level and "root", then a space before the newline.
  EXPECT_EQ(run_script("array set a {k1 v1 k2}").err, "array set: Bad list pair count (3) for 'a' at level 0 in root \n");
  // dim refuses a name that already holds an array, even one of the same size.
  EXPECT_EQ(run_script("dim d 10; dim d 10").err, "dim: Array 'd' already exists at level 0 in root \n");
}

TEST(Arrays, IterationFollowsTheHashTable) {
  // The same keys always come out in the same order, whatever order they went in.
  std::string a = run_script("array set a {one 1 two 2 three 3 four 4}; array names a").result;
  std::string b = run_script("array set a {four 4 three 3 two 2 one 1}; array names a").result;
  // Equal results show the names come out in the table's order, not in the order they were set.
  EXPECT_EQ(a, b);
  // dim with 250 creates an empty array with 250 buckets, per the expected first line of the
  // statistics.
  ScriptRun r = run_script("dim a 250; array statistics a");
  // Only the first 46 characters, that first line with its newline, are compared; the rest of the
  // statistics output is not checked.
  EXPECT_EQ(r.out.substr(0, 46), "0 entries in table, 250 bucket(s) (0.00% use)\n");
}

}  // namespace
