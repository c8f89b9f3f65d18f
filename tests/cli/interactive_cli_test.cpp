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

// Waits for `prompt` and for the line editor to take the keys, then types them.
bool answer(TerminalSession& s, const std::string& prompt, const std::string& keys) {
  if (!s.expect(prompt) || !s.wait_for_raw_mode()) return false;
  s.type(keys);
  return true;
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
    // A procedure typed over three lines: the open braces ask for more.
    ASSERT_TRUE(answer(s, "% ", "proc twice {x} {\r")) << s.output();
    ASSERT_TRUE(answer(s, "> ", "  return [* $x 2]\r")) << s.output();
    ASSERT_TRUE(answer(s, "> ", "}\r")) << s.output();
    ASSERT_TRUE(answer(s, "% ", "twice 21\r")) << s.output();
    EXPECT_TRUE(s.expect("42\r\n")) << s.output();
    // An error is reported and the session goes on.
    ASSERT_TRUE(answer(s, "% ", "error oops-[+ 1 1]\r")) << s.output();
    EXPECT_TRUE(s.expect("oops-2")) << s.output();
    ASSERT_TRUE(answer(s, "% ", "twice 4\r")) << s.output();
    EXPECT_TRUE(s.expect("8\r\n")) << s.output();
    // The Up arrow brings the last line back; Enter runs it again.
    ASSERT_TRUE(answer(s, "% ", "puts hello-[+ 1 2]\r")) << s.output();
    EXPECT_TRUE(s.expect("hello-3\r\n")) << s.output();
    ASSERT_TRUE(answer(s, "% ", kUp + "\r")) << s.output();
    EXPECT_TRUE(s.expect("hello-3\r\n")) << s.output();
    ASSERT_TRUE(answer(s, "% ", "exit\r")) << s.output();
    EXPECT_EQ(s.wait_exit(), 0) << s.output();
  }
  std::string history = read_text(home.state() + "/korva/history");
  EXPECT_NE(history.find("twice"), std::string::npos) << history;
  {
    // The next session recalls the last one's lines; Ctrl-D leaves it.
    TerminalSession s(kKorva, {}, session_env(home, home.state()));
    ASSERT_TRUE(answer(s, "% ", kUp + kUp + "\r")) << s.output();  // past "exit" to the puts
    EXPECT_TRUE(s.expect("hello-3\r\n")) << s.output();
    ASSERT_TRUE(answer(s, "% ", "\x04")) << s.output();
    EXPECT_EQ(s.wait_exit(), 0) << s.output();
  }
}

// Without XDG_STATE_HOME the history goes below the home folder.
TEST(InteractiveSession, ExitStatusStartUpValuesAndTheDefaultHistory) {
  Home home("korva_repl_exit");
  TerminalSession s(kKorva, {}, session_env(home, ""));
  ASSERT_TRUE(answer(s, "% ", "puts \"cli=$tcl_cli argc=$argc\"\r")) << s.output();
  EXPECT_TRUE(s.expect("cli=1 argc=0\r\n")) << s.output();
  ASSERT_TRUE(answer(s, "% ", "exit 3\r")) << s.output();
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
  ASSERT_TRUE(answer(s, "% ", "+ 40 2\r")) << s.output();
  EXPECT_TRUE(s.expect("42\r\n")) << s.output();
  ASSERT_TRUE(answer(s, "% ", "exit\r")) << s.output();
  EXPECT_EQ(s.wait_exit(), 0) << s.output();
  EXPECT_FALSE(fs::exists(blocker + "/state"));
}

// Where libedit cannot be loaded (here a file of that name that is no
// library, found first through LD_LIBRARY_PATH) the lines are read plainly:
// the same prompts and commands, no history written.
TEST(InteractiveSession, WithoutLibeditTheLinesAreReadPlainly) {
  Home home("korva_repl_plain");
  fs::create_directories(home.path() + "/lib");
  std::ofstream(home.path() + "/lib/libedit.so.2") << "not a library\n";
  auto env = session_env(home, home.state());
  env.emplace_back("LD_LIBRARY_PATH", home.path() + "/lib");
  TerminalSession s(kKorva, {}, env);
  ASSERT_TRUE(s.expect("% ")) << s.output();
  s.type("proc f {} {\r");
  ASSERT_TRUE(s.expect("> ")) << s.output();
  s.type("return plain-[+ 1 2] }\r");
  ASSERT_TRUE(s.expect("% ")) << s.output();
  s.type("puts [f]\r");
  EXPECT_TRUE(s.expect("plain-3\r\n")) << s.output();
  ASSERT_TRUE(s.expect("% ")) << s.output();
  s.type("exit 4\r");
  EXPECT_EQ(s.wait_exit(), 4) << s.output();
  EXPECT_EQ(s.output().find("libedit"), std::string::npos) << s.output();
  EXPECT_FALSE(fs::exists(home.state() + "/korva/history"));
}

// A script never maps libedit: it is loaded for an interactive session only.
TEST(InteractiveSession, AScriptRunDoesNotLoadLibedit) {
  ProgramRun r = run_program(kKorva, {},
                             "set m [readfile /proc/self/maps]\n"
                             "puts \"[string match *libc.so* $m] [string match *libedit* $m]\"\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1 0\n");  // the maps were read, and libedit is not among them
}

// Standard input that is no terminal is still a script, run whole.
TEST(InteractiveSession, PipedInputIsAScript) {
  ProgramRun r = run_program(kKorva, {}, "proc f {} {\n  return 5\n}\nputs [f]\n+ 1 1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "5\n");  // results are not printed, no prompt
}

}  // namespace
