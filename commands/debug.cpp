// The debugging switches of the evaluator (halt, resume) and `exec`, which
// hands a command line to the operating system like autoexec does.
#include "commands/families.h"
#include "interp/eval_internal.h"
#include "interp/korva.h"
#include "interp/state.h"

namespace {

int cmd_halt(interp*, int, char**, void*) {
  if (korvaOptions.breakpoint) korva_state.step_mode = true;
  return KORVA_OK;
}

int cmd_resume(interp*, int, char**, void*) {
  korva_state.step_mode = false;
  return KORVA_OK;
}

int cmd_exec(interp* i, int argc, char** argv, void*) { return korvaRunCommandLine(i, argc - 1, argv + 1); }

const CommandDef kDebugCommands[] = {
    {"exec", cmd_exec, 2, -1, "exec command ?arg ...? -- run a system command line; answers its exit code"},
    {"halt", cmd_halt, 1, -1, "halt -- enter single-step mode (when option breakpoint is on)"},
    {"resume", cmd_resume, 1, -1, "resume -- leave single-step mode"},
};

}  // namespace

void register_debug_commands(interp* i) { korvaRegisterCommands(i, kDebugCommands); }
