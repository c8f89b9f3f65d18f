// The infix machinery: the grouping pass, the translation to prefix commands,
// the left-to-right evaluator behind `expr`, `calc`, `funct` and the functions.
#include <gtest/gtest.h>

#include <string>

#include "expr/infix.h"
#include "korva_test.h"

namespace {

// A script, its expected code and, unless null, its expected result.
struct Case {
  const char* script;
  int code;
  const char* result;  // null: not checked
};

// Runs each script in a fresh run and prints the error stream when the code differs.
void run_cases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    ScriptRun r = run_script(c->script);
    EXPECT_EQ(r.code, c->code) << c->script << "\n" << r.err;
    if (c->result) {
      EXPECT_EQ(r.result, c->result) << c->script;
    }
  }
}

// For example, `nested_parens(3)` is `(((1)))`.
std::string nested_parens(int depth) {
  return std::string(static_cast<size_t>(depth), '(') + "1" + std::string(static_cast<size_t>(depth), ')');
}

TEST(InfixGrouping, MakesPrecedenceExplicit) {
  struct G {
    const char* text;
    int code;
    const char* grouped;
  };
  // Runs of `*`, `/`, `%` and `**` that sit beside additive operators are put in parentheses;
  // alone (`2 * 3`) they are left as they are. Relations are not grouped. Each operand of `&&` and
  // `||` is bracketed. A minus before a parenthesis becomes `0 - `. Text inside `[]`, `{}` and
  // quotes is copied untouched.
  const G cases[] = {
      {"1 + 2 * 3", kGroupOk, "1 + (2 * 3)"},
      {"10 - 2 * 3 - 1", kGroupOk, "10 - (2 * 3) - 1"},
      {"2 * 3 * 4 + 1", kGroupOk, "(2 * 3 * 4) + 1"},
      {"1 + 2 ** 3 / 4 - 5", kGroupOk, "1 + (2 ** 3 / 4) - 5"},
      {"2 * 3", kGroupOk, "2 * 3"},
      {"1 < 2 + 1", kGroupOk, "1 < 2 + 1"},
      {"1 + -2 * 3", kGroupOk, "1 + (-2 * 3)"},
      {"$a && $b || $c", kGroupOk, "($a) && ($b) || ($c)"},
      {"$a == 1 && ($b)", kGroupOk, "($a == 1) && ($b)"},
      {"-(1 + 2) * 3", kGroupOk, "0 - ((1 + 2) * 3)"},
      {"-2 * 3", kGroupOk, "-2 * 3"},
      {"max(1 + 2 * 3, 4)", kGroupOk, "max(1 + (2 * 3), 4)"},
      {"$x > 0 ? 1 + 2 * 3 : 4", kGroupOk, "$x > 0 ? 1 + (2 * 3) : 4"},
      {"[+++ i] + {a++b} + \"--x\"", kGroupOk, "[+++ i] + {a++b} + \"--x\""},
      {"1 +++ 2", kGroupBadSigns, nullptr},
      {"1 +-- 2", kGroupBadSigns, nullptr},
      {"(1 + 2", kGroupUnbalanced, nullptr},
      {"1 + 2)", kGroupUnbalanced, nullptr},
      {"[set x", kGroupUnbalanced, nullptr},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(korvaGroupExpression(c.text, out), c.code) << c.text;
    if (c.grouped) {
      EXPECT_EQ(out, c.grouped) << c.text;
      // The preprocessor's output is grouped again by expr: nothing may change.
      std::string again;
      // Grouping must be idempotent, since expr groups the preprocessor's already grouped output
      // again.
      EXPECT_EQ(korvaGroupExpression(out, again), kGroupOk);
      EXPECT_EQ(again, out) << c.text;
    }
  }
}

TEST(InfixGrouping, RefusesDeepNestingAndLongLevels) {
  std::string out;
  // Five below the depth limit passes and five above is refused.
  EXPECT_EQ(korvaGroupExpression(nested_parens(kMaxExpressionDepth - 5), out), kGroupOk);
  EXPECT_EQ(korvaGroupExpression(nested_parens(kMaxExpressionDepth + 5), out), kGroupTooDeep);
  std::string long_sum = "1";
  // A level longer than the grouping stack holds (its capacity plus one terms) is refused as too
  // long.
  for (size_t k = 0; k < kGroupStackCapacity; ++k) long_sum += " + 1";
  EXPECT_EQ(korvaGroupExpression(long_sum, out), kGroupTooLong);
}

TEST(InfixExpr, EvaluatesLeftToRight) {
  // Evaluation runs strictly left to right over the grouped text. `1 < 2 + 1` is (1 < 2) + 1 = 2,
  // and `! 0 + ~ 0` is 1 + -1 = 0. A bare name that is a variable gives its value; an unknown one
  // stays as text. `?` takes everything to its left as the condition, and the else branch runs to
  // the end: `1 - 1 ? 10 : 20 + 1` is 21. The branch not taken is never evaluated, so `[set
  // nosuch]` does not fail.
  const Case cases[] = {
      {"expr 1 + 2 * 3", KORVA_OK, "7"},
      {"expr 10 - 2 * 3 - 1", KORVA_OK, "3"},
      {"expr 10 - 4 - 3", KORVA_OK, "3"},
      {"expr 2 * 3 * 4 + 1", KORVA_OK, "25"},
      {"expr 1 < 2 + 1", KORVA_OK, "2"},
      {"expr 1 + -2", KORVA_OK, "-1"},
      {"expr 5--3", KORVA_OK, "8"},
      {"expr 1 ++2", KORVA_OK, "3"},
      {"expr 7 / 2", KORVA_OK, "3"},
      {"expr 7.0 / 2", KORVA_OK, "3.500000000000000"},
      {"expr {(1 + 2) * 3}", KORVA_OK, "9"},
      {"expr -(2 + 3)", KORVA_OK, "-5"},
      {"expr 2 ** 10 - 1", KORVA_OK, "1023"},
      {"expr 0x10 + &h10", KORVA_OK, "32"},
      {"expr ! 0 + ~ 0", KORVA_OK, "0"},
      {"expr 1 && 0 || 1", KORVA_OK, "1"},
      {"set a 5; expr {$a * 2 - -$a}", KORVA_OK, "15"},
      {"set a -5; expr {-$a}", KORVA_OK, "5"},
      {"set a 5; expr a", KORVA_OK, "5"},
      {"expr abc", KORVA_OK, "abc"},
      {"expr {\"a b\" == {a b}}", KORVA_OK, "1"},
      {"expr {[+ 1 2] * 2}", KORVA_OK, "6"},
      {"expr 1 ? 10 : 20", KORVA_OK, "10"},
      {"expr 1 - 1 ? 10 : 20 + 1", KORVA_OK, "21"},
      {"expr 0 ? 1 : 1 ? 2 : 3", KORVA_OK, "2"},
      {"expr {1 ? 2 ? 3 : 4 : 5}", KORVA_OK, "3"},
      {"expr {0 ? [set nosuch] : 5}", KORVA_OK, "5"},
      {"expr", KORVA_OK, ""},
      {"expr {}", KORVA_OK, ""},
  };
  run_cases(std::begin(cases), std::end(cases));
}

TEST(InfixExpr, Failures) {
  // Every failure leaves this same result text; only the error stream tells the causes apart.
  const char* failed = "Error found in expr. Check expression arguments";
  const Case cases[] = {
      {"expr 1 +++ 2", KORVA_ERROR, failed},
      {"expr (1 + 2", KORVA_ERROR, failed},
      {"expr 1 + 2)", KORVA_ERROR, failed},
      {"expr ()", KORVA_ERROR, failed},
      {"expr 1 +", KORVA_ERROR, failed},
      {"expr * 2", KORVA_ERROR, failed},
      {"expr 1 2", KORVA_ERROR, failed},
      {"expr 1 , 2", KORVA_ERROR, failed},
      {"expr 1 %= 2", KORVA_ERROR, failed},
      {"expr 1 ? 2", KORVA_ERROR, failed},
      {"expr 1 / 0", KORVA_ERROR, failed},
      {"expr {[set nosuch] + 1}", KORVA_ERROR, failed},
      {"expr {$nosuch + 1}", KORVA_ERROR, failed},
      {"expr nosuch(1)", KORVA_ERROR, failed},
      {"expr sqrt 4", KORVA_ERROR, failed},
      {"expr {[exit 3] + 1}", KORVA_EXIT, "3"},
  };
  run_cases(std::begin(cases), std::end(cases));

  struct Message {
    const char* script;
    const char* err;
  };
  const Message messages[] = {
      {"expr 1 +++ 2", "expr: Improper combination of + or - in '1 +++ 2' at level 0 in root \n"},
      {"expr (1 + 2", "expr: bracket mismatch: '(1 + 2' - 1 too many ( \n"},
      {"expr ()", "expr: Empty expression at level 0 in root \n"},
      {"expr 1 %= 2", "expr: Unhandled operator '%=' arity '2' at level 0 in root \n"},
      {"expr sqrt(-1)", "sqrt(-1): Domain error at level 0 in root \n"},
      {"expr max(1)", "function: Error, wrong # of args (1) for 'max' at level 0 in root \n"},
      {"expr sqrt 4", "Syntax error in 'sqrt 4' at level 0 in root \n"},
  };
  for (const auto& m : messages) EXPECT_EQ(run_script(m.script).err, m.err) << m.script;
  // Only part of this message is checked.
  EXPECT_NE(run_script("expr 1 +").err.find("Missing operand at '+' (arity 2)"), std::string::npos);
}

TEST(InfixExpr, NestingEndsInAnError) {
  ScriptRun ok = run_script("expr " + nested_parens(kMaxExpressionDepth - 5));
  EXPECT_EQ(ok.code, KORVA_OK) << ok.err;
  EXPECT_EQ(ok.result, "1");
  for (const char* cmd : {"expr ", "calc "}) {
    // Nesting of 5000 is refused by both `expr` and `calc` with an error rather than a crash.
    ScriptRun deep = run_script(cmd + nested_parens(5000));
    EXPECT_EQ(deep.code, KORVA_ERROR) << cmd;
    EXPECT_NE(deep.err.find("nested too deeply"), std::string::npos) << deep.err;
  }
  // One more unary `!` than the evaluation stack holds must end in an error.
  ScriptRun unary = run_script("expr " + std::string(kEvalStackCapacity + 1, '!') + "1");
  EXPECT_EQ(unary.code, KORVA_ERROR);
}

TEST(InfixFunctions, Results) {
  // abs, sqrt, pow and the other float functions return floats. max and min, matched regardless of
  // case, return integers: `MIN(3.9, -7.5)` gives -7. The two truncating functions give -2 + 3 =
  // 1. `bool(TRUE)` + `bool(0)` + `bool(2.5)` is 1 + 0 + 1. `round` with -2 places rounds to
  // hundreds. `rnd(4, 4)` can only give 4, and `srand` returns its seed.
  const Case cases[] = {
      {"expr abs(-5)", KORVA_OK, "5.000000000000000"},
      {"expr sqrt(16) + 1", KORVA_OK, "5.000000000000000"},
      {"expr max(3, 7)", KORVA_OK, "7"},
      {"expr MIN(3.9, -7.5)", KORVA_OK, "-7"},
      {"expr max(1 + 2 * 3, 4)", KORVA_OK, "7"},
      {"expr int(-2.5) + fix(3.7)", KORVA_OK, "1"},
      {"expr wide(9223372036854775807)", KORVA_OK, "9223372036854775807"},
      {"expr sgn(-0.5) * 10", KORVA_OK, "-10"},
      {"expr bool(TRUE) + bool(0) + bool(2.5)", KORVA_OK, "2"},
      {"expr incr(5) * decr(5)", KORVA_OK, "24"},
      {"expr fib(10)", KORVA_OK, "55"},
      {"expr fib(90)", KORVA_OK, "2880067194370816120"},
      {"expr pow(2, 10)", KORVA_OK, "1024.000000000000000"},
      {"expr round(1.25, 1)", KORVA_OK, "1.300000000000000"},
      {"expr round(1234.5, -2)", KORVA_OK, "1200.000000000000000"},
      {"expr div(7, 2) + mul(2, 3)", KORVA_OK, "9.500000000000000"},
      {"expr fmod(7, 4)", KORVA_OK, "3.000000000000000"},
      {"expr hypot(3, 4)", KORVA_OK, "5.000000000000000"},
      {"expr fraction(2.75) + integral(2.75)", KORVA_OK, "2.750000000000000"},
      {"expr degrees(3.141592653589793)", KORVA_OK, "180.000000000000000"},
      {"expr floor(-1.5) + ceil(1.2)", KORVA_OK, "0.000000000000000"},
      {"expr rnd(4, 4)", KORVA_OK, "4"},
      {"expr srand(7)", KORVA_OK, "7"},
      {"expr acos(2)", KORVA_ERROR, nullptr},
      {"expr log(-1)", KORVA_ERROR, nullptr},
      {"expr pow(10, 400)", KORVA_ERROR, nullptr},
      {"expr div(1, 0)", KORVA_ERROR, nullptr},
      {"expr rand(1)", KORVA_ERROR, nullptr},
  };
  run_cases(std::begin(cases), std::end(cases));
  EXPECT_EQ(run_script("expr pow(10, 400)").err, "Error: RValue overflow - pow(10,400) at level 0 in root \n");
  EXPECT_EQ(run_script("expr fmod(1, 0)").err, "Error: Improper argument for function fmod(1,0) at level 0 in root \n");
}

TEST(InfixFunctions, RandomDrawsFollowTheSeed) {
  TestInterp t;
  for (int k = 0; k < 50; ++k) {
    // Bounds given high first still draw within 1..6. Comparing with `to_string` checks the text
    // is a plain integer.
    ScriptRun r = t.eval("expr rnd(6, 1)");
    ASSERT_EQ(r.code, KORVA_OK);
    int v = std::stoi(r.result);
    EXPECT_TRUE(v >= 1 && v <= 6) << r.result;
    EXPECT_EQ(r.result, std::to_string(v));
    ScriptRun u = t.eval("expr rand()");
    double d = std::stod(u.result);
    EXPECT_TRUE(d >= 0.0 && d <= 1.0) << u.result;
  }
  // Reseeding with the same value repeats both draws exactly.
  std::string first = t.eval("expr srand(42); expr rand() + rnd(1, 1000000)").result;
  EXPECT_EQ(t.eval("expr srand(42); expr rand() + rnd(1, 1000000)").result, first);
}

TEST(InfixFunct, CallsOneFunction) {
  // `funct` takes a function name and its arguments as words. The name is matched regardless of
  // case, and an argument may be an expression. A failed call leaves an empty result.
  const Case cases[] = {
      {"funct abs -5", KORVA_OK, "5.000000000000000"},
      {"funct Max 3 7", KORVA_OK, "7"},
      {"funct sqrt {2 * 8}", KORVA_OK, "4.000000000000000"},
      {"funct srand", KORVA_OK, nullptr},
      {"funct sqrt -1", KORVA_ERROR, ""},
      {"funct max 1", KORVA_ERROR, ""},
      {"funct nosuch 1", KORVA_ERROR, "funct: nosuch is not a funct at level 0 in root\r\n"},
  };
  run_cases(std::begin(cases), std::end(cases));
  EXPECT_EQ(run_script("funct max 1").err, "Error: Wrong number of arguments (1) for function 'max' at level 0 in root \n");
}

TEST(InfixDecompose, TranslatesToPrefixCommands) {
  struct D {
    const char* grouped;
    const char* prefix;  // null: the translation fails
  };
  // Left-to-right chains nest leftwards: `10 - (2*3) - 1` becomes `- [- 10 [* 2 3]] 1`. A minus
  // before a variable becomes `- 0 $x`, while `-5` stays a literal. A lone variable is wrapped in
  // `expr`, and a lone command in brackets is unwrapped. The ternary has no translation.
  const D cases[] = {
      {"1 + (2 * 3)", "+ 1 [* 2 3]"},
      {"10 - (2 * 3) - 1", "- [- 10 [* 2 3]] 1"},
      {"1 < 2 + 1", "+ [< 1 2] 1"},
      {"max(1, 2 + 3)", "funct max 1 [+ 2 3]"},
      {"sqrt(2) * -$x", "* [funct sqrt 2] [- 0 $x]"},
      {"! $a && -5", "&& [! $a] -5"},
      {"+3", "3"},
      {"$x", "expr {$x}"},
      {"[cmd a]", "cmd a"},
      {"1 +", nullptr},
      {"* 2", nullptr},
      {"1 2", nullptr},
      {"1 ? 2 : 3", nullptr},
      {"(1 + 2", nullptr},
  };
  TestInterp t;
  korvaOptions.verbose = false;  // called outside a script run: nothing captures the messages
  for (const auto& c : cases) {
    std::string prefix;
    // The return value is 0 on success.
    int rc = DecomposeExpression(t.get(), c.grouped, prefix);
    if (c.prefix) {
      EXPECT_EQ(rc, 0) << c.grouped;
      EXPECT_EQ(prefix, c.prefix) << c.grouped;
    } else {
      EXPECT_NE(rc, 0) << c.grouped;
    }
  }
}

TEST(InfixCalc, RunsTheTranslation) {
  // `calc` groups, translates and runs the prefix commands. It fails where the translation fails,
  // as with `?`.
  const Case cases[] = {
      {"calc 1 + 2 * 3", KORVA_OK, "7"},
      {"calc 10 - 2 * 3 - 1", KORVA_OK, "3"},
      {"calc (1 + 2) * 3", KORVA_OK, "9"},
      {"calc max(3, -7) + 1", KORVA_OK, "4"},
      {"set x 4; calc $x * -$x", KORVA_OK, "-16"},
      {"set s hello; calc $s", KORVA_OK, "hello"},
      {"calc 1 == 1 && 2 > 1", KORVA_OK, "1"},
      {"calc", KORVA_OK, ""},
      {"calc 1 +++ 2", KORVA_ERROR, nullptr},
      {"calc 1 ? 2 : 3", KORVA_ERROR, nullptr},
      {"calc 5 / 0", KORVA_ERROR, "0"},
  };
  run_cases(std::begin(cases), std::end(cases));
  // calc prefixes its failures with `(Runtime)`.
  EXPECT_EQ(run_script("calc 1 +++ 2").err, "calc: (Runtime) Improper combination of + or - in '1 +++ 2' \n");
  EXPECT_NE(run_script("calc 1 +").err.find("calc: (Runtime) Failed to decompose expression '1 +'"), std::string::npos);
}

}  // namespace
