// vars (the variables of the current frame), run (a program without a shell) and source.
#include <gtest/gtest.h>

#include "korva_test.h"

namespace {

TEST(VarsCommand, TheCurrentFrameWithTypes) {
  struct Case {
    const char* script;
    const char* result;
  };
  const Case cases[] = {
      {"proc f {} {vars}; f", ""},
      {"proc f {a} {set b 1; array set c {k v}; vars}; f x", "a auto b auto c array"},
      {"proc f {} {set ab 1; set b 2; set abc 3; vars a*}; f", "ab auto abc auto"},
      // A link shows what it stands for.
      {"array set g {k v}; proc f {} {global g; vars}; f", "g array"},
      {"proc f {} {set x 1; unset x; set x 2; vars}; f", "x auto"},
      {"proc f {} {set {a b} 1; vars}; f", "{a b} auto"},
  };
  for (const auto& c : cases) EXPECT_EQ(run_script(c.script).result, c.result) << c.script;
  // The global frame holds the start-up variables.
  std::string globals = run_script("vars argc").result;
  EXPECT_EQ(globals, "argc auto");
}

TEST(Run, StartsAProgramWithoutAShell) {
  EXPECT_EQ(run_script("run true").result, "0");
  EXPECT_EQ(run_script("run /bin/sh -c {exit 3}").result, "3");
  // The words reach the program as they are: no shell splits or expands them.
  EXPECT_EQ(run_script("run test {a b} = {a b}").result, "0");
  EXPECT_EQ(run_script("run test {$HOME} = {$HOME}").result, "0");
  ScriptRun r = run_script("run /nonexistent/program");
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_EQ(r.err, "run: Failed to start '/nonexistent/program': No such file or directory at level 0 in root \n");
  EXPECT_EQ(run_script("run").code, KORVA_STOP);
}

}  // namespace

namespace {

TEST(Source, RunsAFileThroughThePipeline) {
  std::string path = testing::TempDir() + "korva_source_test.kv";
  {
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("#define GREETING hello\nset sourced GREETING\nset n 0x10\nreturn done\nset never 1\n", f);
    std::fclose(f);
  }
  TestInterp t;
  ScriptRun r = t.eval("source " + path);
  EXPECT_EQ(r.code, KORVA_OK) << r.err;
  EXPECT_EQ(t.eval("set sourced").result, "hello");
  EXPECT_EQ(t.eval("set n").result, "16");
  EXPECT_EQ(t.eval("catch {set never}").result, "1");
  std::remove(path.c_str());
  r = t.eval("source /nonexistent/file.kv");
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_EQ(r.err, "source: Can't read '/nonexistent/file.kv': No such file or directory at level 0 in root \n");
}

}  // namespace
