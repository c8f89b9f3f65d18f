// The plug-in's interface to the host: the thirteen names the library
// exports (the eight interface functions and the five handlers), and nothing
// else; the library is built with hidden visibility and each export is marked.
#include <array>
#include <cstdint>
#include <cstring>

#include "korva_win/handlers.h"
#include "korva_win/plugin_state.h"
#include "plugin_host/plugin_abi.h"

namespace {

constexpr int32_t kVersion = 109;  // 1.09
constexpr const char* kDate = "20230512";
constexpr const char* kComment = "Console Window Graphics Plugin";

// Command i is bound to the handler named by function i.
struct Binding {
  const char* command;
  const char* function;
  korva_handler_fn handler;
};
constexpr Binding kBindings[] = {
    {"win", "naksoCommandWin", naksoCommandWin},
    {"get_csidl", "naksoGetCSIDL", naksoGetCSIDL},
    {"ini", "naksoINI", naksoINI},
    {"bellcode", "naksoCommandBellcode", naksoCommandBellcode},
    {"rgb", "naksoCommandRGB", naksoCommandRGB},
};
constexpr int32_t kCount = static_cast<int32_t>(std::size(kBindings));

// The command list ends with a null entry; the function list has none.
constexpr auto kCommandList = [] {
  std::array<const char*, kCount + 1> names{};
  for (int32_t n = 0; n < kCount; ++n) names[n] = kBindings[n].command;
  return names;
}();
constexpr auto kFunctionList = [] {
  std::array<const char*, kCount> names{};
  for (int32_t n = 0; n < kCount; ++n) names[n] = kBindings[n].function;
  return names;
}();

// The host finds the handlers by name only; this reference is what links
// their code into the library.
[[gnu::used]] const korva_handler_fn kHandlers[] = {kBindings[0].handler, kBindings[1].handler,
                                                   kBindings[2].handler, kBindings[3].handler,
                                                   kBindings[4].handler};

}  // namespace

extern "C" {

// The arrays are constant; the interface's types predate const pointers.
KORVA_PLUGIN_EXPORT const char** _get_command_list(void) { return const_cast<const char**>(kCommandList.data()); }
KORVA_PLUGIN_EXPORT const char** _get_function_list(void) {
  return const_cast<const char**>(kFunctionList.data());
}
KORVA_PLUGIN_EXPORT int32_t _get_export_count(void) { return kCount; }
KORVA_PLUGIN_EXPORT int32_t _get_dll_version(void) { return kVersion; }
KORVA_PLUGIN_EXPORT const char* _get_dll_date(void) { return kDate; }
KORVA_PLUGIN_EXPORT const char* _get_dll_comment(void) { return kComment; }

// Keeps every routine, null or not, and answers how many are there; the host
// refuses the plug-in unless that is all of them.
KORVA_PLUGIN_EXPORT int32_t _export_common_routines(
    korva_get_var_fn get_var, korva_set_var_fn set_var, korva_str_append_fn str_append,
    korva_str_release_fn str_release, korva_get_callframe_at_level_fn get_callframe_at_level,
    korva_command_table_search_fn command_table_search, korva_get_command_fn get_command,
    korva_tokenise_to_argv_fn tokenise_to_argv, korva_free_argv_fn free_argv, korva_set_result_fn set_result,
    korva_host_alloc_fn host_alloc, korva_host_free_fn host_free, korva_array_get_element_fn array_get_element,
    korva_array_set_element_fn array_set_element, korva_argv_append_fn argv_append, korva_unset_var_fn unset_var,
    korva_set_var_ex_fn set_var_ex) {
  korva_common_routines& r = korva_win::state().routines;
  r = korva_common_routines{get_var,      set_var,           str_append,        str_release,
                            get_callframe_at_level, command_table_search, get_command, tokenise_to_argv,
                            free_argv,    set_result,        host_alloc,        host_free,
                            array_get_element, array_set_element, argv_append, unset_var,
                            set_var_ex};
  // The record is the seventeen slots in order (the interface header checks it).
  void (*slots[KORVA_COMMON_ROUTINE_COUNT])(void);
  std::memcpy(slots, &r, sizeof slots);
  int32_t present = 0;
  for (auto slot : slots) present += slot != nullptr;
  return present;
}

// Unloading is refused while the plug-in's window is open.
KORVA_PLUGIN_EXPORT int32_t _lib_cleanup(int32_t /*always 0*/) {
  return korva_win::state().window_count > 0 ? KORVA_LIB_BUSY : 0;
}

}  // extern "C"
