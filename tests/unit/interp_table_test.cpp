// The command table and the commands that query or change it; the options.
#include <gtest/gtest.h>

#include "korva_test.h"

namespace {

// The two handlers differ only in their result text, so a test can tell which one a name is bound
// to.
int first_handler(interp* i, int, char**, void*) { return korvaSetResult(i, "first"), KORVA_OK; }
int second_handler(interp* i, int, char**, void*) { return korvaSetResult(i, "second"), KORVA_OK; }

TEST(CommandTable, LookupFindsEveryNameIncludingTheEnds) {
  TestInterp t;
  interp* i = t.get();
  // More than three entries lets the loop reach the first, the last and some in between, so an
  // off-by-one at either end of the search shows.
  ASSERT_GT(i->commands.size(), 3u);
  for (const auto& c : i->commands) {
    // Compares addresses, so the lookup must return the element inside the table itself. The "::"
    // prefixed form must reach that same element.
    EXPECT_EQ(korvaGetCommand(i, c.name.c_str()), &c) << c.name;
    EXPECT_EQ(korvaGetCommand(i, ("::" + c.name).c_str()), &c) << c.name;
  }
  EXPECT_EQ(korvaGetCommand(i, "zzzz-not-there"), nullptr);
  EXPECT_EQ(korvaGetCommand(i, ""), nullptr);
  // An empty or null name finds nothing rather than failing.
  EXPECT_EQ(korvaGetCommand(i, nullptr), nullptr);
}

TEST(CommandTable, SmallTablesAndDuplicates) {
  // A bare interp, with no test wrapper, starts with an empty table, so "a" is absent. Registering
  // "b" and then "a" inserts ahead of an existing name.
  interp i;
  korvaInitInterp(&i);
  EXPECT_EQ(korvaGetCommand(&i, "a"), nullptr);
  EXPECT_EQ(korvaRegisterCommand(&i, "b", first_handler, nullptr, 0), KORVA_OK);
  EXPECT_EQ(korvaRegisterCommand(&i, "a", first_handler, nullptr, 0), KORVA_OK);
  EXPECT_EQ(korvaGetCommand(&i, "c"), nullptr);
  // A duplicate name gives KORVA_DEFINED and keeps the first handler, as the next line checks.
  EXPECT_EQ(korvaRegisterCommand(&i, "b", second_handler, nullptr, 0), KORVA_DEFINED);
  EXPECT_EQ(korvaGetCommand(&i, "b")->handler, first_handler);
  EXPECT_EQ(korvaRegisterCommand(&i, nullptr, first_handler, nullptr, 0), KORVA_ERROR);
  // Two entries: neither the refused duplicate nor the null name added anything.
  EXPECT_EQ(i.command_count, 2);
  korvaFreeInterp(&i);
  // Freeing the interp also clears the process-wide interp pointer.
  EXPECT_EQ(_pglobal_interp, nullptr);
}

// Sets as result the privdata pointer given at registration, read as C text.
int privdata_handler(interp* i, int, char**, void* privdata) {
  return korvaSetResult(i, static_cast<const char*>(privdata)), KORVA_OK;
}

TEST(CommandTable, RegisterUnregisterRenameThroughTheApi) {
  interp i;
  korvaInitInterp(&i);
  static char data[] = "mine";
  // Registered as "::probe", then found by the plain name "probe", with word limits 2 and 3 and
  // privdata pointing at data.
  CommandDef def{"::probe", privdata_handler, 2, 3, "probe a ?b?", 0, data};
  ASSERT_EQ(korvaRegisterCommandDef(&i, def), KORVA_OK);
  Command* c = korvaGetCommand(&i, "probe");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->privdata, data);
  EXPECT_EQ(c->min_words, 2);
  EXPECT_EQ(c->max_words, 3);
  EXPECT_EQ(korvaRegisterCommandDef(&i, def), KORVA_DEFINED);
  ASSERT_EQ(korvaRegisterCommand(&i, "zeta", first_handler, nullptr, 0), KORVA_OK);
  // Renaming onto an existing name gives KORVA_DEFINED, and renaming a missing command gives
  // KORVA_ERROR. Neither changes the table, so "probe" can still be renamed next.
  EXPECT_EQ(korvaRenameCommand(&i, "probe", "zeta"), KORVA_DEFINED);
  EXPECT_EQ(korvaRenameCommand(&i, "nosuch", "x"), KORVA_ERROR);
  ASSERT_EQ(korvaRenameCommand(&i, "probe", "alpha"), KORVA_OK);
  EXPECT_EQ(korvaGetCommand(&i, "probe"), nullptr);
  // The renamed entry keeps its privdata.
  EXPECT_EQ(korvaGetCommand(&i, "alpha")->privdata, data);
  // The new name comes first and the target second. The alias copies the target's word limits.
  ASSERT_EQ(korvaAliasCommand(&i, "omega", "alpha"), KORVA_OK);
  EXPECT_EQ(korvaGetCommand(&i, "omega")->max_words, 3);
  // Names stay sorted through every change: the lookup finds each one.
  for (const char* n : {"alpha", "omega", "zeta"}) EXPECT_NE(korvaGetCommand(&i, n), nullptr) << n;
  // Removal reports true once and false for a name already gone, leaving "omega" and "zeta".
  EXPECT_TRUE(korvaUnregisterCommand(&i, "alpha"));
  EXPECT_FALSE(korvaUnregisterCommand(&i, "alpha"));
  EXPECT_EQ(i.command_count, 2);
  korvaFreeInterp(&i);
}

TEST(CommandTable, SandboxRefusesCommandsThatReachOutside) {
  interp i;
  korvaInitInterp(&i);
  i.sandboxed = true;
  // With sandboxed set, a command flagged KORVA_CMD_OUTSIDE is refused with KORVA_ERROR and not
  // added. An unflagged command still registers.
  EXPECT_EQ(korvaRegisterCommand(&i, "plugin_cmd", first_handler, nullptr, KORVA_CMD_OUTSIDE), KORVA_ERROR);
  EXPECT_EQ(korvaGetCommand(&i, "plugin_cmd"), nullptr);
  EXPECT_EQ(korvaRegisterCommand(&i, "inside", first_handler, nullptr, 0), KORVA_OK);
  korvaFreeInterp(&i);
}

TEST(CommandTable, AliasRenameUndef) {
  TestInterp t;
  // Every eval runs on the same interp, so names made here carry into the later lines.
  EXPECT_EQ(t.eval("alias assign set; assign q 5; set q").result, "5");
  // -nocomplain turns the duplicate-alias error into the result "0".
  EXPECT_EQ(t.eval("alias assign set -nocomplain").result, "0");
  EXPECT_EQ(t.eval("alias assign set").err, "alias: Alias 'assign' already exists at level 0 in root \n");
  EXPECT_EQ(t.eval("alias x nosuch").err, "alias: Command 'nosuch' not found at level 0 in root \n");
  EXPECT_EQ(t.eval("alias x nosuch -nocomplain").result, "0");
  EXPECT_EQ(t.eval("rename assign put; put r 6; set r").result, "6");
  EXPECT_EQ(t.eval("is_command assign").result, "0");
  // Renaming to an empty name removes the command.
  EXPECT_EQ(t.eval("rename put {}; is_command put").result, "0");
  EXPECT_EQ(t.eval("alias a1 set; alias a2 set; undef a1 a2; is_command a2").result, "0");
  EXPECT_EQ(t.eval("undef nosuch").code, KORVA_ERROR);
  EXPECT_EQ(t.eval("undef nosuch -nocomplain").code, KORVA_OK);
  EXPECT_EQ(t.eval("undef -glob").err, "undef: -glob requires a filter argument at level 0 in root \n");
  // With -glob, undef returns how many commands it removed: here zz1 and zz2.
  EXPECT_EQ(t.eval("alias zz1 set; alias zz2 set; undef -glob zz*").result, "2");
  // The upper-case pattern matches lower-case names. Matches come back space-separated.
  EXPECT_EQ(t.eval("commands IS_CO*").result, "is_command is_const");
  EXPECT_EQ(t.eval("procs").result, "");
}

// Only its address is used, as the key of a process-wide slot.
const char kResetProbe = 0;

TEST(Options, QueryAndSwitch) {
  TestInterp t;
  EXPECT_EQ(t.eval("option expression").result, "OFF");
  EXPECT_EQ(t.eval("option expression on; option expression").result, "ON");
  EXPECT_EQ(t.eval("option autoexec push off; option autoexec").result, "OFF");
  EXPECT_EQ(t.eval("option autoexec pop; option autoexec").result, "ON");
  // Switching escape on turns autoexec off. The two options are linked, as the listing's comments
  // say.
  EXPECT_EQ(t.eval("option escape on; option autoexec").result, "OFF");
  EXPECT_EQ(t.eval("option breakpoint on; option stacktrace").result, "ON");
  // "maybe" is accepted, and echo reads ON afterwards.
  EXPECT_EQ(t.eval("option echo maybe").result, "ON");
  // An unknown option reports its message in the result, ending "\r\n", rather than in err.
  ScriptRun r = t.eval("option nosuch");
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_EQ(r.result, "option: Unknown option 'nosuch'\r\n");
  EXPECT_EQ(t.eval("autoexec off; option autoexec").result, "OFF");
  EXPECT_EQ(t.eval("autoexec").out, "Autoexec is OFF\n");
}

// One reset puts every process-wide value back, the option stack and the
// layers' slots included.
TEST(Options, ProcessResetRestoresStartUpValues) {
  {
    // The interp lives only in this block, so it is destroyed before the reset runs.
    TestInterp t;
    t.eval("option expression on; option escape off; option escape push; option stacktrace on");
    // The slot is written through the reference it returns; the reset must bring it back to 0.
    korvaProcessSlot<int>(&kResetProbe) = 7;
  }
  korvaResetProcess();
  EXPECT_EQ(_pglobal_interp, nullptr);
  EXPECT_EQ(korvaProcessSlot<int>(&kResetProbe), 0);
  TestInterp t;
  EXPECT_EQ(t.eval("option expression").result, "OFF");
  EXPECT_EQ(t.eval("option stacktrace").result, "OFF");
  // The value pushed before the reset is gone: pop gives the value current
  // at the first use of `option`.
  EXPECT_EQ(t.eval("option escape pop; option escape").result, "ON");
}

TEST(Options, Listing) {
  // Run on a fresh interp, so the listing shows start-up values, under a rule of 75 dashes.
  ScriptRun r = run_script("option");
  EXPECT_EQ(r.out,
            "Option Settings:\n\nSubcommand    Arg  Comment\n" + std::string(75, '-') +
                "\n"
                "autoexec       on: Autoexec unknown (disables CLI C-like escapes if ON)\n"
                "echo          off: Echo command and error results\n"
                "escape         on: C-like escapes. (Disabled in CLI by autoexec ON)\n"
                "expression    off: Flow control uses [eval]\n"
                "preprocessor   on: Macro preprocessor\n"
                "stacktrace    off: Debug stack trace\n"
                "breakpoint    off: Debugging Breakpoints\n");
}

TEST(Help, EveryBuiltinHasAUsageLine) {
  TestInterp t;
  for (const auto& c : t.get()->commands) {
    ASSERT_NE(c.usage, nullptr) << c.name;
    // rfind at position 0 checks only for a prefix: each usage line starts with the command's name
    // and a space.
    EXPECT_EQ(std::string(c.usage).rfind(c.name + " ", 0), 0u) << c.usage;
  }
  // Help prints the usage line, then " -- ", then a description.
  EXPECT_EQ(t.eval("help puts").out, "puts ?-nonewline? ?stream? text -- write a line to stdout, stderr or a file\n");
  ScriptRun r = t.eval("help nosuch");
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_EQ(r.err, "help: No help for 'nosuch': there is no such command at level 0 in root \n");
}

// Commands that report missing arguments in words of their own: their table
// rows let those counts through to the command instead of the wrong-arguments
// report.
TEST(WordCounts, CommandsWithTheirOwnMissingArgumentMessage) {
  struct Case {
    const char* script;
    const char* err;
  };
  // These inputs have too few words or bad switches. Each must give the command's own message, not
  // the generic wrong-arguments report.
  const Case cases[] = {
      {"lsearch", "lsearch: Missing or malformed argument at level 0 in root \n"},
      {"lsearch {a b}", "lsearch: Missing or malformed argument at level 0 in root \n"},
      {"lsearch -bogus {a b} a", "lsearch: Missing or malformed argument at level 0 in root \n"},
      {"lsearch -start", "lsearch: Missing or malformed argument at level 0 in root \n"},
      {"switch", "switch: Invalid argument count at level 0 in root \n"},
      {"switch x", "switch: Invalid argument count at level 0 in root \n"},
      {"switch -glob x", "switch: Invalid argument count at level 0 in root \n"},
      {"foreach x {}", "foreach requires matching pairs of lvalue and rvalue (1 found) \n"},
      {"foreach x -tail", "foreach requires matching pairs of lvalue and rvalue (0 found) \n"},
      {"set a(1) 2; array swap a 1", "array swap: Syntax error \n"},
      {"undef -glob", "undef: -glob requires a filter argument at level 0 in root \n"},
  };
  for (const Case& c : cases) {
    ScriptRun r = run_script(c.script);
    EXPECT_EQ(r.code, KORVA_ERROR) << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
  }
}

TEST(Output, Puts) {
  struct Case {
    const char* script;
    const char* out;
    const char* err;
  };
  // Stream names match without regard to case. stdin writes nothing, and an unopened numeric
  // handle is an error. -nonewline works before or after the text. With escapes on, "\t" inside
  // braces is still translated, and "\r\n" comes out as "\n".
  const Case cases[] = {
      {"puts hello", "hello\n", ""},
      {"puts -nonewline hello", "hello", ""},
      {"puts hello -nonewline", "hello", ""},
      {"puts stderr oops", "", "oops\n"},
      {"puts Stderr oops", "", "oops\n"},
      {"puts stdout a; puts sx b", "a\nb\n", ""},
      {"puts stdin gone", "", ""},
      {"puts", "", ""},
      {"puts 12345 x", "", "puts: Invalid stream handle '12345' at level 0 in root \n"},
      {"puts a b c d e", "", "puts: Too many arguments (5) at level 0 in root \n"},
      {"puts {a\\tb}", "a\tb\n", ""},
      {"option escape off; puts {a\\tb}", "a\\tb\n", ""},
      {"puts {x\\r\\ny}", "x\ny\n", ""},
  };
  for (const auto& c : cases) {
    ScriptRun r = run_script(c.script);
    EXPECT_EQ(r.out, c.out) << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
  }
  // flush returns 1 for a known stream and 0 for a handle that is not open.
  EXPECT_EQ(run_script("flush").result, "1");
  EXPECT_EQ(run_script("flush stderr").result, "1");
  EXPECT_EQ(run_script("flush 99").result, "0");
}

}  // namespace
