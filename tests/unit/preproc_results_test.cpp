// The results of a preprocessor run below 1 and the messages that go with them.
#include <gtest/gtest.h>

#include <string>

#include "preproc_test.h"

namespace {

struct ResultCase {
  const char* input;
  int result;
  const char* err;  // the whole of standard error
};

TEST(PreprocResults, FailuresAndTheirMessages) {
  const ResultCase cases[] = {
      {"#define A\n#ifdef A\n#ifdef B\n#endif\n#endif", KORVA_PP_UNCLOSED_IF,
       "Preprocessor error near line 4\n"
       "Error: #if(def) without matching #endif, or nested #if(def) near line: 4\n"
       "       Did you intend a macro '#if' or the comment '# if' ?\n"},
      {"#ifdef A\nputs a\n", KORVA_PP_UNCLOSED_IF,
       "Error: #if(def) without matching #endif, or nested #if(def) near line: 1\n"
       "       Did you intend a macro '#if' or the comment '# if' ?\n"},
      // Inside a skipped section the inner #ifdef is not seen, so its #endif
      // ends the outer section and the second one is unexpected.
      {"#ifdef A\n#ifdef B\n#endif\n#endif", KORVA_PP_UNEXPECTED_ENDIF,
       "Preprocessor error near line 4\nError: Unexpected #endif near line: 4\n"},
      {"puts a\n\nputs \"\\xZZ\"", KORVA_PP_BAD_ESCAPE, "Error: Invalid Hex or Octal escape sequence near line 3\n"},
      {"puts \"abc", KORVA_PP_QUOTES, "Error: Mismatched double quotes (1)\n"},
      {"#define Q \"open\nputs x", KORVA_PP_QUOTES,
       "Error: Quote mismatch near line 1 (Count:1)\n"
       "       Check \\path escapes, \\\" combinations and mismatched \"quotes\n"
       "Preprocessor error near line 1\n"
       "Error: Mismatched double quotes (1)\n"},
      {"proc p {} {\n  puts {x}\n", KORVA_PP_BRACES,
       "Error: 1 too many { braces\nError: Open brace started at line 1, last closing brace at 2\n"},
      {"proc p {} {\n}}\nputs more", KORVA_PP_BRACES,
       "Error: 1 too many } braces\nError: Open brace started at line 1, last closing brace at 2\n"},
      {"puts a\nputs [b [c]", KORVA_PP_BRACKETS, "Error: 1 too many '[' brackets. Missing ']' bracket(s) near line 2\n"},
      {"puts a]]", KORVA_PP_BRACKETS, "Error: 2 too many ']' brackets. Missing '[' bracket(s) near line 1\n"},
      {"puts (", KORVA_PP_PARENS, "Error: 1 too many ( brackets\n"},
      {"#echo a /* b", KORVA_PP_UNHANDLED,
       "Error: Mismatched /* ... */ comment\nPreprocessor error near line 1\nUnhandled error near line 1\n"},
      {"#exit\nputs x", KORVA_PP_EXIT, ""},
  };
  for (const auto& c : cases) {
    PreprocRun r = preprocess(c.input);
    EXPECT_EQ(r.result, c.result) << c.input;
    EXPECT_EQ(r.err, c.err) << c.input;
    EXPECT_EQ(r.text, c.input) << "a failed run leaves the text as it was";
  }
}

TEST(PreprocResults, ExitDirective) {
  PreprocRun r = preprocess("puts a\n#exit 3\nputs b");
  EXPECT_EQ(r.result, KORVA_PP_EXIT);
  EXPECT_EQ(korvaPreprocessor().exit_code, 3);
  // Without anything after it, #exit only ends the text there.
  r = preprocess("puts a\n#exit\n");
  EXPECT_EQ(r.text, "puts a");
  EXPECT_EQ(korvaPreprocessor().exit_code, 0);
}

TEST(PreprocResults, EmptyAndNullTexts) {
  EXPECT_EQ(preprocess("").result, 0);
  PreprocRun r = preprocess("# only a comment\n\n  \n");
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.text, "");
  EXPECT_EQ(korvaPreprocess(nullptr, "", true), KORVA_PP_NULL_TEXT);
}

TEST(PreprocResults, FailedEvaluationsInDirectives) {
  // A failed #if leaves its section open; a failed #exec has only its line.
  PreprocRun r = preprocess("puts a\n#if nosuchcommand\nputs b\n#endif");
  EXPECT_EQ(r.result, KORVA_PP_UNCLOSED_IF);
  EXPECT_NE(r.err.find("Error: Error in #if or #exec macro expression 'nosuchcommand'\n"), std::string::npos) << r.err;
  r = preprocess("#exec nosuchcommand\nputs b");
  EXPECT_EQ(r.result, KORVA_PP_UNHANDLED);
  // Unknown commands never reach the operating system at preprocess time.
  EXPECT_NE(r.err.find("(autoexec is OFF)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Preprocessor error near line 1\nUnhandled error near line 1\n"), std::string::npos) << r.err;
}

}  // namespace
