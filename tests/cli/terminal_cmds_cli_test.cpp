// The terminal commands on a real (pseudo-)terminal, and the same scripts
// with standard input and output redirected: control sequences reach only a
// terminal, and key reads wait only for a terminal.
#include <gtest/gtest.h>

#include "run_program.h"

namespace {

const std::string kKorva = std::string(KORVA_BIN_DIR) + "/korva";

TEST(TerminalCommandsCli, ScreenControlsBecomeSequencesOnlyOnATerminal) {
  const std::string script = "cls; gotoxy 3 2; clreol; beep; textcolor 4; puts x; textcolor; puts y";
  ProgramRun r = run_in_terminal(kKorva, {"-c", script}, 80, 24);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\x1b[2J\x1b[H\x1b[3;4H\x1b[K\x07\x1b[0;31;40mx\r\n\x1b[0my\r\n");
  ProgramRun redirected = run_program(kKorva, {"-c", script});
  EXPECT_EQ(redirected.status, 0);
  EXPECT_EQ(redirected.out, "x\ny\n");
}

TEST(TerminalCommandsCli, KeysAndLinesAreReadFromTheTerminal) {
  const std::string script =
      "set n [input {Name: }]; puts <$n>; puts code=[getkey]; puts <[waitkey 50]>; puts size=[prompt Size 80]";
  ProgramRun r = type_in_terminal(kKorva, {"-c", script}, 80, 24,
                                  {{"Name: ", "Bob\r"}, {"<Bob>", "q"}, {"Size [80] ", "\r"}});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("code=113\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("<>\r\n"), std::string::npos) << r.out;  // no key within 50 ms
  EXPECT_NE(r.out.find("size=80\r\n"), std::string::npos) << r.out;
}

TEST(TerminalCommandsCli, PipedInputIsNoKeyboard) {
  // Key reads answer at once; the piped text stays for `gets stdin`.
  ProgramRun r = run_program(
      kKorva, {"-c", "puts [list [inkey] [getkey] [waitkey] [input Name:] [prompt Q def] [pause]]; puts [gets stdin]"},
      "typed\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "{} {} {} {} def {}\ntyped\n");
}

}  // namespace
