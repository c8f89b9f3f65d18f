// The evaluator: substitution, word assembly, dispatch and its codes.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "commands/builtins.h"
#include "interp/internal/state.h"
#include "platform/console.h"
#include "korva_test.h"

namespace {

struct EvalCase {
  const char* script;
  int code;
  const char* result;
};

void check(const EvalCase* cases, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    ScriptRun r = run_script(cases[k].script);
    EXPECT_EQ(r.code, cases[k].code) << cases[k].script << "\nerr: " << r.err;
    if (cases[k].result) {
      EXPECT_EQ(r.result, cases[k].result) << cases[k].script;
    }
  }
}

TEST(Eval, SubstitutionAndWords) {
  const EvalCase cases[] = {
      {"", KORVA_OK, ""},
      {"# only a comment\n\n   # another\n", KORVA_OK, ""},
      {"set x 5; set y $x", KORVA_OK, "5"},
      {"set x 5; set y \"a $x b\"", KORVA_OK, "a 5 b"},
      {"set x 5; set y {a $x b}", KORVA_OK, "a $x b"},
      {"set v [set q 3]", KORVA_OK, "3"},
      {"set v [7 8]", KORVA_OK, "7 8"},
      {"set x 5; set y abc$x", KORVA_OK, "abc5"},
      {"set y \"a\"{b}", KORVA_OK, "ab"},
      {"set s c3; set c3.x 10; set y ${${s}.x}", KORVA_OK, "10"},
      {"set s c3; set y ${s}.x", KORVA_OK, "c3.x"},
      {"set a b; set b deep; set y $$a", KORVA_OK, "deep"},
      {"set i 3; set c3.update go; set y ${c${i}.update}", KORVA_OK, "go"},
      {"set ::g 1; set y $::g", KORVA_OK, "1"},
      {"set a(1) x; set i 1; set y $a($i)", KORVA_OK, "x"},
      {"set a 7; set y $a()", KORVA_OK, "7"},
      {"set y $argv(0)", KORVA_OK, "test.kv"},
      {"set y $ARGV(0)", KORVA_ERROR, ""},
      {"42", KORVA_OK, "42"},
      {"-1.5", KORVA_OK, "-1.5"},
      {"  +.5", KORVA_OK, nullptr},
      {"set l {a {b c} {}}; set y [catch {set z {*}$l}]", KORVA_OK, "6"},
      {"set y \"a\\\"b\"", KORVA_OK, "a\\\"b"},
  };
  check(cases, std::size(cases));
}

TEST(Eval, ExpansionSplitsListsIntoWords) {
  TestInterp t;
  EXPECT_EQ(t.eval("set l {a {b c} {}}; catch {set {*}$l}").result, "6");
  // {*} before a quoted word changes nothing.
  EXPECT_EQ(t.eval("set q {*}\"x y\"").result, "x y");
  // The split elements become separate words; an empty element is written {}.
  EXPECT_EQ(t.eval("set l {k {v w}}; set {*}$l; set k").result, "v w");
  EXPECT_EQ(t.eval("set l {k {}}; set {*}$l; set k").result, "{}");
}

// A command that completes with the code named by its word.
int code_cmd(interp* i, int, char** argv, void*) {
  korvaSetResult(i, argv[1]);
  return std::stoi(argv[1]);
}

TEST(Eval, CodesOfBracketedCommands) {
  TestInterp t;
  korvaRegisterCommand(t.get(), "code", code_cmd, nullptr, 0);
  // ok, return and break are accepted as substitutions; others end the evaluation.
  EXPECT_EQ(t.eval("set y [code 3]").result, "3");
  EXPECT_EQ(t.get()->subst_code, KORVA_BREAK);
  EXPECT_EQ(t.eval("set y [code 2]").code, KORVA_OK);
  ScriptRun r = t.eval("set y [code 4]; set z 1");
  EXPECT_EQ(r.code, KORVA_CONTINUE);
  EXPECT_EQ(t.eval("catch {set z}").result, "1");
}

TEST(Eval, ReturnAtTopLevelEndsTheScriptWithOk) {
  TestInterp t;
  korvaRegisterCommand(t.get(), "ret", [](interp*, int, char**, void*) { return int(KORVA_RETURN); }, nullptr, 0);
  ScriptRun r = t.eval("set a 1; ret; set a 2");
  EXPECT_EQ(r.code, KORVA_OK);
  EXPECT_EQ(t.eval("set a").result, "1");
}

// A handler that throws becomes an error of its command; it no longer counts
// as running afterwards (a top-level return still ends the script with OK).
TEST(Eval, HandlerExceptionsBecomeErrors) {
  TestInterp t;
  korvaRegisterCommand(t.get(), "boom", [](interp*, int, char**, void*) -> int { throw std::runtime_error("x"); },
                       nullptr, 0);
  korvaRegisterCommand(t.get(), "full", [](interp*, int, char**, void*) -> int { throw std::bad_alloc(); }, nullptr,
                       0);
  korvaRegisterCommand(t.get(), "ret", [](interp*, int, char**, void*) { return int(KORVA_RETURN); }, nullptr, 0);
  ScriptRun r = t.eval("boom");
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_EQ(r.result.rfind("boom: Exception near line ", 0), 0u) << r.result;
  r = t.eval("full");
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_EQ(r.result.rfind("full: Out of memory", 0), 0u) << r.result;
  r = t.eval("catch {boom}; catch {full}; set a 1; ret; set a 2");
  EXPECT_EQ(r.code, KORVA_OK);
  EXPECT_EQ(t.eval("set a").result, "1");
}

TEST(Eval, GlobalPrefixRunsInTheGlobalFrameAndRestoresIt) {
  TestInterp t;
  korvaPushCallFrame(t.get());
  ScriptRun r = t.eval("::set g 9; set local 1; level");
  EXPECT_EQ(r.result, "1");
  korvaDropCallFrame(t.get());
  EXPECT_EQ(t.eval("set g").result, "9");
  EXPECT_EQ(t.eval("catch {set local}").result, "1");
}

TEST(Eval, UnknownCommandWithAutoexecOff) {
  TestInterp t;
  korvaOptions.autoexec = false;
  ScriptRun r = t.eval("nosuchcmd a b");
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_EQ(r.err,
            "eval: Command, proc or sub 'nosuchcmd' was not found at level 0 in root (autoexec is OFF) \n");
  // An `unknown` command receives the words instead.
  korvaRegisterCommand(t.get(), "unknown", [](interp* i, int argc, char** argv, void*) {
    korvaSetResult(i, std::string(argv[0]) + ":" + argv[1] + ":" + std::to_string(argc));
    return int(KORVA_OK);
  }, nullptr, 0);
  EXPECT_EQ(t.eval("nosuchcmd a b").result, "unknown:nosuchcmd:4");
}

TEST(Eval, AutoexecRunsTheSystemCommandLine) {
  TestInterp t;
  // `test` is no command of ours: the system's test(1) answers, status 1.
  ScriptRun r = t.eval("test 1 = 2");
  EXPECT_EQ(r.code, KORVA_OK);
  EXPECT_EQ(r.result, "1");
  // The words are joined by single blanks into one command line.
  EXPECT_EQ(t.eval("exec exit {4}").result, "4");
}

TEST(Eval, MissingVariableMessageAndContext) {
  ScriptRun r = run_script("puts $nosuch");
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_EQ(r.result, "");
  EXPECT_EQ(r.err, "(1) eval: No variable 'nosuch' at level 0 in root near term:\n' puts $nosuch'\n");
  // Absent array elements fail the substitution too.
  r = run_script("set a(1) x; set y $a(2)");
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_EQ(r.err, "eval: No array item 'a(2)' at level 0 in root \n");
}

TEST(Eval, ParseErrorIsASyntaxError) {
  TestInterp t;
  ScriptRun r = t.eval("set x $(y)");
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_EQ(r.err, "eval: Parse error in root near term:\n'set x $(y)'...: Syntax error\n");
  EXPECT_EQ(t.eval("set ::errorCode").result, "1");
  EXPECT_EQ(t.eval("set ::errorMsg").result, "Syntax error");
}

TEST(Eval, DeepNestingEndsInAnError) {
  std::string deep(20000, '[');
  ScriptRun r = run_script(deep + "set x 1" + std::string(20000, ']'));
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_NE(r.err.find("eval: Nesting too deep"), std::string::npos);
  r = run_script("set x ${" + std::string(5000, '{') + "x" + std::string(5000, '}') + "}");
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_EQ(korva_state.eval_depth, 0);
}

// Deeply nested brackets are scanned once and the inner evaluations use the
// ends found then: each inner command must read as it reads on its own, with
// braces, quotes and backslashes inside, and with nests side by side.
TEST(Eval, DeeplyNestedBracketsReadAsTheyDoAlone) {
  auto nest = [](const std::string& inner, int depth) {
    std::string s;
    for (int k = 0; k < depth; ++k) s += "[+ 1 ";
    return s + inner + std::string(static_cast<size_t>(depth), ']');
  };
  const char* inners[] = {
      "[string length {a]b}]",      "[string length \"a b\"]", "[string length a\\]b]",
      "[string length \"{\"]",     "[string length {[x]}]",   "[llength \"[list a [list b c]]\"]",
      "[string length \"[+ 1 [+ 2 3]]\"]", "[+ [string length {{}}] [llength {a {b [c} d}]]",
  };
  for (const char* inner : inners) {
    ScriptRun alone = run_script(std::string("set r ") + inner);
    ASSERT_EQ(alone.code, KORVA_OK) << inner << alone.err;
    long value = std::stol(alone.result);
    for (int depth : {1, 9, 40}) {
      ScriptRun r = run_script("set r " + nest(inner, depth));
      EXPECT_EQ(r.result, std::to_string(value + depth)) << depth << " around " << inner << r.err;
      r = run_script("set r [+ " + nest(inner, depth) + " " + nest(inner, depth + 3) + "]");
      EXPECT_EQ(r.result, std::to_string(2 * value + 2 * depth + 3)) << "side by side, " << depth << ": " << inner;
    }
  }
  // A parse error deep inside names the text of its own bracket only.
  ScriptRun r = run_script("set r " + nest("[set x $(y)]", 20) + " tail");
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_NE(r.err.find("near term:\n'set x $(y)'..."), std::string::npos) << r.err;
}

TEST(Eval, CommandCounterCountsDispatches) {
  TestInterp t;
  EXPECT_EQ(t.eval("cmdcount -reset; set a 1; set b 2; cmdcount").result, "3");
  EXPECT_EQ(t.eval("cmdcount {set a 1; set b [set c 2]} v").result, "3");
  EXPECT_EQ(t.eval("set v").result, "2");
}

}  // namespace

namespace {

TEST(Sandbox, LeavesTheOutsideWorldOutAndBoundsWork) {
  interp i;
  korvaInitInterp(&i);
  korvaRegisterBuiltins(&i, KORVA_BUILTINS_SANDBOX);
  i.command_budget = 100;
  std::string out, err;
  platform::console_capture(&out, &err);
  EXPECT_EQ(korvaGetCommand(&i, "open"), nullptr);
  EXPECT_EQ(korvaGetCommand(&i, "exec"), nullptr);
  EXPECT_NE(korvaGetCommand(&i, "puts"), nullptr);
  // Unknown words never reach the system's command runner.
  EXPECT_EQ(korvaEval(&i, "option autoexec on; test 1 = 1"), KORVA_ERROR);
  EXPECT_EQ(korvaEval(&i, "set a [string repeat x 2000000]"), KORVA_ERROR);
  EXPECT_EQ(korvaEval(&i, "while 1 {}"), KORVA_ERROR);
  EXPECT_NE(err.find("eval: Command budget exhausted"), std::string::npos);
  // Counts are bounded lower than in a trusted interpreter, and storing
  // elements spends the budget, so one command cannot fill an array for long.
  for (const char* script : {"dim d 100000", "stack create s 100000", "array blank b 100000"}) {
    i.command_budget = 100;
    EXPECT_EQ(korvaEval(&i, script), KORVA_ERROR) << script;
  }
  i.command_budget = 100;
  err.clear();
  EXPECT_EQ(korvaEval(&i, "array blank b 1000"), KORVA_ERROR);
  EXPECT_NE(err.find("array: Command budget exhausted"), std::string::npos) << err;
  platform::console_capture(nullptr, nullptr);
  korvaFreeInterp(&i);
  korvaOptions = korvaOptionSet{};
}

}  // namespace
