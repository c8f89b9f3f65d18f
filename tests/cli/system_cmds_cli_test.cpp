// `shell` alone hands the terminal's input to the user's shell and answers
// its exit status when it ends.
#include <gtest/gtest.h>

#include "run_program.h"

namespace {

const std::string kKorva = std::string(KORVA_BIN_DIR) + "/korva";

TEST(SystemCommandsCli, ShellAloneRunsTheUsersShell) {
  ProgramRun r = run_program(kKorva, {"-c", "puts status=[shell]"}, "echo from-the-shell; exit 7\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "from-the-shell\nstatus=7\n");
}

}  // namespace
