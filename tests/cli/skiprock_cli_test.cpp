// skiprock as a process, without a display: what it does with its command
// line before the script would open a window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;

const std::string kSkiprock = std::string(KORVA_BIN_DIR) + "/skiprock";

// A home of its own for each run, so that nothing reaches the user's folders.
class SkiprockCli : public testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::path(testing::TempDir()) / ("skiprock_cli_" + std::to_string(getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    fs::create_directories(home_);
  }
  void TearDown() override { fs::remove_all(home_); }

  ProgramRun skiprock(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"HOME=" + home_.string(), "XDG_DATA_HOME=" + data_home().string(),
                                    "DISPLAY=", kSkiprock};
    all.insert(all.end(), args.begin(), args.end());
    return run_program("/usr/bin/env", all);
  }
  fs::path data_home() const { return home_ / "data" / "nested"; }

  fs::path home_;
};

TEST_F(SkiprockCli, EchoPrintsTheProcessedScriptAndRunsNothing) {
  for (const char* echo : {"/echo", "/ECHO", "/Echo"}) {
    ProgramRun r = skiprock({echo});
    EXPECT_EQ(r.status, 0) << echo;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("const CSIDL_LOCAL_APPDATA 28\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[rnd 4095 16777215]"), std::string::npos);
    EXPECT_EQ(r.out.find("0x"), std::string::npos);  // every prefixed literal rewritten
    EXPECT_EQ(r.out.find("DEBUG"), std::string::npos);
    EXPECT_EQ(r.out.find("win setpos"), std::string::npos);  // the debugging section is gone
    EXPECT_EQ(r.out.find("\r"), std::string::npos);
    EXPECT_EQ(r.out.substr(r.out.size() - 8), "at_exit\n");
  }
  // The per-user folder is made, parents and all, before the script is prepared.
  EXPECT_TRUE(fs::is_directory(data_home() / "skiprock"));
  EXPECT_FALSE(fs::exists(data_home() / "Ricochet"));  // the script never ran
}

TEST_F(SkiprockCli, HelpPageWithoutATerminalIsPrintedWhole) {
  ProgramRun r = skiprock({"/?"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind(" Skiprock v1.03", 0), 0u) << r.out;
  for (const char* line :
       {"\n Demonstration Korva Tcl Graphics plotting screensaver\n", "\n Screensaver Release\n -------------------\n",
        "\n This screensaver version will exit on pressing ESC/SPACE or mouse move\n",
        "\n The simulation embeds a runtime version of the Korva Tcl script language\n",
        "\n Syntax:  skiprock </switches>\n", "\n Command line switches\n ---------------------\n",
        "\n /ECHO                  Extract and echo the internal Tcl code to the console\n",
        "\n Windows screensaver switches\n", "\n Linux desktop switches (XScreenSaver)\n",
        "\n -root, --root ", "\n -window-id <id> ", "\n --count <n> "})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  EXPECT_EQ(r.out.find("-- More"), std::string::npos);
  EXPECT_EQ(r.out.find("\x1b"), std::string::npos);
  EXPECT_FALSE(fs::exists(data_home() / "skiprock"));  // it ends before the interpreter is made
}

TEST_F(SkiprockCli, HelpPageOnASmallTerminalPagesUntilEscape) {
  // 24 rows: the first screenful, a page down to the end, then Escape.
  ProgramRun r = type_in_terminal(kSkiprock, {"/?"}, 80, 24,
                                  {{"-- More (PgUp, PgDn, Home, End, Esc quits) --", "\x1b[6~"},
                                   {"-- End - ESC to Close --", "\x1b"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\x1b[0;97;44m Skiprock v1.03"), std::string::npos) << r.out;  // white on blue
  EXPECT_NE(r.out.find(" Tested on Debian GNU/Linux"), std::string::npos);
  // A page that fits is printed at once, nothing waits.
  r = run_in_terminal(kSkiprock, {"/?"}, 100, 60);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.find("-- More"), std::string::npos);
  EXPECT_NE(r.out.find("Tested on"), std::string::npos);
}

TEST_F(SkiprockCli, CommandWordsThatEndTheProgram) {
  const std::string quote = "Syntax error: Embedded \" found. Don't end quoted paths with a \\ character\n";
  const std::string too_many = "Too many parameters: use Skiprock /? for help\n";
  const std::vector<std::string> ten = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
  auto with = [&](std::vector<std::string> words, const std::vector<std::string>& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
  };
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string out_starts;
  };
  const Case cases[] = {
      {{"C:\\saver\""}, 4, quote},
      {{"/s", "a\"b"}, 4, quote},
      {with(ten, {"11"}), 1, too_many},
      {with(ten, {"11", "x\"y"}), 1, too_many},  // the words are taken in order
      {with({"x\"y"}, with(ten, {"11"})), 4, quote},
      {{"/p", "\"", "/?"}, 4, quote},
      {{"/?", "\""}, 0, " Skiprock v1.03"},
      {with(ten, {"/echo"}), 0, "option expression off\n"},  // ten plain words are fine
      {with(ten, {"/?", "11"}), 0, " Skiprock v1.03"},
  };
  for (const Case& c : cases) {
    ProgramRun r = skiprock(c.words);
    std::string where = testing::PrintToString(c.words);
    EXPECT_EQ(r.status, c.status) << where;
    EXPECT_EQ(r.out.rfind(c.out_starts, 0), 0u) << where << "\n" << r.out;
    if (c.status != 0) {
      EXPECT_EQ(r.out, c.out_starts) << where;
    }
  }
}

TEST_F(SkiprockCli, WithoutADisplayTheScriptSaysSoAndTheHostEndsWithZero) {
  // The script runs (its INI file appears) and fails at the window; the host
  // reports the script's failure on the console and still ends with 0.
  ProgramRun r = skiprock({"/s"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(fs::exists(data_home() / "Ricochet" / "Ricochet.ini"));
}

}  // namespace
