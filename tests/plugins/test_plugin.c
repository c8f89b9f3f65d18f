/* A plug-in written in C from the interface header alone, built in several
 * variants to show the host's failure paths that no real plug-in shows:
 *   TP_OK        three commands, _lib_init, a busy switch for _lib_cleanup
 *   TP_REFUSE    answers 16 to _export_common_routines
 *   TP_HOLES     lists a handler it does not export and a command name taken
 *   TP_NULL      answers null command and function lists
 *   TP_PLAIN     no common routines, no version or date exports
 */
#include <stdio.h>
#include <string.h>

#include "plugin_host/plugin_abi.h"

#if defined(TP_NULL)
#define TP_NULL_LISTS 1
#else
#define TP_NULL_LISTS 0
#endif

static korva_common_routines routines;
static int busy = 0;
static int init_calls = 0;

static void answer(struct interp* i, const char* text) {
  if (routines.set_result) routines.set_result(i, text, 0);
}

KORVA_PLUGIN_EXPORT int tp_hello(struct interp* i, int argc, char** argv, void* privdata) {
  char buf[256] = "hello";
  (void)privdata;
  for (int k = 1; k < argc; ++k) {
    strncat(buf, " ", sizeof buf - strlen(buf) - 1);
    strncat(buf, argv[k], sizeof buf - strlen(buf) - 1);
  }
  answer(i, buf);
  return KORVA_ABI_OK;
}

KORVA_PLUGIN_EXPORT int tp_busy(struct interp* i, int argc, char** argv, void* privdata) {
  (void)privdata;
  busy = argc > 1 && strcmp(argv[1], "1") == 0;
  answer(i, busy ? "1" : "0");
  return KORVA_ABI_OK;
}

/* Answers how often _lib_init ran, and reads a variable through the host. */
KORVA_PLUGIN_EXPORT int tp_inits(struct interp* i, int argc, char** argv, void* privdata) {
  char buf[32];
  (void)argc;
  (void)argv;
  (void)privdata;
  snprintf(buf, sizeof buf, "%d", init_calls);
  if (routines.set_var) routines.set_var(i, "tp_seen", buf);
  answer(i, buf);
  return KORVA_ABI_OK;
}

#if defined(TP_HOLES)
static const char* commands[] = {"tp_hello", "set", "tp_gone", NULL};
static const char* functions[] = {"tp_hello", "tp_busy", "tp_missing_handler"};
#else
static const char* commands[] = {"tp_hello", "tp_busy", "tp_inits", NULL};
static const char* functions[] = {"tp_hello", "tp_busy", "tp_inits"};
#endif

KORVA_PLUGIN_EXPORT const char** _get_command_list(void) {
  /* The null variant answers no list at all. */
  return TP_NULL_LISTS ? NULL : commands;
}
KORVA_PLUGIN_EXPORT const char** _get_function_list(void) { return functions; }
KORVA_PLUGIN_EXPORT int32_t _get_export_count(void) { return 3; }
KORVA_PLUGIN_EXPORT const char* _get_dll_comment(void) { return "Test plugin"; }
KORVA_PLUGIN_EXPORT void _lib_init(void) { ++init_calls; }
KORVA_PLUGIN_EXPORT int32_t _lib_cleanup(int32_t unused) {
  (void)unused;
  return busy ? KORVA_LIB_BUSY : 0;
}

#if !defined(TP_PLAIN)
KORVA_PLUGIN_EXPORT int32_t _get_dll_version(void) { return 205; }
KORVA_PLUGIN_EXPORT const char* _get_dll_date(void) { return "20261213"; }

KORVA_PLUGIN_EXPORT int32_t _export_common_routines(
    korva_get_var_fn r1, korva_set_var_fn r2, korva_str_append_fn r3, korva_str_release_fn r4,
    korva_get_callframe_at_level_fn r5, korva_command_table_search_fn r6, korva_get_command_fn r7,
    korva_tokenise_to_argv_fn r8, korva_free_argv_fn r9, korva_set_result_fn r10, korva_host_alloc_fn r11,
    korva_host_free_fn r12, korva_array_get_element_fn r13, korva_array_set_element_fn r14,
    korva_argv_append_fn r15, korva_unset_var_fn r16, korva_set_var_ex_fn r17) {
  korva_common_routines r = {r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11, r12, r13, r14, r15, r16, r17};
  const void* const* slots = (const void* const*)&r;
  int32_t received = 0;
  for (int k = 0; k < KORVA_COMMON_ROUTINE_COUNT; ++k) received += slots[k] != NULL;
  routines = r;
#if defined(TP_REFUSE)
  return received - 1;
#else
  return received;
#endif
}
#endif
