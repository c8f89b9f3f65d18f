// The `lib` command against plug-ins built in C from the interface header
// (tests/plugins/test_plugin.c), one variant per path a real plug-in never takes.
#include <gtest/gtest.h>

#include <string>

#include "korva_test.h"
#include "plugin_host/module_list.h"

namespace {

// The name has no extension; the error messages show lib adding .so itself.
std::string plugin(const char* variant) { return std::string(KORVA_TEST_PLUGIN_DIR) + "/test_plugin_" + variant; }

// The module list belongs to the process; each test starts without modules.
class Lib : public ::testing::Test {
 protected:
  // The module list is process-wide, so each handle is closed and the list emptied;
  // FailureMessages also calls this between its cases.
  void TearDown() override {
    for (const auto& m : korvaModules()) platform::library_close(m.handle);
    korvaModules().clear();
  }
  TestInterp t;
  std::string ok = plugin("ok");
};

TEST_F(Lib, LoadQueryAndUnload) {
  struct Case {
    std::string script;
    int code;
    std::string result;
  } cases[] = {
      {"lib " + ok + " -list", KORVA_OK, "tp_hello tp_busy tp_inits"},
      {"tp_hello a {b c}", KORVA_OK, "hello a b c"},
      {"tp_inits; set tp_seen", KORVA_OK, "1"},  // _lib_init ran once; set_var reached the script
      {"lib TEST_PLUGIN_OK -loaded", KORVA_OK, "1"},
      {"lib -loaded test_plugin_ok.dll", KORVA_OK, "1"},
      {"lib nosuch -loaded", KORVA_OK, "0"},
      {"lib -modules", KORVA_OK, "test_plugin_ok"},
      {"lib " + ok + " -commands", KORVA_OK, "tp_hello tp_busy tp_inits"},
      {"lib " + ok + " -description", KORVA_OK, "Test plugin"},
      {"lib " + ok + " -nocomplain", KORVA_OK, ""},
      {"lib " + ok + " -replace", KORVA_OK, "3"},
      {"tp_inits", KORVA_OK, "2"},  // -replace binds again and runs _lib_init again
      {"tp_busy 1; lib " + ok + " -unload -nocomplain", KORVA_OK, "0"},
      {"tp_hello", KORVA_OK, "hello"},  // still bound while busy
      {"tp_busy 0; lib " + ok + " -unload", KORVA_OK, "3"},
      {"is_command tp_hello", KORVA_OK, "0"},
      {"lib -modules", KORVA_OK, ""},
      {"lib " + ok + " -unload -nocomplain", KORVA_OK, ""},
      {"lib " + ok + ".dll -list", KORVA_OK, "tp_hello tp_busy tp_inits"},  // .dll names the .so
  };
  // The cases run in order against one interpreter, each seeing the modules left by those before:
  // -replace needs the module loaded, and the final -unload -nocomplain answers empty because
  // nothing is loaded any more.
  for (const auto& c : cases) {
    ScriptRun r = t.eval(c.script);
    EXPECT_EQ(r.code, c.code) << c.script << "\n" << r.err;
    EXPECT_EQ(r.result, c.result) << c.script;
  }
  ScriptRun info = t.eval("lib " + ok + " -info");
  // rfind from position 0 is a starts-with test; the hex value after 0x is not compared.
  EXPECT_EQ(info.result.rfind("2.05 20261213 0x", 0), 0u) << info.result;
}

TEST_F(Lib, FailureMessages) {
  const std::string missing = "/nonexistent/folder/plug";
  struct Case {
    std::string script;
    std::string err;
  } cases[] = {
      {"lib " + missing, "lib: Failed to link to library " + missing + ".so at level 0 in root \n"},
      {"lib " + ok + " -unload", "lib: Module 'test_plugin_ok' is not loaded at level 0 in root \n"},
      {"lib " + ok + " -commands", "lib: Module 'test_plugin_ok' is not loaded at level 0 in root \n"},
      {"lib " + ok + "; lib " + ok, "lib: Library 'test_plugin_ok' already loaded at level 0 in root \n"},
      {"lib " + ok + "; tp_busy 1; lib " + ok + " -unload", "lib: Module test_plugin_ok is busy. Can't be unloaded at level 0 in root \n"},
  };
  for (const auto& c : cases) {
    // Each case starts with no modules and a new interpreter, so the already-loaded and busy cases
    // build their state inside their own script.
    TearDown();
    TestInterp fresh;
    ScriptRun r = fresh.eval(c.script);
    EXPECT_EQ(r.code, KORVA_ERROR) << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
  }
  // A bare lib gives KORVA_STOP, the code these tests expect when arguments are wrong.
  EXPECT_EQ(t.eval("lib").code, KORVA_STOP);  // the wrong-arguments report
}

TEST_F(Lib, RefusedRoutinesUndoTheLoad) {
  ScriptRun r = t.eval("lib " + plugin("refuse"));
  EXPECT_EQ(r.code, KORVA_ERROR);
  EXPECT_EQ(r.err, "lib: Error exporting common functions for 'test_plugin_refuse'. Check library version "
                   "(16 export(s)) \n");
  // A refused load binds no commands and keeps no module.
  EXPECT_EQ(t.eval("is_command tp_hello").result, "0");
  EXPECT_EQ(t.eval("lib -modules").result, "");
  // -nocomplain hides the error, but the module is still not kept.
  EXPECT_EQ(t.eval("lib " + plugin("refuse") + " -nocomplain").code, KORVA_OK);
  EXPECT_EQ(t.eval("lib -modules").result, "");
}

TEST_F(Lib, HolesInTheListsAreReportedAndLoadingGoesOn) {
  std::string holes = plugin("holes");
  ScriptRun r = t.eval("lib " + holes);
  EXPECT_EQ(r.code, KORVA_OK) << r.err;
  // One command was bound; the taken name and the missing handler are reported in err and skipped,
  // without failing the load.
  EXPECT_EQ(r.result, "1");
  EXPECT_EQ(r.err, "lib: Command 'set' already defined at level 0 in root \n"
                   "lib: No exported DLL function 'tp_missing_handler' in library " + holes + ".so at level 0 in root \n");
  EXPECT_EQ(t.eval("set x 5").result, "5");  // the taken name keeps its own handler

  ScriptRun n = t.eval("lib " + plugin("null"));
  EXPECT_EQ(n.code, KORVA_OK);
  // A plug-in with no commands still loads, with result 0 and a warning.
  EXPECT_EQ(n.result, "0");
  EXPECT_EQ(n.err, "lib: No exported functions found at level 0 in root \n");

  // Without version and date exports -info fails without a message.
  TestInterp fresh;
  ScriptRun p = fresh.eval("lib " + plugin("plain") + "; lib " + plugin("plain") + " -info");
  EXPECT_EQ(p.code, KORVA_ERROR);
  EXPECT_EQ(p.err, "");
  EXPECT_EQ(fresh.eval("tp_hello").code, KORVA_OK);  // bound without common routines
}

TEST_F(Lib, VerbosePrintsProgress) {
  // Verbose prints one line per command bound, a summary with the count, then one line for the
  // unload.
  ScriptRun r = t.eval("lib " + ok + " -verbose; lib " + ok + " -verbose -unload");
  EXPECT_EQ(r.out, "lib: Loaded command 'tp_hello'\nlib: Loaded command 'tp_busy'\nlib: Loaded command 'tp_inits'\n"
                   "lib: Loaded " + ok + ".so - 3 command(s)'\nlib: Unloaded '" + ok + ".so'\n");
}

}  // namespace

// A command word remembered by a loop body must follow the plug-in's commands
// coming and going while the loop runs.
TEST_F(Lib, LoadAndUnloadInsideALoop) {
  // Four passes: at i 0 tp_hello does not exist yet, at i 1 it is loaded before the call, at i 2
  // it is still bound, and at i 3 it is unloaded before the call.
  ScriptRun r = t.eval("option autoexec off\nset out {}\nfor {set i 0} {< $i 4} {++ i} {\n  if {== $i 1} {lib " + ok +
                       "}\n  if {== $i 3} {lib " + ok + " -unload}\n  lappend out [catch {tp_hello x} m] $m\n}\nset out");
  EXPECT_EQ(r.code, KORVA_OK);
  // The first catch answers 1 because the command is not there yet; only the code is checked, not
  // the message.
  EXPECT_EQ(r.result.substr(0, 2), "1 ");
  // Passes 1 and 2 succeed and pass 3 fails again once the module is gone.
  EXPECT_NE(r.result.find(" 0 {hello x} 0 {hello x} 1 "), std::string::npos) << r.result;
}
