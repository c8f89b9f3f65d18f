// The rewriting pass for [calc ...] and [expr ...]. A stand-in translator
// shows exactly what the pass hands over and what it does with the answer.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "preproc/calc_rewrite.h"
#include "preproc_test.h"
#include "support/item_list.h"

namespace {

using korva::pp::RewriteResult;

// Returns 1 for text holding +++ and 2 for text holding FAIL, which the Failures cases pair with
// the Improper combination and Failed to decompose messages. Any other text comes back wrapped in
// parentheses, the ( ) seen in every rewritten output.
int stand_in_group(const std::string& text, std::string& grouped) {
  if (text.find("+++") != std::string::npos) return 1;
  if (text.find("FAIL") != std::string::npos) return 2;
  grouped = "(" + text + ")";
  return 0;
}

// Returns 1 on BAD. Otherwise it answers ' [P infix] ', adding ' N=value' when the macro list
// holds N, so the expected outputs show both what the pass handed over and how it fits the answer
// back inside the original bracket or brace.
int stand_in_decompose(interp*, const std::string& infix, std::string& prefix, const korva::ItemList* macros) {
  if (infix.find("BAD") != std::string::npos) return 1;
  const char* n = macros ? macros->get_string("N") : nullptr;
  prefix = " [P " + infix + (n ? std::string(" N=") + n : "") + "] ";
  return 0;
}

const korva::pp::ExpressionTranslator kStandIn{stand_in_group, stand_in_decompose};

struct Rewrite {
  RewriteResult result;
  std::string text;
  std::string err;
};

// Resets process state, routes console output into locals for one pass so that messages land in
// err, and returns the result with the text as the pass left it. Capture is released before out
// goes out of scope.
Rewrite rewrite(const std::string& text, const korva::ItemList* macros = nullptr) {
  reset_process_values();
  Rewrite r{RewriteResult::ok, text, ""};
  std::string out;
  platform::console_capture(&out, &r.err);
  r.result = korva::pp::rewrite_expressions(r.text, nullptr, macros, kStandIn);
  platform::console_capture(nullptr, nullptr);
  return r;
}

TEST(PreprocRewrite, CalcAndExprGroups) {
  struct Case {
    const char* input;
    const char* output;
  } cases[] = {
      {"set a [calc 1 + 2]", "set a [P (1 + 2)]"},
      {"while {calc {$i < 3}} {incr i}", "while {P ($i < 3)} {incr i}"},
      // Namespace colons survive; the ternary colon is marked; -explain goes.
      {"[ calc $::x ? a::b : 2 -explain]", "[P ($::x ? a::b \x05 2)]"},
      {"[calc ] [calc {}] [calc \"\"]", "[expr {}] [expr {}] [expr {}]"},
      {"[expr {1 + 2}] [expr  ]", "[expr (1 + 2)] [expr {}]"},
      {"puts \"{calc x} [calc y]\"", "puts \"{calc x} [P (y)]\""},
      {"\\[calc 1] [calculate 2] {expr}", "\\[calc 1] [calculate 2] {expr}"},
      {"[calc [calc 1 + 2] * 3]", "[P ([calc 1 + 2] * 3)]"},
  };
  for (const auto& c : cases) {
    Rewrite r = rewrite(c.input);
    EXPECT_EQ(r.result, RewriteResult::ok) << c.input;
    EXPECT_EQ(r.text, c.output) << c.input;
  }
  // The macro list reaches the decompose callback, hence N=4, while the N inside the expression is
  // left as written.
  korva::ItemList macros;
  macros.set_string("N", "4");
  EXPECT_EQ(rewrite("[calc N]", &macros).text, "[P (N) N=4]");
}

TEST(PreprocRewrite, Failures) {
  struct Case {
    const char* input;
    RewriteResult result;
    const char* message;
  } cases[] = {
      {"x [calc 1 +++ 2]", RewriteResult::failed, "Preprocessor: Improper combination of + or - in '1 +++ 2'\n"},
      {"[expr {FAIL}]", RewriteResult::failed, "Preprocessor: Failed to decompose expression 'FAIL'\n"},
      {"a\n[calc BAD]", RewriteResult::failed, "Preprocessor: Bad expression at line 2, near 'calc BAD]'"},
      {"a\nb\n[calc (1 + 2", RewriteResult::abandoned, "Preprocessor: Bad expression at line 3, near 'calc (1 + 2'"},
  };
  for (const auto& c : cases) {
    Rewrite r = rewrite(c.input);
    EXPECT_EQ(r.result, c.result) << c.input;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.input << "\nerr: " << r.err;
    // A failed or abandoned pass leaves the text untouched.
    EXPECT_EQ(r.text, c.input);
  }
}

// Through the full preprocessor the same +++ failure ends the run with KORVA_PP_EXPRESSION. rfind
// at position 0 checks that the error output begins with the Preprocessor: prefix.
TEST(PreprocRewrite, FailureEndsTheRun) {
  PreprocRun r = preprocess("puts a\nset a [calc 1 +++ 2]");
  EXPECT_EQ(r.result, KORVA_PP_EXPRESSION);
  EXPECT_EQ(r.err.rfind("Preprocessor: ", 0), 0u) << r.err;
}

}  // namespace
