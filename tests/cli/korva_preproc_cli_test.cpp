// The runner with the preprocessor in front: statuses, -E, and what reaches
// the evaluator.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "run_program.h"

namespace {

const std::string kKorva = std::string(KORVA_BIN_DIR) + "/korva";

ProgramRun korva(const std::vector<std::string>& args, const std::string& input = "") {
  return run_program(kKorva, args, input);
}

// The temporary ofstream is flushed and closed at the end of its statement, so the file is
// complete before the path is returned; a second call with the same name overwrites it.
std::string temp_script(const std::string& name, const std::string& text) {
  std::string path = testing::TempDir() + name;
  std::ofstream(path) << text;
  return path;
}

// DEBUG is never defined, so its block vanishes. GREETING is replaced only outside double quotes.
// 0x10 becomes 16 only outside quotes, so [set x] prints 16 while the quoted 0x10 stays. The
// trailing "# a comment" is dropped.
TEST(PreprocCli, PreprocessedTextRuns) {
  ProgramRun r = korva({"-c",
                        "#define GREETING hello\n"
                        "#ifdef DEBUG\nputs debugging\n#endif\n"
                        "set x 0x10   # a comment\n"
                        "puts \"GREETING [set x] 0x10\"; puts GREETING"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "GREETING 16 0x10\nhello\n");
  // Preprocess-time output comes before the script's own.
  EXPECT_EQ(korva({"-c", "puts run\n#exec puts pre"}).out, "pre\nrun\n");
}

// No case prints "puts a" even where it comes first: #exit and syntax errors stop the run before
// anything is evaluated, and a bare #exit gives status 0.
TEST(PreprocCli, Statuses) {
  struct Case {
    const char* script;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {"puts a\n#exit 7\nputs b", 7, "", ""},
      {"#exit\nputs b", 0, "", ""},
      {"# nothing but a comment\n", 0, "", ""},
      {"puts a\nputs {", 1, "", "Error: 1 too many { braces\nError: Open brace started at line 2, last closing brace at 1\n"},
      {"puts a\n#endif", 1, "", "Preprocessor error near line 2\nError: Unexpected #endif near line: 2\n"},
  };
  // Each script goes through -c, and status, output and errors are all compared exactly.
  for (const auto& c : cases) {
    ProgramRun r = korva({"-c", c.script});
    EXPECT_EQ(r.status, c.status) << c.script;
    EXPECT_EQ(r.out, c.out) << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
  }
}

TEST(PreprocCli, EchoModePrintsTheProcessedText) {
  // Under -E the blank line, the "# settings" comment and the DEBUG block leave nothing, 0x001c
  // becomes 28, and #__FILE__ becomes the script's absolute, normalised path.
  std::string path = temp_script("korva_pp_echo.kv",
                                 "\n# settings\n#ifdef DEBUG\nputs debug\n#endif\n"
                                 "const CSIDL_LOCAL_APPDATA 0x001c\nputs #__FILE__\n");
  ProgramRun r = korva({"-E", path});
  EXPECT_EQ(r.status, 0) << r.err;
  // The expected path is built with the same absolute-then-normalise steps, so it matches wherever
  // TempDir points.
  std::string file = std::filesystem::absolute(path).lexically_normal().string();
  EXPECT_EQ(r.out, "const CSIDL_LOCAL_APPDATA 28\nputs " + file + "\n");

  // Binary 0b11 becomes 3 and the ";# c" comment is cut down to the bare ";".
  EXPECT_EQ(korva({"-E", "-c", "set a 0b11 ;# c"}).out, "set a 3 ;\n");
  EXPECT_EQ(korva({"-E"}, "puts &hff\n").out, "puts 255\n");
  // Under -E, #exit still sets the status and suppresses every line, including those before it.
  r = korva({"-E", "-c", "#exit 3\nputs x"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  r = korva({"-E", "-c", "puts \"open"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: Mismatched double quotes (1)\n");
}

}  // namespace
