// Start-up registration of every built-in command.
#include "commands/families.h"
#include "interp/korva.h"

void korvaRegisterBuiltins(interp* i) {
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
}
