// The start-up variables every program's interpreter gets.
#include "commands/startup_vars.h"

#include <cstdint>
#include <string>
#include <vector>

#include "expr/numbers.h"
#include "commands/builtins.h"
#include "interp/korva.h"
#include "platform/process.h"
#include "support/escape.h"

const char kKorvaVersion[] = "1.27";
const char* const kBuildDate = __DATE__ "@" __TIME__;

namespace {

// Takes a std::string so literals and built text (escaped paths, counts) go through the same
// korvaSetConst call.
void set_const(interp* i, const char* name, const std::string& value) {
  korvaSetConst(i, name, value.c_str(), 1, 1);
}

// The list the program's interpreter got its start-up variables from; a
// private interpreter is given the same. Kept in the process record.
const char kStartListSlot = 0;
// The slot is keyed by the address of kStartListSlot, so its value 0 plays no part; every call
// reads and replaces the same list.
std::vector<std::string>& start_list() { return korvaProcessSlot<std::vector<std::string>>(&kStartListSlot); }

void remember_start_list(int count, const char* const* list) {
  std::vector<std::string> copy;
  // Each entry is copied, a null one as empty text, so the list outlives the caller's array.
  for (int k = 0; k < count; ++k) copy.emplace_back(list[k] ? list[k] : "");
  start_list() = std::move(copy);
}

}  // namespace

void korvaSetStartVars(interp* i, int count, const char* const* list) {
  remember_start_list(count, list);
  set_const(i, "exe_name", korva::escape_text(platform::executable_path()));
  // With the placeholder alone, or nothing, there is no program path: argc is 0 and no argv array
  // is made. With {placeholder, script, a, b}, count 4 gives argv0 = script, argc = 3 and
  // argv(0..2) = script, a, b.
  if (count < 2) {
    set_const(i, "argc", "0");
    set_const(i, "argv0", "");
  } else {
    // argv0 is stored as given, while the argv elements below go through escape_text.
    set_const(i, "argv0", list[1]);
    set_const(i, "argc", std::to_string(count - 1));
    if (Var* argv = korvaArrayCreate(i, "argv", 0, true)) {
      for (int k = 1; k < count; ++k)
        korvaArraySet(i, argv, std::to_string(k - 1).c_str(), korva::escape_text(list[k]).c_str());
      argv->is_static = 1;
      argv->constant = 1;
    }
  }
  // Environment values are escaped but names are not; the array is marked static but, unlike argv,
  // not constant.
  if (Var* env = korvaArrayCreate(i, "env", 0, false)) {
    for (const auto& [name, value] : platform::environment())
      korvaArraySet(i, env, name.c_str(), korva::escape_text(value).c_str());
    env->is_static = 1;
  }
  set_const(i, "tcl_precision", "2");
  set_const(i, "tcl_version", kKorvaVersion);
  set_const(i, "tcl_threaded", "0");
  set_const(i, "tcl_cli", "0");
  set_const(i, "tcl_date", kBuildDate);
  // The question the name asks is whether this build is a 64-bit one.
  set_const(i, "win64", sizeof(void*) == 8 ? "True" : "False");
  set_const(i, "NAN", "-1.#IND00000000000");
  set_const(i, "pi", "3.14159265358979323");
  set_const(i, "qbf", "The quick brown fox jumps over the lazy dog");
  set_const(i, "eof", "-1");
  set_const(i, "true", "1");
  set_const(i, "false", "0");
  set_var(i, "autoexec_ran", "0");
  set_var(i, "tcl_cgi", "0");
}

void korvaSetStartVarsAgain(interp* i) {
  // Copied first: korvaSetStartVars replaces the remembered list at its first step, which would
  // free the strings these pointers name while it still reads them.
  std::vector<std::string> words = start_list();
  std::vector<const char*> list;
  for (const auto& w : words) list.push_back(w.c_str());
  korvaSetStartVars(i, static_cast<int>(list.size()), list.data());
}

