// The scanning pass: what the evaluator gets from a script text.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/identity.h"
#include "preproc_test.h"
#include "interp/internal/state.h"

namespace {

struct ScanCase {
  const char* input;
  const char* output;
};

void expect_output(const ScanCase* cases, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    PreprocRun r = preprocess(cases[k].input);
    EXPECT_EQ(r.text, cases[k].output) << "input: " << cases[k].input << "\nerr: " << r.err;
    EXPECT_EQ(r.result, static_cast<int>(r.text.size())) << cases[k].input;
  }
}

TEST(PreprocScan, CommentsAndLines) {
  const ScanCase cases[] = {
      // A comment after a command leaves a line end in its place; a comment
      // line of its own vanishes with its line feed.
      {"puts a # note\nputs b", "puts a\r\nputs b"},
      {"puts a\n   # note\nputs b", "puts a\nputs b"},
      {"puts a;#note", "puts a;"},
      {"#console hide\nputs x", "puts x"},
      {"puts \"# kept\"", "puts \"# kept\""},
      {"puts \\#x", "puts #x"},
      {"a /* one\n two */ b", "a  b"},
      {"a\n/* never closed\nb", "a"},
      {"a   \nb\t\t\n", "a\nb"},
      {"a\n\n\nb", "a\nb"},
      {"a\r\n\r\nb", "a\r\n\r\nb"},
      {"a \\\n  b", "a   b"},
      // The number stands on its own line, never joined to the next one.
      {"puts a\n#__LINE__\nputs b", "puts a\n2\r\nputs b"},
      {"puts #__LINE__ rest\nputs b", "puts 1\r\nputs b"},
  };
  expect_output(cases, std::size(cases));
}

TEST(PreprocScan, Escapes) {
  const ScanCase cases[] = {
      {"puts \"a\\tb\"", "puts \"a\tb\""},
      {"puts \\x41\\101", "puts AA"},
      {"puts \"\\x22\" \\x00 \\0", "puts \"\\x22\" \\x00 ?"},
      {"puts \"\\\\n \\\" \\q\"", "puts \"\\\\n \\\" \\q\""},
      // An escaped bracket is text: it is kept and not counted.
      {"puts \\{ \\]", "puts \\{ \\]"},
  };
  expect_output(cases, std::size(cases));

  reset_process_values();
  korvaOptions.escape = false;
  PreprocRun r = preprocess_with("puts \"a\\tb\" \\x41 \\{");
  EXPECT_EQ(r.text, "puts \"a\\tb\" \\x41 \\{");
}

TEST(PreprocScan, ConditionalSections) {
  const ScanCase cases[] = {
      // The skipped text is gone, and its open brace is not counted.
      {"#ifdef DEBUG\nputs {\n#endif\nputs b", "puts b"},
      {"#define DEBUG\n#ifdef DEBUG\nputs a\n#endif", "puts a"},
      {"#ifndef X\nputs a\n#else\nputs b\n#endif", "puts a"},
      {"#ifdef X\nputs a\n#ELSE\nputs b\n#ENDIF\nputs c", "puts b\nputs c"},
      // A comment look-alike acts as the directive it begins with.
      {"#ifdef X\nputs a\n#elsewhere\nputs b\n#endif", "puts b"},
  };
  expect_output(cases, std::size(cases));
}

TEST(PreprocScan, MacroExpansion) {
  const ScanCase cases[] = {
      // A macro name that ends a longer word is replaced too; the last word
      // of a text is a word like any other.
      {"#define X 5\nset MAX X", "set MA5 5"},
      {"puts __LINE__", "puts __LINE__"},
      {"#define Y 1\nputs __LINE__", "puts 2"},
      {"#define X X\nputs X", "puts X"},
      {"#define A B\n#define C A\nputs C", "puts B"},
      {"#define Q \"a \\\"b\\\" c\"\nputs Q", "puts a \"b\" c"},
      {"#define CMD puts \"hi\"\nCMD", "puts \"hi\""},
      {"#define V 3 # three\nputs V", "puts 3"},
      {"#define E\nputs E", "puts 1"},
      {"#define X 5\n#undef X\nputs X", "puts X"},
      {"#define X 5\nputs \"X\" {X} [X]", "puts \"X\" {5} [5]"},
      {"#define D #__LINE__\n\nputs D", "puts 1"},
  };
  expect_output(cases, std::size(cases));
}

TEST(PreprocScan, SpecialTokens) {
  reset_process_values();
  korvaPreprocessor().script_file = "/tmp/a {b}.kv";
  EXPECT_EQ(preprocess_with("puts #__FILE__ x").text, "puts /tmp/a \\{b\\}.kv x");
  EXPECT_EQ(preprocess("puts #__FILE__").text, "puts <unknown>");

  std::string user = platform::user_name(), host = platform::host_name();
  EXPECT_EQ(preprocess("puts #__USER__").text, "puts " + (user.empty() ? "<unknown>" : user));
  EXPECT_EQ(preprocess("puts #__HOST__").text, "puts " + (host.empty() ? "<unknown>" : host));
  EXPECT_TRUE(std::regex_match(preprocess("#__DATE__ #__TIME__").text, std::regex(R"(\d{8} \d\d:\d\d:\d\d)")));
}

TEST(PreprocScan, ExpansionMarkerLine) {
  preprocess("set l {a b}\nputs {*}$l");
  EXPECT_EQ(korva_state.expand_warning_line, 1);
  preprocess("puts x");
  EXPECT_EQ(korva_state.expand_warning_line, 0);
}

}  // namespace
