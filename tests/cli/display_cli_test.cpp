// The runner without a display: `screen` answers 0 and `inputbox` an empty
// line at once, and the program itself links no X library (the display
// module is loaded only when a script asks, and only where it exists).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <optional>

#include "run_program.h"

namespace {

const std::string kKorva = std::string(KORVA_BIN_DIR) + "/korva";

class DisplayUnset {
 public:
  DisplayUnset() {
    if (const char* d = std::getenv("DISPLAY")) saved_ = d;
    unsetenv("DISPLAY");
  }
  ~DisplayUnset() {
    if (saved_) setenv("DISPLAY", saved_->c_str(), 1);
  }

 private:
  std::optional<std::string> saved_;
};

TEST(DisplayCli, NoDisplayAnswersAtOnce) {
  DisplayUnset unset;
  ProgramRun r = run_program(kKorva, {"-c", "puts [screen width]; puts [screen height]; puts <[inputbox Name: T x]>"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "0\n0\n<>\n");
  EXPECT_EQ(r.err, "");
}

TEST(DisplayCli, KorvaLinksNoXLibrary) {
  ProgramRun r = run_program("/usr/bin/ldd", {kKorva});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* lib : {"libX11", "libXft", "libXrandr", "libxcb", "libfontconfig"})
    EXPECT_EQ(r.out.find(lib), std::string::npos) << lib << " in\n" << r.out;
}

}  // namespace
