// The interactive session's loop, fed from a scripted line editor, and the
// parser's notion of a complete command that decides when a command is run.
#include <gtest/gtest.h>

#include <vector>

#include "host/common/repl.h"
#include "korva_test.h"
#include "platform/console.h"
#include "platform/line_editor.h"
#include "platform/process.h"

namespace {

class ScriptedEditor : public platform::LineEditor {
 public:
  explicit ScriptedEditor(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  bool read_line(const std::string& prompt, std::string& line) override {
    prompts.push_back(prompt);
    if (next_ >= lines_.size()) return false;
    line = lines_[next_++];
    return true;
  }
  void remember(const std::string& line) override { remembered.push_back(line); }

  std::vector<std::string> prompts;
  std::vector<std::string> remembered;

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

struct Session {
  int status = -1;
  std::string out, err;
  std::vector<std::string> prompts, remembered;
};

Session run_session(const std::vector<std::string>& lines) {
  TestInterp t;
  ScriptedEditor editor(lines);
  Session s;
  platform::console_capture(&s.out, &s.err);
  platform::run_with_stack(size_t{1} << 30, [&] { s.status = korvaInteractiveSession(t.get(), editor); });
  platform::console_flush(platform::Stream::out);
  platform::console_flush(platform::Stream::err);
  platform::console_capture(nullptr, nullptr);
  s.prompts = editor.prompts;
  s.remembered = editor.remembered;
  return s;
}

TEST(InteractiveSession, CommandsOverSeveralLinesRunWhenComplete) {
  Session s = run_session({"proc f {a} {", "  return [+ $a 1]", "}", "f 1", "puts \"two", "lines\""});
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.out, "2\ntwo\nlines\n\n");  // the last line end is the one for the end of input
  EXPECT_EQ(s.prompts, (std::vector<std::string>{"% ", "> ", "> ", "% ", "% ", "> ", "% "}));
}

TEST(InteractiveSession, ABackslashAtTheEndJoinsTheNextLine) {
  Session s = run_session({"puts [+ 1 \\", "2]", "puts a\\\\"});
  EXPECT_EQ(s.out, "3\na\\\n\n");  // a pair of backslashes is one backslash, and no joining
  EXPECT_EQ(s.prompts, (std::vector<std::string>{"% ", "> ", "% ", "% "}));
}

TEST(InteractiveSession, ResultsErrorsBlankLinesAndExit) {
  struct Case {
    std::vector<std::string> lines;
    int status;
    const char* out;
    const char* err_has;
    const char* err_lacks = nullptr;
  };
  const Case cases[] = {
      // An error is reported once, by the interpreter, and the session goes on.
      {{"error boom", "+ 1 1"}, 0, "2\n\n", "boom"},
      // An empty result prints nothing, not even a line end.
      {{"set e {}", "", "   ", "puts x"}, 0, "x\n\n", nullptr},
      // exit leaves at once with its status.
      {{"exit 7", "puts never"}, 7, "", nullptr},
      {{"exit"}, 0, "", nullptr},
      // The end of input inside a command leaves without running it.
      {{"puts {open"}, 0, "\n", nullptr},
      // Every line goes through the preprocessor, as a script's text does;
      // a text it refuses shows its messages and nothing else.
      {{"#exit 4"}, 4, "", nullptr},
      {{"+ 1 1", "b}"}, 0, "2\n\n", "too many }", "2\n"},
  };
  for (const auto& c : cases) {
    Session s = run_session(c.lines);
    EXPECT_EQ(s.status, c.status) << c.lines[0];
    EXPECT_EQ(s.out, c.out) << c.lines[0];
    if (c.err_has) {
      EXPECT_NE(s.err.find(c.err_has), std::string::npos) << c.lines[0] << "\n" << s.err;
    }
    if (c.err_lacks) {
      EXPECT_EQ(s.err.find(c.err_lacks), std::string::npos) << c.lines[0] << "\n" << s.err;
    }
  }
}

// A reported error is shown once (by the report); one that only left its
// message is shown by the session.
TEST(InteractiveSession, ErrorsAreShownOnce) {
  Session s = run_session({"set nosuch", "error {only a result}"});
  size_t reported = 0;
  for (size_t at = s.err.find("nosuch"); at != std::string::npos; at = s.err.find("nosuch", at + 1)) ++reported;
  EXPECT_EQ(reported, 1u) << s.err;
  EXPECT_NE(s.err.find("only a result\n"), std::string::npos) << s.err;
}

TEST(InteractiveSession, NonBlankLinesGoToTheHistory) {
  Session s = run_session({"proc g {} {", "", "}", "  ", "g"});
  EXPECT_EQ(s.remembered, (std::vector<std::string>{"proc g {} {", "}", "g"}));
}

TEST(CommandComplete, FollowsTheParser) {
  struct Case {
    const char* text;
    bool complete;
  };
  const Case cases[] = {
      {"", true},
      {"puts a\n", true},
      {"proc f {} {\n", false},
      {"proc f {} {\n return 1\n}\n", true},
      {"set x {a {b} c\n", false},
      {"puts [list a\n", false},
      {"puts [list a]\n", true},
      {"puts \"abc\n", false},
      {"puts \"a $b [c]\"\n", true},
      {"puts ${name\n", false},
      {"puts \\{\n", true},                // an escaped brace opens nothing
      {"set x {a \\} b}\n", true},
      {"# a comment {\n", true},            // a comment's braces do not count
      {"puts a{\n", true},                  // a brace inside a word is a character
      {"puts $(x)\n", true},                // a parse error: the evaluator reports it
  };
  for (const auto& c : cases) EXPECT_EQ(korvaCommandComplete(c.text), c.complete) << c.text;
  EXPECT_TRUE(korvaCommandComplete(nullptr));
}

}  // namespace
