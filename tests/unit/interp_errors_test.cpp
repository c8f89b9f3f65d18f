// Error reports, catch, try, error and on_error.
#include <gtest/gtest.h>

#include "korva_test.h"

namespace {

// catch returns the code of its script: 1 for an error, 0 for success, 7 for "error msg info 7".
// Its variable gets the message or the result. "error m i 1 l" also sets ::errorInfo to i and
// ::errorLine to l.
TEST(Errors, CatchTryError) {
  struct Case {
    const char* script;
    const char* result;
  };
  const Case cases[] = {
      {"catch {error boom} v", "1"},
      {"catch {error boom} v; set v", "boom"},
      {"catch {error boom} v; set ::errorMsg", "boom"},
      {"catch {set x 1} v", "0"},
      {"catch {set x 1} v; set v", "1"},
      {"catch {set nosuch} v -quiet; set v", "set: Variable 'nosuch' not found at level 0 in root\r\n"},
      {"try {error x} catch {set y 2}", "2"},
      {"set y 0; try {set y 1} catch {set y 2}; set y", "1"},
      {"error msg info 0", "msg"},
      {"catch {error msg info 7}", "7"},
      {"catch {error m i 1 l}; set ::errorLine", "l"},
      {"catch {error m i 1 l}; set ::errorInfo", "i"},
  };
  // Each case must leave the error stream empty: caught errors print no report.
  for (const auto& c : cases) {
    ScriptRun r = run_script(c.script);
    EXPECT_EQ(r.result, c.result) << c.script;
    EXPECT_EQ(r.err, "") << c.script;
  }
  ScriptRun r = run_script("error msg info 0");
  EXPECT_EQ(r.code, KORVA_OK);
  // A try without a handler body ends with KORVA_STOP. A word other than catch gives the syntax
  // message.
  r = run_script("try {set y 1} catch");
  EXPECT_EQ(r.code, KORVA_STOP);
  r = run_script("try {set y 1} oops {set y 2}");
  EXPECT_EQ(r.err, "try: Error: Syntax is: try {code} catch {code} at level 0 in root \n");
}

// Messages whose text already says where they happened end there: the
// report adds no second " at level N in NAME".
TEST(Errors, MessagesThatNameTheirOwnPlaceGetNoSecondOne) {
  struct Case {
    const char* script;  // defines and calls f, which fails
    const char* message;
  };
  const Case cases[] = {
      {"proc f {} {upvar @5 x y}", "upvar: Variable 'x' not found at uplevel 5 in f\r\n"},
      {"proc g {} {upvar @7 x y}; proc f {} {g}", "upvar: Variable 'x' not found at uplevel 7 in g\r\n"},
      {"proc g {} {upvar 1 ::x y}; proc f {} {g}",
       "upvar: Conflict between requested level 1 and global var prefix '::x' at level 2 in g\r\n"},
      {"proc f {} {f}", "Stack overflow in proc 'f' at level 1000 (check recursion) in f\r\n"},
      {"proc f {} {switch a default {} b {}}", "switch: default statement must appear last at level 1 in f\n"},
      {"proc f {} {array set z {1 2}; lappend z q}",
       "lappend: Can't lappend to existing var type in z at level 1 in f\r\n"},
      {"option autoexec off; proc f {} {nosuchcmd}",
       "eval: Command, proc or sub 'nosuchcmd' was not found at level 1 in f (autoexec is OFF)\r\n"},
  };
  // Appending "; catch f m; set m" makes the script's result the message that catch recorded.
  for (const Case& c : cases) {
    ScriptRun r = run_script(std::string(c.script) + "; catch f m; set m");
    EXPECT_EQ(r.result, c.message) << c.script;
  }
}

TEST(Errors, QuietCatchPrintsNothingButRecords) {
  TestInterp t;
  ScriptRun r = t.eval("catch {set nosuch} v -quiet");
  EXPECT_EQ(r.err, "");
  // With no variable name, catch reads -quiet as the name of the variable to fill, so "set -quiet"
  // gives the message.
  EXPECT_EQ(t.eval("catch {set nosuch} -quiet; set -quiet").result,
            "set: Variable 'nosuch' not found at level 0 in root\r\n");
  // The suppression never outlives the catch.
  EXPECT_NE(t.eval("catch {set a 1} v -quiet; set nosuch").err, "");
}

// Tests that echo off silences the report while ::errorMsg still holds its full text.
TEST(Errors, EchoOffRecordsWithoutPrinting) {
  TestInterp t;
  t.eval("option echo off");
  ScriptRun r = t.eval("set nosuch");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(t.eval("set ::errorMsg").result, "set: Variable 'nosuch' not found at level 0 in root\r\n");
}

// The handler lambda captures nothing, so it counts through this global. The test resets it
// because the global lives across tests.
int g_on_error_calls = 0;

TEST(Errors, OnErrorTakesOverEveryReport) {
  TestInterp t;
  g_on_error_calls = 0;
  // Registering on_error takes over the report: nothing is printed, but catch still records the
  // message.
  korvaRegisterCommand(t.get(), "on_error", [](interp* i, int, char**, void*) {
    ++g_on_error_calls;
    korvaEval(i, "set nosuch_inside");  // a report while on_error runs is dropped
    return int(KORVA_OK);
  }, nullptr, 0);
  ScriptRun r = t.eval("catch {set nosuch} v; set v");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(g_on_error_calls, 1);
  EXPECT_EQ(r.result, "set: Variable 'nosuch' not found at level 0 in root\r\n");
}

// Tests that stacktrace on prints the innermost command after "At:" and each enclosing one after
// "In:", then a blank line.
TEST(Errors, StackTracePrintsTheCommandsRunning) {
  TestInterp t;
  t.eval("option stacktrace on");
  ScriptRun r = t.eval("catch {set nosuch}");
  EXPECT_EQ(r.err,
            "Error: set: Variable 'nosuch' not found at level 0 in root \n"
            "   At: set {nosuch}\n"
            "   In: catch {set nosuch}\n\n");
}

// A wrong count of words stops with KORVA_STOP and prints each word with its index. It sets
// ::errorCode to 6 and ::errorMsg to a short text.
TEST(Errors, WrongArgumentsReport) {
  TestInterp t;
  ScriptRun r = t.eval("set a b c");
  EXPECT_EQ(r.code, KORVA_STOP);
  EXPECT_EQ(r.err,
            "Wrong number of args (4) for 'set' in root\n\nArg\tValue\n0:\tset\n1:\ta\n2:\tb\n3:\tc\n"
            "\nArguments may need enclosing [] {} or \"\". Try: help set\n");
  EXPECT_EQ(t.eval("set ::errorCode").result, "6");
  EXPECT_EQ(t.eval("set ::errorMsg").result, "Wrong number of arguments");
  // A last word /? or --help shows the command's help instead.
  r = t.eval("set a b /?");
  EXPECT_EQ(r.code, KORVA_OK);
  EXPECT_EQ(r.out, "set name ?value? -- read a variable, or assign it\n");
  // The help flag matches regardless of case: --HELP prints the same help as /?.
  EXPECT_EQ(t.eval("set a b --HELP").out, r.out);
}

}  // namespace
