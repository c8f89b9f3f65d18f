// Call frames and variables: lookup, assignment, constants, unset, links.
#include <gtest/gtest.h>

#include "korva_test.h"

namespace {

struct VarCase {
  const char* script;
  int code;
  const char* result;
  const char* err;  // null: not checked
};

TEST(Vars, Commands) {
  const VarCase cases[] = {
      {"set -", KORVA_OK, "", nullptr},
      {"set {} 1", KORVA_ERROR, nullptr, "set: Variable name is empty at level 0 in root \n"},
      {"set a\\tb 1; set \"a\tb\"", KORVA_OK, "1", nullptr},
      {"set nosuch", KORVA_ERROR, "set: Variable 'nosuch' not found at level 0 in root\r\n",
       "set: Variable 'nosuch' not found at level 0 in root \n"},
      {"const K 5; set K 6", KORVA_ERROR, "",
       "set: Variable 'K', object type 'const' not handled at level 0 in root \n"},
      {"const K 5; const K 6", KORVA_ERROR, nullptr, "const: Variable 'K' already exists at level 0 in root \n"},
      {"const K 5; const K 6 -nocomplain; set K", KORVA_OK, "6", ""},
      {"= x 4; variable x", KORVA_OK, "4", ""},
      {"level", KORVA_OK, "0", ""},
      {"varname ::a(3)", KORVA_OK, "a", ""},
      {"set a(1) x; set a", KORVA_OK, "<array>", ""},
      {"set a(1) x; set a(2)", KORVA_ERROR, nullptr, "set: No such array element a(2) at level 0 in root \n"},
      {"set a 5; set a(1) x; set a(1)", KORVA_OK, "x", ""},
      {"set argv(0) z", KORVA_ERROR, nullptr, "Can't assign to const array 'argv' at level 0 in root \n"},
      {"set a() z", KORVA_ERROR, nullptr, "set: Syntax error 'a()' at level 0 in root \n"},
      {"set x 1; is_const x", KORVA_OK, "0", ""},
      {"is_const true", KORVA_OK, "1", ""},
      {"is_static pi", KORVA_OK, "1", ""},
      {"is_const nosuch", KORVA_OK, "0", ""},
      {"is_pointer nosuch", KORVA_ERROR, nullptr, "is_pointer: Variable 'nosuch' not found at level 0 in root \n"},
      {"is_null {}", KORVA_OK, "1", ""},
      {"is_null x", KORVA_OK, "0", ""},
      {"set argc", KORVA_OK, "1", ""},
      {"set argv0", KORVA_OK, "test.kv", ""},
      {"set tcl_version", KORVA_OK, "1.27", ""},
  };
  for (const auto& c : cases) {
    ScriptRun r = run_script(c.script);
    EXPECT_EQ(r.code, c.code) << c.script << "\nerr: " << r.err;
    if (c.result) {
      EXPECT_EQ(r.result, c.result) << c.script;
    }
    if (c.err) {
      EXPECT_EQ(r.err, c.err) << c.script;
    }
  }
}

TEST(Vars, Unset) {
  TestInterp t;
  EXPECT_EQ(t.eval("set a 1; unset a; catch {set a}").result, "1");
  EXPECT_EQ(t.eval("unset nosuch").err, "unset: 'nosuch' not found at level 0 in root \n");
  EXPECT_EQ(t.eval("unset nosuch -nocomplain").code, KORVA_OK);
  EXPECT_EQ(t.eval("const C 1; unset C").code, KORVA_ERROR);
  EXPECT_EQ(t.eval("unset C -const; catch {set C}").result, "1");
  EXPECT_EQ(t.eval("unset pi -const").err, "unset: Static variable 'pi' is protected at level 0 in root \n");
  EXPECT_EQ(t.eval("set b(1) x; set b(2) y; unset b(1); catch {set b(1)}").result, "1");
  EXPECT_EQ(t.eval("set b(2)").result, "y");
  EXPECT_EQ(t.eval("set g1 1; set g2 2; set h 3; unset -glob g*").code, KORVA_OK);
  EXPECT_EQ(t.eval("catch {set g1}; catch {set g2}").result, "1");
  EXPECT_EQ(t.eval("set h").result, "3");
}

// An empty name (an empty bracket result, say) reaches the commands that take
// variable names; each must refuse it without reading past the name.
TEST(Vars, EmptyNamesAreRefused) {
  const char after_end[] = {'\0', '(', 'k', ')', '\0'};
  EXPECT_FALSE(korvaIsElementName(after_end));
  EXPECT_TRUE(korvaIsElementName("a(k)"));
  check_scripts({
      {"unset [list]", KORVA_ERROR, nullptr},
      {"unset -nocomplain {}", KORVA_OK, ""},
      {"lappend {} x", KORVA_ERROR, nullptr},
      {"incr {}", KORVA_ERROR, nullptr},
      {"++ {}", KORVA_ERROR, nullptr},
      {"lpop {}", KORVA_ERROR, nullptr},
  });
}

TEST(Vars, FramesAreFlatAndLinksRefresh) {
  TestInterp t;
  interp* i = t.get();
  t.eval("set x global");
  korvaPushCallFrame(i);
  EXPECT_EQ(t.eval("level").result, "1");
  EXPECT_EQ(t.eval("catch {set x}").result, "1");  // no search outward
  EXPECT_EQ(t.eval("set ::x").result, "global");
  t.eval("set x local; set ::y 2");
  // A link record in the global frame whose target is empty reads as {}.
  t.eval("set target {}");
  Var* target = korvaGetVar(i, "target", -1);
  korvaDropCallFrame(i);
  t.eval("set l 0");
  Var* link = korvaGetVar(i, "l", -1);
  korvaPushCallFrame(i);
  t.eval("set target {}");
  target = korvaGetVar(i, "target", -1);
  link->link = target;
  EXPECT_EQ(t.eval("set ::l").result, "{}");
  // Writes through the link reach the target.
  link->level = 1;
  t.eval("set ::l written");
  EXPECT_EQ(target->value, "written");
  link->link = nullptr;
  korvaDropCallFrame(i);
  EXPECT_EQ(t.eval("set x").result, "global");
  EXPECT_EQ(t.eval("set y").result, "2");
}

// A value the array refuses is an error of a write through an element link,
// and neither the element nor the link takes it. (The commands refuse a value
// over the limit before they store it; a caller of the store itself may not.)
TEST(Vars, ElementLinkWritesTheArrayRefusesAreErrors) {
  TestInterp t;
  interp* i = t.get();
  i->max_value_bytes = 10;
  t.eval("set a(k) v");
  korvaPushCallFrame(i);
  ASSERT_EQ(t.eval("upvar a(k) x").code, KORVA_OK);
  EXPECT_EQ(korvaSetVarValue(i, "x", korva::Value("0123456789ab")), KORVA_ERROR);
  EXPECT_EQ(t.eval("set x").result, "v");
  EXPECT_EQ(korvaSetVarValue(i, "x", korva::Value("w")), KORVA_OK);
  korvaDropCallFrame(i);
  EXPECT_EQ(t.eval("set a(k)").result, "w");
}

TEST(Vars, InterpretersComeAndGoWithoutLeaks) {
  for (int k = 0; k < 50; ++k) {
    TestInterp t;
    t.eval("set a(1) x; const c 1; set s [set a(1)]");
  }
  SUCCEED();
}

}  // namespace
