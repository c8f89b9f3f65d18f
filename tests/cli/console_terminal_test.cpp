// The console command on a real (pseudo-)terminal, and the same script with
// its output redirected: only a terminal ever receives a control sequence.
#include <gtest/gtest.h>

#include "run_program.h"

namespace {

const std::string kKorva = std::string(KORVA_BIN_DIR) + "/korva";

TEST(ConsoleTerminal, SizeAndCursorComeFromTheTerminal) {
  ProgramRun r = run_in_terminal(kKorva, {"-c", "puts \"[console width]x[console height]\""}, 101, 33);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "101x33\r\n");
  // The terminal answers "row 5, column 7" (counted from 1); the console counts from 0.
  r = run_in_terminal(kKorva, {"-c", "puts \"[console curx],[console cury]\""}, 80, 24, "\x1b[5;7R");
  EXPECT_NE(r.out.find("6,4\r\n"), std::string::npos) << r.out;
  // A terminal that never answers makes the read fail, as a console whose
  // buffer cannot be read does.
  r = run_in_terminal(kKorva, {"-c", "catch {console curx} m; puts $m"}, 80, 24);
  EXPECT_NE(r.out.find("console curx: Failed at level 0 in root"), std::string::npos) << r.out;
}

TEST(ConsoleTerminal, WindowRequestsBecomeControlSequences) {
  const std::string script =
      "console set_title Ricochet; console hidecursor; console size 0 50; console move 10 20; "
      "console maximize; puts done";
  ProgramRun r = run_in_terminal(kKorva, {"-c", script}, 80, 24);
  EXPECT_EQ(r.out,
            "\x1b]0;Ricochet\x07\x1b[?25l\x1b[8;50;1t\x1b[3;10;20t\x1b[9;1t"
            "done\r\n"
            "\x1b[?25h");  // a cursor left hidden is shown again at the end
  ProgramRun redirected = run_program(kKorva, {"-c", script + "; puts [console width]"});
  EXPECT_EQ(redirected.status, 0);
  EXPECT_EQ(redirected.out, "done\n80\n");
  EXPECT_EQ(redirected.err, "");
}

}  // namespace
