// korva with no arguments on a terminal: the interactive command line, driven
// through a pseudo-terminal with a private home and state folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "run_program.h"
#include "terminal_session.h"

namespace {

namespace fs = std::filesystem;

const std::string kKorva = std::string(KORVA_BIN_DIR) + "/korva";
const std::string kUp = "\x1b[A";

// A private home for one test: removed again at the end.
class Home {
 public:
  explicit Home(const std::string& name)
      : root_(fs::path(testing::TempDir()) / (name + "_" + std::to_string(getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~Home() { fs::remove_all(root_); }
  std::string path() const { return root_.string(); }
  std::string state() const { return (root_ / "state").string(); }

 private:
  fs::path root_;
};

std::vector<std::pair<std::string, std::string>> session_env(const Home& home, const std::string& state) {
  return {{"HOME", home.path()}, {"XDG_STATE_HOME", state}, {"TERM", "xterm"}, {"NO_COLOR", "1"}};
}

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(InteractiveSession, CommandsResultsErrorsHistoryAndExit) {
  Home home("korva_repl");
  {
    TerminalSession s(kKorva, {}, session_env(home, home.state()));
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.expect("% ")) << s.output();
    // A procedure typed over three lines: the open braces ask for more.
    s.type("proc twice {x} {\r");
    ASSERT_TRUE(s.expect("> ")) << s.output();
    s.type("  return [* $x 2]\r");
    ASSERT_TRUE(s.expect("> ")) << s.output();
    s.type("}\r");
    ASSERT_TRUE(s.expect("% ")) << s.output();
    s.type("twice 21\r");
    EXPECT_TRUE(s.expect("42\r\n% ")) << s.output();
    // An error is reported and the session goes on.
    s.type("error oops-[+ 1 1]\r");
    EXPECT_TRUE(s.expect("oops-2")) << s.output();
    EXPECT_TRUE(s.expect("% ")) << s.output();
    s.type("twice 4\r");
    EXPECT_TRUE(s.expect("8\r\n% ")) << s.output();
    // The Up arrow brings the last line back; Enter runs it again.
    s.type("puts hello-[+ 1 2]\r");
    EXPECT_TRUE(s.expect("hello-3\r\n% ")) << s.output();
    s.type(kUp + "\r");
    EXPECT_TRUE(s.expect("hello-3\r\n% ")) << s.output();
    s.type("exit\r");
    EXPECT_EQ(s.wait_exit(), 0) << s.output();
  }
  std::string history = read_text(home.state() + "/korva/history");
  EXPECT_NE(history.find("twice"), std::string::npos) << history;
  {
    // The next session recalls the last one's lines; Ctrl-D leaves it.
    TerminalSession s(kKorva, {}, session_env(home, home.state()));
    ASSERT_TRUE(s.expect("% ")) << s.output();
    s.type(kUp + kUp + "\r");  // past "exit" to the puts
    EXPECT_TRUE(s.expect("hello-3\r\n% ")) << s.output();
    s.type("\x04");
    EXPECT_EQ(s.wait_exit(), 0) << s.output();
  }
}

// Without XDG_STATE_HOME the history goes below the home folder.
TEST(InteractiveSession, ExitStatusStartUpValuesAndTheDefaultHistory) {
  Home home("korva_repl_exit");
  TerminalSession s(kKorva, {}, session_env(home, ""));
  ASSERT_TRUE(s.expect("% ")) << s.output();
  s.type("puts \"cli=$tcl_cli argc=$argc\"\r");
  EXPECT_TRUE(s.expect("cli=1 argc=0\r\n")) << s.output();
  s.type("exit 3\r");
  EXPECT_EQ(s.wait_exit(), 3) << s.output();
  EXPECT_NE(read_text(home.path() + "/.local/state/korva/history").find("tcl_cli"), std::string::npos);
}

// A state folder that cannot be made (below a plain file) costs the history,
// never the session.
TEST(InteractiveSession, RunsWithoutAWritableHistory) {
  Home home("korva_repl_nohist");
  std::string blocker = home.path() + "/file";
  std::ofstream(blocker) << "not a folder\n";
  TerminalSession s(kKorva, {}, session_env(home, blocker + "/state"));
  ASSERT_TRUE(s.expect("% ")) << s.output();
  s.type("+ 40 2\r");
  EXPECT_TRUE(s.expect("42\r\n% ")) << s.output();
  s.type("exit\r");
  EXPECT_EQ(s.wait_exit(), 0) << s.output();
  EXPECT_FALSE(fs::exists(blocker + "/state"));
}

// Standard input that is no terminal is still a script, run whole.
TEST(InteractiveSession, PipedInputIsAScript) {
  ProgramRun r = run_program(kKorva, {}, "proc f {} {\n  return 5\n}\nputs [f]\n+ 1 1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "5\n");  // results are not printed, no prompt
}

}  // namespace
