// trace, watch, debug, assert, dummy, and the procedure and flow commands
// beside them: goto_block, call, clear, clearprocs, result, setresult, let,
// enum, loop, floop, load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "korva_test.h"
#include "preproc/preprocess.h"

namespace fs = std::filesystem;

namespace {

using Case = ScriptCase;

void check(std::initializer_list<Case> cases) { check_scripts(cases); }

// The bare `trace` returns the traced names and `trace info` returns the same list. `trace on`
// traces everything and shows as `*`. `trace off` stops the printing but keeps the names, so the
// later bare `trace` still answers `puts`. Only execution traces exist: `trace add variable ...`
// is refused with a fixed message, and `trace add` with no names stops.
TEST(Trace, SwitchesTheEvaluatorsExecAndReturnLines) {
  check({
      {"trace", KORVA_OK, ""},
      {"trace add puts llength", KORVA_OK, "puts llength"},
      {"trace add execution puts; trace add puts; trace info", KORVA_OK, "puts"},
      {"trace add puts llength; trace remove puts", KORVA_OK, "llength"},
      {"trace on", KORVA_OK, "*"},
      {"trace add puts; trace off; trace", KORVA_OK, "puts"},
      {"trace file", KORVA_OK, "OFF"},
      {"trace add variable x write cmd", KORVA_ERROR,
       "trace: variable traces are not available in this build (only the evaluator's execution lines) at level 0 in "
       "root\r\n"},
      {"trace add", KORVA_STOP, nullptr},
      {"trace bogus", KORVA_ERROR, nullptr},
  });
  // Only commands on the trace list print, to the error stream: an `Exec` header, the command line
  // as `> '...'`, and its return as `> 'name' -> 'value'`.
  ScriptRun r = run_script("trace add llength; llength {a b}; list x; trace off; llength {c}");
  EXPECT_NE(r.err.find("Exec"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("> 'llength {a b}'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("> 'llength' -> '2'"), std::string::npos) << r.err;
  // `list x` is not on the list, so it prints nothing.
  EXPECT_EQ(r.err.find("list x"), std::string::npos) << r.err;
  // After `trace off` the last `llength` prints nothing either. It would have shown as `llength
  // c`, since the trace file below records `{c}` with its braces gone.
  EXPECT_EQ(r.err.find("llength c"), std::string::npos) << r.err;
  // Removing the last name ends tracing.
  r = run_script("trace add llength; trace remove llength; llength {a b}");
  // An empty error stream proves nothing printed once the list became empty.
  EXPECT_EQ(r.err, "");
}

// trace file on: the lines go to trace.log in the current folder, one per
// traced command, and none to the console.
TEST(Trace, ToTheTraceFile) {
  // The trace log is written to the current folder, so the run moves into a fresh folder of its
  // own.
  std::string dir = testing::TempDir() + "korva_trace_file";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path saved = fs::current_path();
  fs::current_path(dir);
  ScriptRun r = run_script("trace file on; trace add llength; llength {a b}; llength {c}; trace file off");
  // The folder is restored right after the run, before any assertion, so later tests in this
  // process start from the original folder whatever happens here.
  fs::current_path(saved);
  EXPECT_EQ(r.code, KORVA_OK) << r.err;
  // Nothing may reach the console while the trace file is on.
  EXPECT_EQ(r.err, "");
  // Binary mode keeps the `\r\n` line ends exactly as written.
  std::ifstream in(dir + "/trace.log", std::ios::binary);
  std::string log((std::istreambuf_iterator<char>(in)), {});
  // Each line ends with a comma, the quoted command and `\r\n`. The second line shows `{c}` with
  // its braces removed.
  EXPECT_NE(log.find(",\"llength {a b}\"\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(",\"llength c\"\r\n"), std::string::npos) << log;
  fs::remove_all(dir);
}

// load runs a script file here, as source does.
TEST(ProcsMore, LoadRunsAScriptFile) {
  std::string path = testing::TempDir() + "korva_load_test.kv";
  // The file both sets a variable and defines a proc, to show that load runs it in the caller's
  // scope rather than a separate one.
  std::ofstream(path) << "set loaded 42\nproc from_file {} {return yes}\n";
  // The braces keep the temporary path as one word even if it holds spaces.
  ScriptRun r = run_script("load {" + path + "}; list $loaded [from_file]");
  EXPECT_EQ(r.code, KORVA_OK) << r.err;
  EXPECT_EQ(r.result, "42 yes");
  // A missing file gives an error code.
  EXPECT_EQ(run_script("load /nonexistent/korva.kv").code, KORVA_ERROR);
  fs::remove(path);
}

TEST(Watch, KeepsTheSingleStepPromptsList) {
  // `watch add` merges names without duplicates: `a b` then `b c` gives `a b c`. `watch off` still
  // returns the list it keeps.
  check({
      {"watch", KORVA_OK, ""},
      {"watch add a b; watch add b c", KORVA_OK, "a b c"},
      {"watch add a b; watch remove a", KORVA_OK, "b"},
      {"watch add a b; watch clear; watch", KORVA_OK, ""},
      {"watch add a; watch off", KORVA_OK, "a"},
  });
  // This reads the interpreter record directly. Adding names turns watching on, and removing one
  // of two leaves a count of 1.
  TestInterp t;
  t.eval("watch add a b; watch remove b");
  EXPECT_EQ(t.get()->watch_enabled, 1);
  EXPECT_EQ(t.get()->watch_count, 1);
  // `watch off` clears only the flag; the names stay, as the cases above show.
  t.eval("watch off");
  EXPECT_EQ(t.get()->watch_enabled, 0);
}

TEST(Debug, DebugOutputPrintsReportsWithEchoOff) {
  // The on and off words are matched regardless of case (`ON`), and any other word is an error
  // naming it.
  check({
      {"debug", KORVA_OK, "OFF"},
      {"debug on", KORVA_OK, "ON"},
      {"debug ON; debug off; debug", KORVA_OK, "OFF"},
      {"debug maybe", KORVA_ERROR, "debug: Expected on or off, got 'maybe' at level 0 in root\r\n"},
  });
  // Numbered reports print their text with debug output on, even with echo off.
  EXPECT_EQ(run_script("option echo off; struct p {x 4}; catch {unset p.x}").err, "");
  // With debug on, the same report text reaches the error stream.
  EXPECT_NE(run_script("option echo off; debug on; struct p {x 4}; catch {unset p.x}").err.find("Can't unset a struct member"),
            std::string::npos);
}

TEST(Assert, FailsOnAFalseConditionUnlessNdebug) {
  check({
      {"assert {== 1 1}", KORVA_OK, ""},
      {"assert {== 1 2}", KORVA_ERROR, "assert: Assertion failed: '== 1 2' at level 0 in root\r\n"},
      {"assert {== 1 2} {one is not two}", KORVA_ERROR, "assert: one is not two at level 0 in root\r\n"},
      {"option expression on; assert {1 + 1 == 2}", KORVA_OK, ""},
      {"catch {assert {== 1 2}}", KORVA_OK, "1"},
      {"dummy a b c", KORVA_OK, ""},
  });
  TestInterp t;  // made first: making an interpreter here resets the process record
  // The flag lives on the process-wide preprocessor record, so with assertions off a false
  // `assert` returns OK.
  korvaPreprocessor().assertions_enabled = false;
  EXPECT_EQ(t.eval("assert {== 1 2}").code, KORVA_OK);
  // The flag is put back after a non-fatal `EXPECT`, so it is restored even when the check fails.
  // Later tests in this process rely on assertions being on.
  korvaPreprocessor().assertions_enabled = true;
}

TEST(GotoBlock, JumpsToLabelsOfTheBlock) {
  // Labels are words ending in `:` at the start of a statement, and `goto` accepts the name with
  // or without the colon. A label the block lacks comes back as `KORVA_GOTO` with the name as the
  // result, so an outer block or the caller of a proc can catch it. Duplicate labels are an error.
  // Text inside a comment is not a label. Errors pass through unchanged.
  check({
      {"set n 0; goto_block {\n again:\n incr n\n if {< $n 3} {goto again}\n}; set n", KORVA_OK, "3"},
      {"goto_block {set x 1; goto end; set x 2; end:}; set x", KORVA_OK, "1"},
      {"goto_block {set n 0; top: incr n; if {< $n 4} {goto top}}; set n", KORVA_OK, "4"},
      {"goto_block {set x 1; goto end:; set x 2\nend:\n}; set x", KORVA_OK, "1"},
      {"goto_block {goto b; a: set r a; goto z; b: set r b; goto a; z:}; set r", KORVA_OK, "a"},
      // A label the block does not have goes on outwards.
      {"goto_block {goto nowhere}", KORVA_GOTO, "nowhere"},
      {"goto_block {goto_block {goto out; set r inner}; set r skipped; out: set r outer}; set r", KORVA_OK, "outer"},
      {"proc f {} {goto lbl}; goto_block {f; set r no; lbl: set r yes}; set r", KORVA_OK, "yes"},
      {"goto_block {a: set x 1; a: set x 2}", KORVA_ERROR,
       "goto_block: Label 'a' appears twice at level 0 in root\r\n"},
      {"goto_block {set x 5}", KORVA_OK, "5"},
      {"goto_block {}", KORVA_OK, ""},
      {"goto_block {# a comment with end:\nset x 1}", KORVA_OK, "1"},
      {"goto_block {error boom; end:}", KORVA_ERROR, "boom"},
  });
}

TEST(ProcsMore, CallingAndClearing) {
  // `call` passes its words on unchanged, so `{x y}` stays one argument. `clearprocs` returns how
  // many procs it removed. Inside a running proc `a`, that proc is still a command afterwards
  // while `b` is gone. `clear` counts the variables it removed, 2 here with the const left out.
  // `let` takes its `=` or not. `enum` counts from 0 or from a given start: `{C 10}` sets 10 and
  // `D` continues at 11. `enum {X Y} 5` gives X 5 and Y 6 and returns 7, the next value. Enum
  // names refuse `set` and a second `enum`.
  check({
      {"call + 1 2", KORVA_OK, "3"},
      {"proc f {a b} {return $a-$b}; call f {x y} z", KORVA_OK, "x y-z"},
      {"call nosuch", KORVA_ERROR, "call: Command 'nosuch' not found at level 0 in root\r\n"},
      {"call set", KORVA_STOP, nullptr},
      {"call call call + 1 2", KORVA_OK, "3"},
      {"call call", KORVA_STOP, nullptr},
      {"proc a {} {}; proc b {} {}; clearprocs", KORVA_OK, "2"},
      {"proc a {} {clearprocs}; proc b {} {}; a; list [is_command a] [is_command b]", KORVA_OK, "1 0"},
      {"proc f {} {set a 1; set b 2; const c 3; clear}; f", KORVA_OK, "2"},
      {"proc f {} {set a 1; struct p {x 4}; clear; info vars}; f", KORVA_OK, ""},
      {"set n [info cmdcount]; + 1 2; result", KORVA_OK, "3"},
      {"setresult hello", KORVA_OK, "hello"},
      {"let x = 1 + 2 * 3; set x", KORVA_OK, "7"},
      {"let x 2 * (3 + 4)", KORVA_OK, "14"},
      {"let x =", KORVA_ERROR, nullptr},
      {"enum {A B {C 10} D}; list $A $B $C $D", KORVA_OK, "0 1 10 11"},
      {"enum {X Y} 5", KORVA_OK, "7"},
      {"enum {A}; enum {A}", KORVA_ERROR, nullptr},
      {"enum {{A x}}", KORVA_ERROR, "enum: Invalid value 'x' for 'A' at level 0 in root\r\n"},
      {"enum {A}; set A 3", KORVA_ERROR, nullptr},
  });
}

TEST(ProcsMore, ALongChainOfCallsDoesNotNest) {
  // 200000 `call` words wrapped around `+ 1 2`. Each one only forwards to the next, and the run
  // must still finish with 3 instead of failing on depth.
  std::string script;
  for (int k = 0; k < 200000; ++k) script += "call ";
  script += "+ 1 2";
  ScriptRun r = run_script(script);
  EXPECT_EQ(r.code, KORVA_OK);
  EXPECT_EQ(r.result, "3");
}

// An empty body still spends from the command budget: no unbounded loop.
TEST(ProcsMore, LoopsSpendTheCommandBudget) {
  TestInterp t;
  // A budget of 1000 commands runs out long before the loop reaches the largest 64-bit bound, so
  // the run ends in an error.
  t.get()->command_budget = 1000;
  ScriptRun r = t.eval("loop i 0 9223372036854775807 {}");
  EXPECT_EQ(r.code, KORVA_ERROR);
  // The budget is reset first because the first loop spent all of it.
  t.get()->command_budget = 1000;
  EXPECT_EQ(t.eval("floop x 0 1000000000000 1.0 {}").code, KORVA_ERROR);
}

TEST(ProcsMore, CountingLoops) {
  // One bound counts from 0 up to, but not including, that bound. Two bounds give start and end. A
  // negative step counts down and stops before the end: 10, 7, 4, 1. An empty range never runs the
  // body, so `error never` is not raised. Starting at 9223372036854775806 with step 5, the next
  // value would pass the 64-bit limit, so the loop runs once and ends instead of wrapping. `floop`
  // also excludes its end: 0 to 1 by 0.25 gives 4 values, printed with 15 decimals.
  check({
      {"set s {}; loop i 5 {lappend s $i}; set s", KORVA_OK, "0 1 2 3 4"},
      {"set s {}; loop i 2 5 {lappend s $i}; set s", KORVA_OK, "2 3 4"},
      {"set s {}; loop i 10 0 -3 {lappend s $i}; set s", KORVA_OK, "10 7 4 1"},
      {"set s {}; loop i 0 10 {if {== $i 3} {break}; lappend s $i}; set s", KORVA_OK, "0 1 2"},
      {"set s {}; loop i 0 4 {if {== $i 1} {continue}; lappend s $i}; set s", KORVA_OK, "0 2 3"},
      {"loop i 5 0 {error never}", KORVA_OK, ""},
      {"loop i 0 5 0 {}", KORVA_ERROR, "loop: The step may not be 0 at level 0 in root\r\n"},
      {"loop i x {}", KORVA_ERROR, "loop: Expected an integer, got 'x' at level 0 in root\r\n"},
      {"loop i 0 3 {error boom}", KORVA_ERROR, "boom"},
      {"set s {}; loop i 9223372036854775806 9223372036854775807 5 {lappend s $i}; set s", KORVA_OK,
       "9223372036854775806"},
      {"set s {}; floop x 0 1 0.25 {lappend s $x}; llength $s", KORVA_OK, "4"},
      {"set s {}; floop x 0 1 0.5 {lappend s $x}; set s", KORVA_OK, "0.000000000000000 0.500000000000000"},
      {"set s {}; floop x 1 0 -0.5 {lappend s $x}; llength $s", KORVA_OK, "2"},
      {"floop x 0 1 0 {}", KORVA_ERROR, nullptr},
      {"floop x 0 abc {}", KORVA_ERROR, "floop: Expected a number, got 'abc' at level 0 in root\r\n"},
  });
}

TEST(ProcsMore, NamesWithoutAMeaningYetFailPlainly) {
  for (const char* name : {"chain", "cli", "interp", "util", "walk", "on", "explain", "is_active", "logo", "box",
                           ".", "?", "@"}) {
    // Each reserved name fails the same way whatever its arguments, with the message as the
    // result.
    ScriptRun r = run_script(std::string(name) + " x");
    EXPECT_EQ(r.code, KORVA_ERROR) << name;
    EXPECT_EQ(r.result, std::string(name) + ": not available in this build at level 0 in root\r\n");
  }
}

}  // namespace
