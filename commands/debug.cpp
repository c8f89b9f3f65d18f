// The debugging switches of the evaluator (halt, resume), `exec`, which
// hands a command line to the operating system like autoexec does, and `run`,
// which starts a program directly.
#include <string>
#include <vector>

#include "commands/families.h"
#include "interp/korva.h"
#include "platform/process.h"
#include "support/escape.h"

namespace {

int cmd_halt(interp*, int, char**, void*) {
  if (korvaOptions.breakpoint) korvaSetStepMode(true);
  return KORVA_OK;
}

int cmd_resume(interp*, int, char**, void*) {
  korvaSetStepMode(false);
  return KORVA_OK;
}

int cmd_exec(interp* i, int argc, char** argv, void*) { return korvaRunCommandLine(i, argc - 1, argv + 1); }

// No command processor sees the words, so none of their characters has a
// meaning beyond itself; escapes are read as `exec` reads them.
int cmd_run(interp* i, int argc, char** argv, void*) {
  std::vector<std::string> words;
  for (int k = 1; k < argc; ++k) words.push_back(korvaOptions.escape ? korva::unescape_text(argv[k]) : argv[k]);
  std::string reason;
  int status = platform::run_program(words, reason);
  if (status < 0) return korvaError(i, argv[0], "Failed to start '%s': %s", words[0].c_str(), reason.c_str());
  korvaSetResult(i, std::to_string(status));
  return KORVA_OK;
}

const CommandDef kDebugCommands[] = {
    {"exec", cmd_exec, 2, -1, "exec command ?arg ...? -- run a system command line; answers its exit code", KORVA_CMD_OUTSIDE},
    {"halt", cmd_halt, 1, -1, "halt -- enter single-step mode (when option breakpoint is on)", KORVA_CMD_OUTSIDE},
    {"resume", cmd_resume, 1, -1, "resume -- leave single-step mode"},
    {"run", cmd_run, 2, -1, "run program ?arg ...? -- start a program without a shell; answers its exit status", KORVA_CMD_OUTSIDE},
};

}  // namespace

void register_debug_commands(interp* i) { korvaRegisterCommands(i, kDebugCommands, "Debugging"); }
