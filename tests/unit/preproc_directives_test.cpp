// Directives that evaluate or print at preprocess time, and the private
// interpreter they run in.
#include <gtest/gtest.h>

#include <string>

#include "korva_test.h"
#include "preproc_test.h"
#include "interp/internal/state.h"

namespace {

TEST(PreprocDirectives, IfAndExecEvaluate) {
  struct Case {
    const char* input;
    const char* output;
  } cases[] = {
      {"#if == 1 1\nputs yes\n#endif\n#if 0\nputs no\n#endif", "puts yes"},
      {"#if {0}\nputs no\n#else\nputs else\n#endif", "puts else"},
      {"#if [set a 2]\nputs two\n#endif", "puts two"},
      {"#exec set ::x 5\n#if == $x 5\nputs five\n#endif", "puts five"},
      {"#define LIMIT 3\n#if == LIMIT 3 # compare\nputs three\n#endif", "puts three"},
      {"#if set v not-a-number\nputs no\n#endif", ""},
  };
  // Directive lines are dropped from the text; only the kept script lines remain.
  for (const auto& c : cases) EXPECT_EQ(preprocess(c.input).text, c.output) << c.input;
}

TEST(PreprocDirectives, WithoutEvaluationNothingRunsOrIsSkipped) {
  // With evaluation off, #if bodies are kept and #exec prints nothing.
  PreprocRun r = preprocess("#if 0\nputs kept\n#endif\n#exec puts hi", false);
  EXPECT_EQ(r.text, "puts kept");
  EXPECT_EQ(r.out, "");
}

TEST(PreprocDirectives, PrintingAtPreprocessTime) {
  struct Case {
    const char* input;
    const char* out;
  } cases[] = {
      {"#exec puts hi\nputs later", "hi\n"},
      {"#define V 1.2\n#echo \"Version V\\tend\"", "Version 1.2\tend\n"},
      {"#echo a # b\n#echo\n#echo c", "a\n\nc\n"},
  };
  // #echo replaces defined names and escapes such as \t, ends at a # comment, and prints an empty
  // line when given nothing.
  for (const auto& c : cases) EXPECT_EQ(preprocess(c.input).out, c.out) << c.input;

  PreprocRun r = preprocess("#define AB 1\n#deflist\nputs x");
  EXPECT_NE(r.out.find("MPP deflist:\n------------\n"), std::string::npos) << r.out;
  // Each name is padded to 15 columns, then a tab and its value.
  EXPECT_NE(r.out.find("AB             \t1\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.text, "puts x");
}

TEST(PreprocDirectives, AssertionSwitch) {
  preprocess("#define NDEBUG\nputs x");
  EXPECT_FALSE(korvaPreprocessor().assertions_enabled);
  // Undefining it, written in lower case, turns assertions back on.
  preprocess_with("#undef ndebug\nputs x");
  EXPECT_TRUE(korvaPreprocessor().assertions_enabled);
}

TEST(PreprocDirectives, PrivateInterpreterIsSeparateAndStateComesBack) {
  TestInterp t;  // the program's interpreter; its start-up list is the private one's too
  // Values unlike the defaults are set first, so the test can see that preprocessing gives them
  // back unchanged.
  korvaOptions.autoexec = true;
  korva_state.command_stack = {"outer"};
  korva_state.eval_depth = 3;
  const char* scripts[] = {
      "#if == $argv0 test.kv\n#exec set ::shared 1; option escape off; option echo off\nputs a",
      "#exec option autoexec on; option stacktrace on\n#exec error boom",
  };
  // The first script sets a variable and options in the private interpreter, the second changes
  // options and raises an error; neither may touch the program's interpreter, options, command
  // stack or depth.
  for (const char* script : scripts) {
    PreprocRun r = preprocess_with(script);
    EXPECT_EQ(_pglobal_interp, t.get()) << script;
    EXPECT_TRUE(korvaOptions.autoexec && korvaOptions.escape && korvaOptions.verbose && !korvaOptions.stacktrace)
        << script;
    EXPECT_EQ(korva_state.command_stack, std::vector<std::string>{"outer"}) << script;
    EXPECT_EQ(korva_state.eval_depth, 3) << script;
  }
  // The depth goes back to 0 so t.eval runs at the top level.
  korva_state.eval_depth = 0;
  // The variable set by #exec lives only in the private interpreter.
  EXPECT_EQ(t.eval("set shared").code, KORVA_ERROR);
}

}  // namespace
