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
  register_desktop_commands(i);
  korvaInstallPreprocessorInterp();
}

bool korvaSandboxed(interp* i) { return i && i->sandboxed; }

void korvaInstallPreprocessorInterp() { korvaSetPreprocessorInterpMaker(make_private_interp); }
