// Start-up registration of every built-in command, and the sandbox switch
// for embedders that run text nobody vouches for.
#include "commands/families.h"
#include "commands/builtins.h"
#include "interp/korva.h"
#include "commands/startup_vars.h"
#include "expr/commands.h"
#include "preproc/preprocess.h"

namespace {

// Values stay small in a sandbox, so that a budget of commands also bounds memory.
constexpr size_t kSandboxValueBytes = size_t{1} << 20;
constexpr size_t kSandboxElements = size_t{1} << 16;

// The preprocessor's private interpreter: every built-in and the start-up
// variables the program's own interpreter got.
void make_private_interp(interp* i) {
  korvaRegisterBuiltins(i);
  korvaSetStartVarsAgain(i);
}

}  // namespace

void korvaRegisterBuiltins(interp* i, unsigned flags) {
  // A sandboxed table never receives the commands that reach outside the
  // process (rows flagged KORVA_CMD_OUTSIDE), whoever registers them.
  if (flags & KORVA_BUILTINS_SANDBOX) {
    i->sandboxed = true;
    i->max_value_bytes = kSandboxValueBytes;
    i->max_elements = kSandboxElements;
  }
  register_table_commands(i);
  register_variable_commands(i);
  register_error_commands(i);
  register_debug_commands(i);
  register_output_commands(i);
  register_arithmetic_commands(i);
  register_expression_commands(i);
  register_compare_commands(i);
  register_integer_commands(i);
  register_proc_commands(i);
  register_link_commands(i);
  register_control_commands(i);
  register_loop_commands(i);
  register_process_commands(i);
  register_struct_commands(i);
  register_array_commands(i);
  register_string_commands(i);
  register_list_commands(i);
  register_stack_commands(i);
  register_file_commands(i);
  register_file_handle_commands(i);
  register_console_commands(i);
  register_display_commands(i);
  register_vars_commands(i);
  register_source_commands(i);
  register_number_convert_commands(i);
  register_number_math_commands(i);
  register_number_stats_commands(i);
  register_predicate_commands(i);
  register_date_commands(i);
  register_clock_commands(i);
  register_event_commands(i);
  register_text_search_commands(i);
  register_text_edit_commands(i);
  register_text_convert_commands(i);
  register_format_commands(i);
  register_scan_commands(i);
  register_binary_commands(i);
  register_whole_file_commands(i);
  register_more_file_commands(i);
  register_glob_commands(i);
  register_system_info_commands(i);
  register_system_run_commands(i);
  register_terminal_commands(i);
  register_memory_commands(i);
  register_dict_commands(i);
  register_info_commands(i);
  register_var_query_commands(i);
  register_debug_more_commands(i);
  register_procs_more_commands(i);
  register_list_functional_commands(i);
  // Rows that only say "not available": after every family, so that they
  // never take a name a family gives a real command.
  register_unavailable_names(i);
  register_desktop_commands(i);
  korvaInstallPreprocessorInterp();
}

bool korvaSandboxed(interp* i) { return i && i->sandboxed; }

void korvaInstallPreprocessorInterp() { korvaSetPreprocessorInterpMaker(make_private_interp); }
