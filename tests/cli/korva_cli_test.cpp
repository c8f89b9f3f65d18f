// The korva runner as a process: exit statuses, arguments, streams.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "run_program.h"

namespace {

const std::string kKorva = std::string(KORVA_BIN_DIR) + "/korva";

ProgramRun korva(const std::vector<std::string>& args, const std::string& input = "") {
  return run_program(kKorva, args, input);
}

TEST(KorvaCli, PrintsWithSubstitution) {
  ProgramRun r = korva({"-c", "set x 5; puts \"x is $x\""});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "x is 5\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace
