// The built plug-in as the host sees it: its dynamic symbol table holds
// exactly the interface names, and the interface answers as the host expects.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "plugin_host/plugin_abi.h"
#include "run_program.h"

namespace {

const std::string kPlugin = std::string(KORVA_BIN_DIR) + "/korva_win.so";

TEST(KorvaWinExports, TheSymbolTableHoldsExactlyTheInterface) {
  // nm -D --defined-only lists only the symbols the plug-in itself defines in its dynamic table,
  // one "address kind name" line each.
  ProgramRun r = run_program("/usr/bin/nm", {"-D", "--defined-only", kPlugin});
  ASSERT_EQ(r.status, 0) << r.err;
  std::set<std::string> names;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    std::string address, kind, name;
    std::istringstream(line) >> address >> kind >> name;
    names.insert(name);
  }
  // Set equality fails on a missing name as well as on any extra one. The 13 names have no init
  // export, which the lookup of KORVA_EXPORT_LIB_INIT further down relies on.
  const std::set<std::string> interface = {
      "_get_command_list", "_get_function_list",      "_get_export_count", "_get_dll_version",
      "_get_dll_date",     "_get_dll_comment",        "_export_common_routines", "_lib_cleanup",
      "naksoCommandWin",   "naksoGetCSIDL",           "naksoINI",          "naksoCommandBellcode",
      "naksoCommandRGB",
  };
  EXPECT_EQ(names, interface);
}

// The host side of a call: what the plug-in handed back as the result.
std::string g_result;
// Fills slot 10 of the hand-over and copies whatever text the plug-in sets as its result into
// g_result; the interpreter and length arguments are ignored.
void keep_result(struct interp*, const char* text, long) { g_result = text; }
// Fills slot 7 and returns the same non-null address for every name, so any command lookup the
// plug-in makes finds something.
struct Command* find_any(struct interp*, const char*) {
  static int command;
  return reinterpret_cast<struct Command*>(&command);
}
void unused() {}
// Gives each remaining slot a non-null pointer of its own function type, all of them pointing at
// unused.
template <typename Fn>
Fn placeholder() {
  return reinterpret_cast<Fn>(&unused);
}

class LoadedPlugin : public testing::Test {
 protected:
  // RTLD_NOW resolves every symbol at load time, so an unresolved reference fails here. The ASSERT
  // ends the test before any lookup is made.
  void SetUp() override {
    handle_ = dlopen(kPlugin.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  void TearDown() override {
    // handle_ stays null when dlopen failed, so nothing is closed then.
    if (handle_) dlclose(handle_);
  }
  template <typename Fn>
  Fn get(const char* name) {
    return reinterpret_cast<Fn>(dlsym(handle_, name));
  }
  // Hands over the routines, `null_slot` (1-17) left out; answers the count.
  int32_t hand_over(int null_slot) {
    // Only the slot numbered null_slot receives nullptr; 0 or any number outside 1-17 passes all
    // seventeen routines. The arguments follow the slot order 1 to 17.
    auto pick = [&](int slot, auto real) { return slot == null_slot ? nullptr : real; };
    return get<korva_export_common_routines_fn>(KORVA_EXPORT_COMMON_ROUTINES)(
        pick(1, placeholder<korva_get_var_fn>()), pick(2, placeholder<korva_set_var_fn>()),
        pick(3, placeholder<korva_str_append_fn>()), pick(4, placeholder<korva_str_release_fn>()),
        pick(5, placeholder<korva_get_callframe_at_level_fn>()),
        pick(6, placeholder<korva_command_table_search_fn>()), pick(7, &find_any),
        pick(8, placeholder<korva_tokenise_to_argv_fn>()), pick(9, placeholder<korva_free_argv_fn>()),
        pick(10, &keep_result), pick(11, placeholder<korva_host_alloc_fn>()),
        pick(12, placeholder<korva_host_free_fn>()), pick(13, placeholder<korva_array_get_element_fn>()),
        pick(14, placeholder<korva_array_set_element_fn>()), pick(15, placeholder<korva_argv_append_fn>()),
        pick(16, placeholder<korva_unset_var_fn>()), pick(17, placeholder<korva_set_var_ex_fn>()));
  }

  void* handle_ = nullptr;
};

TEST_F(LoadedPlugin, AnswersTheHostsQuestions) {
  EXPECT_EQ(get<korva_get_dll_version_fn>(KORVA_EXPORT_GET_DLL_VERSION)(), 109);
  EXPECT_STREQ(get<korva_get_dll_date_fn>(KORVA_EXPORT_GET_DLL_DATE)(), "20230512");
  EXPECT_STREQ(get<korva_get_dll_comment_fn>(KORVA_EXPORT_GET_DLL_COMMENT)(), "Console Window Graphics Plugin");
  int32_t count = get<korva_get_export_count_fn>(KORVA_EXPORT_GET_EXPORT_COUNT)();
  // The command and function lists are parallel arrays of this length, checked pairwise below.
  ASSERT_EQ(count, 5);
  const char** commands = get<korva_get_command_list_fn>(KORVA_EXPORT_GET_COMMAND_LIST)();
  const char** functions = get<korva_get_function_list_fn>(KORVA_EXPORT_GET_FUNCTION_LIST)();
  const char* want_commands[] = {"win", "get_csidl", "ini", "bellcode", "rgb"};
  const char* want_functions[] = {"naksoCommandWin", "naksoGetCSIDL", "naksoINI", "naksoCommandBellcode",
                                  "naksoCommandRGB"};
  for (int32_t n = 0; n < count; ++n) {
    EXPECT_STREQ(commands[n], want_commands[n]);
    EXPECT_STREQ(functions[n], want_functions[n]);
    EXPECT_NE(dlsym(handle_, functions[n]), nullptr) << functions[n];
  }
  // The command list ends with a null entry right after its last command.
  EXPECT_EQ(commands[count], nullptr);
  EXPECT_EQ(dlsym(handle_, KORVA_EXPORT_LIB_INIT), nullptr);
  EXPECT_EQ(get<korva_lib_cleanup_fn>(KORVA_EXPORT_LIB_CLEANUP)(0), 0);
}

TEST_F(LoadedPlugin, CountsTheRoutinesItReceivesAndUsesThem) {
  // Leaving out any single routine, whether 4 or 17, makes the answer 16, so the count is of the
  // non-null routines received.
  EXPECT_EQ(hand_over(4), 16);
  EXPECT_EQ(hand_over(17), 16);
  // The last hand-over must be the full one, because rgb below reports its result through
  // keep_result.
  EXPECT_EQ(hand_over(0), KORVA_COMMON_ROUTINE_COUNT);
  auto rgb = get<korva_handler_fn>("naksoCommandRGB");
  char* argv[] = {const_cast<char*>("rgb"), const_cast<char*>("255"), const_cast<char*>("128"),
                  const_cast<char*>("0"), nullptr};
  g_result.clear();
  // argc 4 counts the command word plus three values. 255, 128 and 0 become the hex pairs ff, 80
  // and 00, giving "ff8000". The interpreter is null because keep_result ignores it.
  EXPECT_EQ(rgb(nullptr, 4, argv, nullptr), 0);
  EXPECT_EQ(g_result, "ff8000");
}

}  // namespace

namespace {

// The plug-in loaded by the real host: `lib` finds it beside the program.
TEST(KorvaWinInHost, CommandsRunThroughTheHost) {
  // The process id in the directory name keeps runs apart.
  std::string dir = testing::TempDir() + "korva_win_host_" + std::to_string(getpid());
  std::string ini = dir + "/Ricochet.ini";
  mkdir(dir.c_str(), 0755);
  // The read uses other letter cases for the section and key than the write did, yet must return
  // 25. bellcode with -nocomplain on a missing file answers 0, and get_csidl 28 must name a
  // non-empty folder.
  std::string script =
      "puts [lib korva_win -list]\n"
      "puts [rgb 255 128 0]\n"
      "puts [ini write {" + ini + "} Config BallCount 25]\n"
      "puts [ini read {" + ini + "} config ballcount]\n"
      "puts [catch {ini bogus} m]<$m>\n"
      "puts [bellcode 2-1 {" + dir + "/none.wav} -nocomplain]\n"
      "puts [string length [get_csidl 28]]\n"
      "puts [lib korva_win -unload]\n";
  ProgramRun r = run_program(std::string(KORVA_BIN_DIR) + "/korva", {"-c", script});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 9u) << r.out;
  EXPECT_EQ(lines[0], "win get_csidl ini bellcode rgb");
  EXPECT_EQ(lines[1], "ff8000");
  EXPECT_EQ(lines[2], "1");
  EXPECT_EQ(lines[3], "25");
  EXPECT_EQ(lines[4], "INI: Invalid command (Check syntax)");
  EXPECT_EQ(lines[5], "1<0>");
  EXPECT_EQ(lines[6], "0");
  EXPECT_NE(lines[7], "0");  // some folder
  EXPECT_EQ(lines[8], "5");
  std::ifstream file(ini, std::ios::binary);
  // Reading in binary mode checks the exact bytes: one section header, one key, line feeds only.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "[Config]\nBallCount=25\n");
  std::remove(ini.c_str());
  rmdir(dir.c_str());
}

}  // namespace
