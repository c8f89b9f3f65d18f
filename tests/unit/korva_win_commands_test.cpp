// The plug-in's ini, rgb and get_csidl commands, their link check and their
// exception report, called as the host calls them.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>

#include "korva_win/guard.h"
#include "korva_win/handlers.h"
#include "korva_win_test.h"

namespace fs = std::filesystem;

namespace {

// One handler call: the words passed as argv, and the expected code, result and printed output.
// out defaults to empty, so any row whose handler prints must say what it prints.
struct Case {
  std::vector<std::string> words;
  int code;
  const char* result;  // kUnchanged when the handler must not set one
  const char* out = "";
};

class IniCommand : public PluginHandlers {
 protected:
  void SetUp() override {
    PluginHandlers::SetUp();
    dir_ = testing::TempDir() + "korva_ini_" + std::to_string(getpid());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ + "/Ricochet.ini";
    std::ofstream(file_, std::ios::binary) << kText;
  }
  void TearDown() override {
    fs::remove_all(dir_);
    PluginHandlers::TearDown();
  }
  std::string text() {
    std::ifstream in(file_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every row is checked on code, result and output; the words are joined with spaces only to
  // label a failure.
  void check(std::initializer_list<Case> cases) {
    for (const auto& c : cases) {
      HandlerRun r = call(naksoINI, c.words);
      std::string words;
      for (const auto& w : c.words) words += w + " ";
      EXPECT_EQ(r.code, c.code) << words;
      EXPECT_EQ(r.result, c.result) << words;
      EXPECT_EQ(r.out, c.out) << words;
    }
  }

  // CRLF line ends, a key with spaces around '=', an indented key with a trailing comment,
  // yes/no/other words and a repeated key give the reads and writes each of their cases.
  static constexpr const char* kText =
      "[Config]\r\nBallCount=25\r\nSpaced = 1\r\n  Indented=3   ; comment\r\nFlag=Yes\r\nOff=no\r\n"
      "Odd=maybe\r\nBallCount=99\r\n[Later]\r\nOnlyHere=1\r\n";
  std::string dir_, file_;
};

constexpr const char* kInvalid = "INI: Invalid command (Check syntax)\n";

// Rows show that section and key match without regard to case and that only the first BallCount
// answers. "Spaced = 1" does not match Spaced, and a key from another section or an unreadable
// path gives an empty result. The bool form maps Yes/no to 1/0 and leaves the result unchanged for
// any other word.
TEST_F(IniCommand, ReadsAnswerTheFirstMatchingValue) {
  check({
      {{"ini", "read", file_, "config", "ballcount"}, 0, "25"},
      {{"ini", "read", file_, "Config", "Spaced"}, 0, ""},
      {{"ini", "read", file_, "Config", "Indented"}, 0, "3"},
      {{"ini", "read", file_, "Config", "OnlyHere"}, 0, ""},
      {{"ini", "read", file_, "Later", "OnlyHere"}, 0, "1"},
      {{"ini", "read", dir_ + "/none.ini", "Config", "BallCount"}, 0, ""},
      {{"ini", "read", dir_, "Config", "BallCount"}, 0, ""},
      {{"ini", "read", "", "Config", "BallCount"}, 0, ""},
      {{"ini", "read", file_, "Config", "BallCount", "extra"}, 0, "25"},
      {{"ini", "read", "bool", file_, "config", "flag"}, 0, "1"},
      {{"ini", "read", "BOOL", file_, "Config", "Off"}, 0, "0"},
      {{"ini", "read", "bool", file_, "Config", "Odd"}, 0, kUnchanged},
      {{"ini", "read", "bool", file_, "Config", "Missing"}, 0, ""},
  });
}

// Too few words, a verb in another case, write without a value and an unknown verb all give code
// 1, result 0 and the same message; the file must stay byte for byte the same.
TEST_F(IniCommand, WordsThatMakeNoCommandAreRefused) {
  check({
      {{"ini"}, 1, "0", kInvalid},
      {{"ini", "read", file_, "Config"}, 1, "0", kInvalid},
      {{"ini", "Read", file_, "Config", "BallCount"}, 1, "0", kInvalid},
      {{"ini", "write", file_, "Config", "BallCount"}, 1, "0", kInvalid},
      {{"ini", "erase", file_, "Config", "BallCount", "1"}, 1, "0", kInvalid},
  });
  EXPECT_EQ(text(), kText);
}

// Traced writes: the first BallCount is replaced and the duplicate stays, New goes at the end of
// Config, and an empty value deletes Flag. An empty key and value removes the whole Later section.
TEST_F(IniCommand, WritesSetAndDeleteAndReadBack) {
  check({
      {{"ini", "write", file_, "config", "BallCount", "30"}, 0, "1"},
      {{"ini", "read", file_, "Config", "BallCount"}, 0, "30"},
      {{"ini", "write", file_, "Config", "New", "x"}, 0, "1"},
      {{"ini", "write", file_, "Config", "Flag", ""}, 0, "1"},
      {{"ini", "read", "bool", file_, "Config", "Flag"}, 0, ""},
      {{"ini", "write", file_, "Later", "", ""}, 0, "1"},
  });
  EXPECT_EQ(text(),
            "[Config]\r\nBallCount=30\r\nSpaced = 1\r\n  Indented=3   ; comment\r\nOff=no\r\nOdd=maybe\r\n"
            "BallCount=99\r\nNew=x\r\n");
  // A key holding '=', an empty section, an empty path and a path inside a missing folder are all
  // refused with result 0; none of them may touch the file.
  std::string before = text();
  check({
      {{"ini", "write", file_, "Config", "a=b", "1"}, 0, "0"},
      {{"ini", "write", file_, "", "k", "1"}, 0, "0"},
      {{"ini", "write", "", "Config", "k", "1"}, 0, "0"},
      {{"ini", "write", dir_ + "/missing/x.ini", "Config", "k", "1"}, 0, "0"},
  });
  EXPECT_EQ(text(), before);
  // A file created by write uses LF line ends, unlike the CRLF file edited above.
  check({{{"ini", "write", dir_ + "/fresh.ini", "Config", "BallCount", "12"}, 0, "1"}});
  std::ifstream fresh(dir_ + "/fresh.ini", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(fresh), {}), "[Config]\nBallCount=12\n");
}

TEST_F(PluginHandlers, CommandsNeedALinkedInterpreterButRgbDoesNot) {
  // missing_command names an interpreter command to report as unlinked. The three handlers then
  // stop with code 1 and leave the result alone, while rgb still answers.
  missing_command() = "subst";
  for (korva_handler_fn handler : {naksoINI, naksoGetCSIDL, naksoCommandBellcode}) {
    HandlerRun r = call(handler, {"cmd", "read", "f", "s", "k"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.result, kUnchanged);
    EXPECT_NE(r.out.find("korva_init: subst not linked"), std::string::npos) << r.out;
  }
  HandlerRun r = call(naksoCommandRGB, {"rgb", "1", "2", "3"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.result, "010203");
}

// Rows show that each value becomes at least two hex digits, the pieces are joined, and the joined
// text is cut to six characters. For 0 0 256: 00+00+100 gives 000010. Negative values read as 0,
// and reading stops at a non-digit (0x10 is 0, 12abc is 12). Missing values are 0 and a fourth
// value is ignored.
TEST_F(PluginHandlers, RgbFormatsThreeValuesIntoSixDigits) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"rgb", "255", "128", "0"}, "ff8000"}, {{"rgb"}, "000000"},
      {{"rgb", "300", "0", "0"}, "12c000"},   {{"rgb", "0", "0", "256"}, "000010"},
      {{"rgb", "-5", "16", "1"}, "001001"},   {{"rgb", "abc", "1"}, "000100"},
      {{"rgb", "1", "2", "3", "4"}, "010203"}, {{"rgb", "0x10", "12abc"}, "000c00"},
  };
  for (const auto& [words, hex] : cases) {
    HandlerRun r = call(naksoCommandRGB, words);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.result, hex) << words.size();
  }
}

// The folders are read from the environment; each test gets its own.
class UserFolders : public PluginHandlers {
 protected:
  // All three variables are saved, including unset ones, so TearDown can restore or unset each one
  // exactly.
  void SetUp() override {
    PluginHandlers::SetUp();
    for (const char* name : kVariables) {
      const char* v = std::getenv(name);
      saved_.emplace_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
    dir_ = testing::TempDir() + "korva_folders_" + std::to_string(getpid());
    fs::remove_all(dir_);
    fs::create_directories(dir_ + "/cfg");
    // HOME ends in a slash, but the expected folders contain none, so the handler is expected to
    // drop it.
    setenv("HOME", (dir_ + "/home/").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ + "/cfg").c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    // $HOME expansion, an absolute path with a trailing slash, a repeated key where the later line
    // wins, and a relative path that is ignored, all in one file.
    std::ofstream(dir_ + "/cfg/user-dirs.dirs") << "# written by a tool\n"
                                                   "XDG_DOCUMENTS_DIR=\"$HOME/My Docs\"\n"
                                                   "XDG_MUSIC_DIR=\"/srv/music/\"\n"
                                                   "XDG_PICTURES_DIR=\"$HOME/Old\"\n"
                                                   "XDG_PICTURES_DIR=\"$HOME/Pics\"\n"
                                                   "XDG_VIDEOS_DIR=\"relative/not/allowed\"\n";
  }
  void TearDown() override {
    for (size_t n = 0; n < std::size(kVariables); ++n) {
      if (saved_[n])
        setenv(kVariables[n], saved_[n]->c_str(), 1);
      else
        unsetenv(kVariables[n]);
    }
    fs::remove_all(dir_);
    PluginHandlers::TearDown();
  }
  std::string csidl(const std::string& number) { return call(naksoGetCSIDL, {"get_csidl", number}).result; }

  static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
  std::vector<std::optional<std::string>> saved_;
  std::string dir_;
};

// The number is read as decimal, so reading 0x1c stops at x and gives folder 0. 32796 is 32768 +
// 28, so the high flag bit is masked off. An unknown or negative number gives an empty result.
TEST_F(UserFolders, FolderNumbersAnswerTheUsersXdgFolders) {
  std::string home = dir_ + "/home";
  const std::pair<const char*, std::string> cases[] = {
      {"28", home + "/.local/share"},
      {"26", dir_ + "/cfg"},
      {"5", home + "/My Docs"},
      {"0", home + "/Desktop"},
      {"13", "/srv/music"},
      {"39", home + "/Pics"},
      {"14", home + "/Videos"},
      {"40", home},
      {"0x1c", home + "/Desktop"},  // not decimal: folder 0
      {"32796", home + "/.local/share"},  // 28 with a flag bit
      {"99", ""},
      {"-1", ""},
  };
  for (const auto& [number, path] : cases) EXPECT_EQ(csidl(number), path) << number;
  // An absolute XDG_DATA_HOME wins, with its trailing slash dropped; a relative one falls back to
  // HOME. Without the dirs file, a folder takes its default name under HOME.
  setenv("XDG_DATA_HOME", "/data/", 1);
  EXPECT_EQ(csidl("28"), "/data");
  setenv("XDG_DATA_HOME", "relative", 1);
  EXPECT_EQ(csidl("28"), home + "/.local/share");
  fs::remove(dir_ + "/cfg/user-dirs.dirs");
  EXPECT_EQ(csidl("5"), home + "/Documents");
}

TEST_F(PluginHandlers, GetCsidlWithoutANumberShowsItsSyntax) {
  HandlerRun r = call(naksoGetCSIDL, {"get_csidl"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.result, kUnchanged);
  EXPECT_EQ(r.out, "get_csidl : Syntax is: get_csidl \n");
}

// The report a throwing handler is guarded with.
const korva_win::ExceptionReport* throwing_report = nullptr;

// Runs a body that marks 4242 and throws, guarded by whichever report the current row has set, so
// the wording of each report can be compared.
int throwing_handler(struct interp* i, int, char**, void*) {
  return korva_win::guarded(i, *throwing_report, []() -> int {
    korva_win::mark(4242);
    throw std::bad_alloc();
  });
}

// The INI report names the marked line and answers 0. The other three print the same text and
// differ only in the command named in the result.
TEST_F(PluginHandlers, AnEscapingExceptionBecomesTheCommandsReport) {
  struct Row {
    const korva_win::ExceptionReport* report;
    const char* out;
    const char* result;
  };
  const Row rows[] = {
      {&korva_win::kIniReport, "INI: Exception at line 4242\n", "0"},
      {&korva_win::kBellReport, "korva_win: Exception near line 4242\n", "bellcode: Exception in korva_win.dll"},
      {&korva_win::kCsidlReport, "korva_win: Exception near line 4242\n",
       "get_profile_dir: Exception in korva_win.dll"},
      {&korva_win::kWinReport, "korva_win: Exception near line 4242\n", "korva_win: Exception in korva_win.dll"},
  };
  for (const auto& row : rows) {
    throwing_report = row.report;
    HandlerRun r = call(throwing_handler, {"cmd"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, row.out);
    EXPECT_EQ(r.result, row.result);
  }
}

}  // namespace
