// The system commands: the environment, ids and names, disks and memory,
// and the programs a script starts (shell, spawn, pipe).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "commands/builtins.h"
#include "korva_test.h"

namespace fs = std::filesystem;

namespace {

// Starts from an unset variable, so the first getenv answers empty whatever the machine had set.
TEST(SystemCommands, EnvironmentIsReadAndWritten) {
  ::unsetenv("KORVA_TEST_SETENV");
  check_scripts({
      {"getenv KORVA_TEST_SETENV", KORVA_OK, ""},
      {"getenv KORVA_TEST_SETENV fallback", KORVA_OK, "fallback"},
      {"setenv KORVA_TEST_SETENV {a b}", KORVA_OK, "a b"},
      {"getenv KORVA_TEST_SETENV fallback", KORVA_OK, "a b"},
      {"setenv KORVA_TEST_SETENV {a b}; set env(KORVA_TEST_SETENV)", KORVA_OK, "a b"},
      // Programs the script starts see the change.
      {"setenv KORVA_TEST_SETENV seen; pipe {echo $KORVA_TEST_SETENV}", KORVA_OK, "seen"},
      {"setenv KORVA_TEST_SETENV; getenv KORVA_TEST_SETENV gone", KORVA_OK, "gone"},
      {"setenv KORVA_TEST_SETENV x; setenv KORVA_TEST_SETENV; catch {set env(KORVA_TEST_SETENV)}", KORVA_OK, "1"},
      {"setenv a=b c", KORVA_ERROR, "setenv: Invalid variable name 'a=b' at level 0 in root\r\n"},
      {"setenv {} c", KORVA_ERROR, nullptr},
  });
  // setenv writes the process environment, and the cases end with the variable removed, so the C
  // library no longer sees it either.
  EXPECT_EQ(std::getenv("KORVA_TEST_SETENV"), nullptr);
  // With no name, getenv answers a list that must hold the name just set.
  EXPECT_NE(run_script("setenv KORVA_TEST_SETENV v; lsearch [getenv] KORVA_TEST_SETENV").result, "-1");
  ::unsetenv("KORVA_TEST_SETENV");
}

TEST(SystemCommands, ProcessAndMachine) {
  // The script runs inside this test process, so pid must equal getpid().
  EXPECT_EQ(run_script("pid").result, std::to_string(getpid()));
  EXPECT_EQ(run_script("> [tid] 0").result, "1");
  char host[256] = {};
  // Reading one byte less than the buffer leaves the zeroed last byte as the terminator, even when
  // the name is cut short.
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(run_script("hostname").result, host);
  EXPECT_FALSE(run_script("username").result.empty());
  // Both is_admin and is_elevated follow whether the effective user id is 0.
  EXPECT_EQ(run_script("is_admin").result, geteuid() == 0 ? "1" : "0");
  EXPECT_EQ(run_script("is_elevated").result, geteuid() == 0 ? "1" : "0");
  // A stream from open started no program, so pid answers empty for it. A number that names no
  // open stream is an error.
  check_scripts({
      {"> [mem_used] 100000", KORVA_OK, "1"},
      {"set h [open /dev/null r]; pid $h", KORVA_OK, ""},
      {"pid 12345", KORVA_ERROR, "pid: Invalid stream handle '12345' at level 0 in root\r\n"},
      {"> [sysfree] 0", KORVA_OK, "1"},
      {"elevate", KORVA_ERROR, "elevate: not available in this build at level 0 in root\r\n"},
      {"getsid", KORVA_ERROR, "getsid: not available in this build at level 0 in root\r\n"},
  });
}

// diskstat answers name and value pairs, so index 6 is the fourth name, used. The checks tie used
// to total minus free.
TEST(SystemCommands, Disks) {
  check_scripts({
      {"> [diskfree] 0", KORVA_OK, "1"},
      {"array set d [diskstat /]; <= $d(available) $d(free)", KORVA_OK, "1"},
      {"array set d [diskstat /]; == $d(used) [- $d(total) $d(free)]", KORVA_OK, "1"},
      {"lindex [diskstat] 6", KORVA_OK, "used"},
      {"disktype /proc", KORVA_OK, "proc"},
      {"diskfree /no/such/folder", KORVA_ERROR,
       "diskfree: Cannot examine '/no/such/folder': No such file or directory at level 0 in root\r\n"},
      {"disktype /no/such/folder", KORVA_ERROR, nullptr},
  });
  // With no path, disktype still answers a non-empty type name.
  EXPECT_FALSE(run_script("disktype").result.empty());
}

// shell answers the exit status, while pipe answers the output with one trailing line end removed
// and ignores the status. A zero byte in the output is an error.
TEST(SystemCommands, ShellAndPipe) {
  check_scripts({
      {"shell exit 3", KORVA_OK, "3"},
      {"shell true", KORVA_OK, "0"},
      {"pipe echo hello", KORVA_OK, "hello"},
      {"pipe printf {'a\\\\nb\\\\n'}", KORVA_OK, "a\nb"},  // one trailing line end goes
      {"pipe {echo x; exit 2}", KORVA_OK, "x"},          // the status does not matter
      {"pipe true", KORVA_OK, ""},
      {"pipe head -c 3 /dev/zero", KORVA_ERROR, "pipe: Output holds a zero byte (binary data) at level 0 in root\r\n"},
  });
  // Output past the longest value stops the program instead of filling memory.
  TestInterp t;
  // yes never ends, so a small limit of 1000 bytes lets the test reach the stop quickly.
  t.get()->max_value_bytes = 1000;
  ScriptRun r = t.eval("pipe yes");
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_EQ(r.result, "pipe: Output longer than 1000 bytes; the command was stopped at level 0 in root\r\n");
}

TEST(SystemCommands, SpawnAnswersThePidAndDoesNotWait) {
  // The pid in the name keeps parallel runs apart. Removing the file first stops a leftover from
  // ending the wait below.
  std::string file = testing::TempDir() + "korva_spawn_" + std::to_string(getpid());
  fs::remove(file);
  auto start = std::chrono::steady_clock::now();
  // The program writes its own pid after a pause: spawn must be back long before.
  ScriptRun r = run_script("spawn sh -c {sleep 1; echo $$ > " + file + "}");
  auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(r.code, KORVA_OK) << r.result;
  // The child sleeps a second before writing, so returning within 900 ms shows spawn did not wait
  // for it.
  EXPECT_LT(took, std::chrono::milliseconds(900));
  std::string written;
  // Polls at most 100 times, 100 ms apart (about 10 s), until the file holds a line.
  for (int k = 0; k < 100 && written.empty(); ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream in(file);
    std::getline(in, written);
  }
  // The pid the shell wrote with $$ must equal the one spawn answered.
  EXPECT_EQ(written, r.result);
  fs::remove(file);
  check_scripts({
      {"spawn korva_no_such_program_here", KORVA_ERROR,
       "spawn: Failed to start 'korva_no_such_program_here': No such file or directory at level 0 in root\r\n"},
      {"spawn /etc/hostname", KORVA_ERROR, nullptr},  // no program file: exec refuses it
  });
}

// Registering with KORVA_BUILTINS_SANDBOX leaves out the commands that reach the environment,
// processes, disks, files and the terminal, but keeps the memory and text ones.
TEST(SystemCommands, LeftOutOfASandbox) {
  interp i;
  korvaInitInterp(&i);
  korvaRegisterBuiltins(&i, KORVA_BUILTINS_SANDBOX);
  for (const char* name : {"getenv", "setenv", "pid", "hostname", "diskfree", "shell", "spawn", "pipe", "readfile",
                           "writefile", "glob", "copyfile", "cls", "getkey", "input"})
    EXPECT_EQ(korvaGetCommand(&i, name), nullptr) << name;
  for (const char* name : {"malloc", "free", "setb", "ofaddress", "echo", "normal_path"})
    EXPECT_NE(korvaGetCommand(&i, name), nullptr) << name;
  korvaFreeInterp(&i);
  // Resets the shared korvaOptions to a default-constructed set before the next test.
  korvaOptions = korvaOptionSet{};
}

}  // namespace
