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

namespace {

std::string temp_script(const std::string& text) {
  std::string path = testing::TempDir() + "korva_cli_script.kv";
  std::ofstream(path) << text;
  return path;
}

TEST(KorvaCli, ExitStatuses) {
  EXPECT_EQ(korva({"-c", "set a 1"}).status, 0);
  ProgramRun r = korva({"-c", "puts $nosuch"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "(1) eval: No variable 'nosuch' at level 0 in root near term:\n' puts $nosuch'\n");
  EXPECT_EQ(korva({"-c", "error boom"}).status, 1);
  EXPECT_EQ(korva({"-c", "set a b c"}).status, 1);  // the wrong-arguments stop
  EXPECT_EQ(korva({"-c", "catch {error boom} v; puts $v"}).out, "boom\n");
}

TEST(KorvaCli, ScriptFilesArgumentsAndStandardInput) {
  std::string path = temp_script("puts \"$argc $argv0 $argv(0) $argv(1) $argv(2)\"\n");
  ProgramRun r = korva({path, "one", "two words"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "3 " + path + " " + path + " one two words\n");
  EXPECT_EQ(korva({"-c", "puts $argv(1)", "x"}).out, "x\n");
  EXPECT_EQ(korva({"-c", "puts $argv0"}).out, "-c\n");
  EXPECT_EQ(korva({}, "puts from-stdin\n").out, "from-stdin\n");
}

TEST(KorvaCli, HelpAndVersion) {
  for (const char* word : {"-h", "--help"}) {
    ProgramRun r = korva({word});
    EXPECT_EQ(r.status, 0) << word;
    EXPECT_EQ(r.out.rfind("usage: korva [-E] [FILE | -c TEXT] [ARG ...]\n", 0), 0u) << word << ": " << r.out;
    EXPECT_NE(r.out.find("--version"), std::string::npos) << word;
    EXPECT_EQ(r.err, "") << word;
  }
  ProgramRun r = korva({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("korva 1.27 (built ", 0), 0u) << r.out;
  EXPECT_EQ(r.err, "");
  // After the script, the same words are the script's own arguments.
  EXPECT_EQ(korva({"-c", "puts $argv(1)", "--help"}).out, "--help\n");
  // A wrong command line still shows the usage, on standard error.
  r = korva({"-c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("usage: korva", 0), 0u) << r.err;
}

TEST(KorvaCli, UnreadableScript) {
  ProgramRun r = korva({"/nonexistent/script.kv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "korva: cannot read '/nonexistent/script.kv': No such file or directory\n");
  r = korva({testing::TempDir()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("korva: cannot read"), std::string::npos);
}

TEST(KorvaCli, OutputOrderAcrossStreamsAndHugeInput) {
  // Standard output is buffered but flushed before standard error is written.
  ProgramRun r = korva({"-c", "puts a; puts stderr b; puts c"});
  EXPECT_EQ(r.out, "a\nc\n");
  EXPECT_EQ(r.err, "b\n");
  std::string big;
  for (int k = 0; k < 20000; ++k) big += "set v" + std::to_string(k % 50) + " [set x " + std::to_string(k) + "]\n";
  big += "puts $v49\n";
  EXPECT_EQ(korva({}, big).out, "19999\n");
  EXPECT_EQ(korva({"-c", std::string(12000, '[')}).status, 1);
}

}  // namespace

namespace {

TEST(KorvaCli, SingleStepPromptReadsKeys) {
  // n runs the next command, q abandons the script with the stop code.
  ProgramRun r = korva({"-c", "option breakpoint on; halt; puts a; puts b; puts c"}, "nq");
  EXPECT_EQ(r.out, "a\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("(4): Next [puts]  Info Next Trace Resume Vars Watch(OFF) Quit "), std::string::npos) << r.err;
  // r resumes: the rest runs without prompting; halt does nothing without breakpoints.
  EXPECT_EQ(korva({"-c", "option breakpoint on; halt; puts a; puts b"}, "r").out, "a\nb\n");
  EXPECT_EQ(korva({"-c", "halt; puts a"}).out, "a\n");
  // v lists the variables of the frame the prompt stopped in, then prompts again.
  r = korva({"-c", "option breakpoint on; proc f {} {set z 1; halt; puts a}; f"}, "vq");
  EXPECT_NE(r.err.find("Quit \nz auto\n(6): Next [puts]"), std::string::npos) << r.err;
}

}  // namespace
