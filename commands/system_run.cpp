// Other programs: `shell` runs a command line (or the user's shell) and
// waits, `spawn` starts a program and goes on, `pipe` runs a command line
// and answers what it printed. The words are read as `exec` and `run` read
// theirs (escapes while the C-like escapes option is on).
#include <cstring>
#include <string>
#include <vector>

#include "commands/families.h"
#include "interp/korva.h"
#include "platform/process.h"
#include "support/escape.h"

namespace {

std::string word(const char* w) { return korvaOptions.escape ? korva::unescape_text(w) : std::string(w); }

std::string command_line(int argc, char** argv) {
  std::string line;
  for (int k = 1; k < argc; ++k) {
    if (k > 1) line += ' ';
    line += word(argv[k]);
  }
  return line;
}

int answer(interp* i, const std::string& text) {
  korvaSetResult(i, text);
  return KORVA_OK;
}

// shell ?command ...?: with words, the command line through /bin/sh, its
// output going where ours goes; alone, the user's interactive shell. Either
// way the answer is the exit status.
int cmd_shell(interp* i, int argc, char** argv, void*) {
  if (argc > 1) {
    int status = platform::run_shell(command_line(argc, argv));
    if (status < 0) return korvaError(i, argv[0], "Failed to start the command processor");
    return answer(i, std::to_string(status));
  }
  std::string reason, shell = platform::user_shell();
  int status = platform::run_program({shell}, reason);
  if (status < 0) return korvaError(i, argv[0], "Failed to start '%s': %s", shell.c_str(), reason.c_str());
  return answer(i, std::to_string(status));
}

int cmd_spawn(interp* i, int argc, char** argv, void*) {
  std::vector<std::string> words;
  for (int k = 1; k < argc; ++k) words.push_back(word(argv[k]));
  std::string reason;
  long pid = platform::start_program(words, reason);
  if (pid < 0) return korvaError(i, argv[0], "Failed to start '%s': %s", words[0].c_str(), reason.c_str());
  return answer(i, std::to_string(pid));
}

// pipe command ...: the output with one trailing line end taken off (as a
// shell's command substitution and Tcl's exec do). The exit status does not
// matter; a program that cannot be found leaves the shell's message on
// standard error and an empty answer.
int cmd_pipe(interp* i, int argc, char** argv, void*) {
  std::string out;
  bool overflow = false;
  int status = platform::run_shell_capture(command_line(argc, argv), i->max_value_bytes, out, overflow);
  if (status < 0) return korvaError(i, argv[0], "Failed to start the command processor");
  if (overflow)
    return korvaError(i, argv[0], "Output longer than %lu bytes; the command was stopped",
                      static_cast<unsigned long>(i->max_value_bytes));
  if (out.find('\0') != std::string::npos) return korvaError(i, argv[0], "Output holds a zero byte (binary data)");
  if (!out.empty() && out.back() == '\n') out.pop_back();
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return answer(i, out);
}

const CommandDef kRunCommands[] = {
    {"pipe", cmd_pipe, 2, -1, "pipe command ?arg ...? -- run a command line through /bin/sh; answers its output",
     KORVA_CMD_OUTSIDE},
    {"shell", cmd_shell, 1, -1,
     "shell ?command arg ...? -- run a command line through /bin/sh (alone: the user's shell) and wait; answers "
     "the exit status",
     KORVA_CMD_OUTSIDE},
    {"spawn", cmd_spawn, 2, -1,
     "spawn program ?arg ...? -- start a program without a shell and without waiting; answers its process id",
     KORVA_CMD_OUTSIDE},
};

}  // namespace

void register_system_run_commands(interp* i) { korvaRegisterCommands(i, kRunCommands, "System"); }
