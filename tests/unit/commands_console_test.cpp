// The console command as scripts see it when output is not a terminal (as
// under test): the usual answers, and never a control sequence in the output.
// How it drives a real terminal is tested on a pseudo-terminal in tests/cli.
#include <gtest/gtest.h>

#include "korva_test.h"
#include "platform/console.h"
#include "platform/terminal.h"

namespace {

TEST(Console, AnswersWithoutATerminal) {
  struct Case {
    const char* script;
    int code;
    const char* result;
  };
  const Case cases[] = {
      {"console width", KORVA_OK, "80"},
      {"console HEIGHT", KORVA_OK, "24"},
      {"console hide; console hidden", KORVA_OK, "0"},
      {"console show", KORVA_OK, "1"},
      {"console size 0 0", KORVA_OK, "1"},
      {"console move 10", KORVA_OK, "1"},
      {"console maximize; console minimize; console fullscreen", KORVA_OK, "1"},
      {"console hidecursor; console showcursor", KORVA_OK, "1"},
      {"console buffer 10 10; console center; console noborders; console borders", KORVA_OK, "1"},
      {"console scroll 0 0 10 10", KORVA_OK, "0"},
      {"console set_attributes AAAA", KORVA_OK, "0"},
      {"console get_text", KORVA_OK, ""},
      {"console attribute", KORVA_OK, "7"},
      {"console set_title {my title}; console get_title", KORVA_OK, "my title"},
      {"console curx", KORVA_ERROR, ""},
      {"console size 1", KORVA_STOP, nullptr},
      {"console hide now", KORVA_STOP, nullptr},
      {"console", KORVA_STOP, nullptr},
  };
  for (const auto& c : cases) {
    ScriptRun r = run_script(c.script);
    EXPECT_EQ(r.code, c.code) << c.script << "\n" << r.err;
    if (c.result) {
      EXPECT_EQ(r.result, c.result) << c.script;
    }
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << c.script;
  }
}

TEST(Console, Messages) {
  EXPECT_EQ(run_script("console cury").err, "console cury: Failed at level 0 in root \n");
  EXPECT_EQ(run_script("console move").err, "console move: Invalid command at level 0 in root \n");
  ScriptRun r = run_script("console bogus");
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_EQ(r.err, "console: Invalid command 'bogus' \n");
  EXPECT_EQ(run_script("console size --help").out, "console size cols rows -- resize the console to cols by rows\n");
}

TEST(Console, TitlesCarryNoControlCharacters) {
  // A title read from a file could otherwise end the title sequence and send its own.
  platform::terminal_set_title("a\x1b]0;b\x07" "c\td");
  EXPECT_EQ(platform::terminal_title(), "a]0;bcd");
}

TEST(Console, AttributeIsTheColourLastSet) {
  TestInterp t;
  std::string ignored;
  platform::console_capture(&ignored, &ignored);  // no colour reaches the real output
  platform::console_set_color(platform::Stream::out, 0x1e);
  std::string set = t.eval("console attribute").result;
  platform::console_reset_color(platform::Stream::out);
  platform::console_capture(nullptr, nullptr);
  EXPECT_EQ(set, "30");
  EXPECT_EQ(t.eval("console attribute").result, "7");
}

}  // namespace
