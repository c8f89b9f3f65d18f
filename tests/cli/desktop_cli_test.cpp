// msgbox and clipboard where there is no display: the message goes to
// standard error and the answer comes from the terminal, or at once when no
// terminal is there to answer.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "run_program.h"
#include "terminal_session.h"

namespace {

const std::string kKorva = std::string(KORVA_BIN_DIR) + "/korva";

class NoDisplay : public testing::Test {
 protected:
  void SetUp() override { unsetenv("DISPLAY"); }  // each test runs in a process of its own
};

TEST_F(NoDisplay, MessageWithoutTerminalAnswersTheEscapeButton) {
  struct Case {
    const char* script;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {"puts <[msgbox {Disk full}]>", "<ok>\n", "Message: Disk full\n"},
      {"puts <[msgbox {Save?} Editor yesnocancel]>", "<cancel>\n", "Editor: Save?\n"},
      {"puts <[msgbox {Go on?} {} yesno]>", "<no>\n", "Go on?\n"},
  };
  for (const auto& c : cases) {
    ProgramRun r = run_program(kKorva, {"-c", c.script});
    EXPECT_EQ(r.status, 0) << c.script;
    EXPECT_EQ(r.out, c.out) << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
  }
}

TEST_F(NoDisplay, MessageOnTheTerminalWaitsForAnAnswer) {
  TerminalSession s(kKorva, {"-c", "puts <[msgbox {Overwrite it?} Copy yesno]>; puts <[msgbox Done]>"},
                    {{"DISPLAY", ""}, {"NO_COLOR", "1"}});
  ASSERT_TRUE(s.expect("Copy: Overwrite it?\r\n[Yes/No]: ")) << s.output();
  s.type("maybe\r");  // no button begins so: asked again
  ASSERT_TRUE(s.expect("[Yes/No]: ")) << s.output();
  s.type("Y\r");
  EXPECT_TRUE(s.expect("<yes>\r\n")) << s.output();
  ASSERT_TRUE(s.expect("Message: Done\r\n[OK] ")) << s.output();
  s.type("\r");
  EXPECT_TRUE(s.expect("<ok>\r\n")) << s.output();
  EXPECT_EQ(s.wait_exit(), 0) << s.output();
}

TEST_F(NoDisplay, ClipboardIsAnError) {
  ProgramRun r = run_program(kKorva, {"-c", "clipboard hello"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("clipboard: No display: the clipboard lives in the window system"), std::string::npos)
      << r.err;
}

}  // namespace
