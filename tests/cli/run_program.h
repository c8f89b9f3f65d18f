// Runs a built program as a process and collects what it printed.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
  int status = -1;    // exit status; 128 + signal when a signal ended it
  std::string out;    // standard output
  std::string err;    // standard error
};

// Runs `program` with `args`, feeding `input` on standard input.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& input = "");

// Runs `program` on a pseudo-terminal of `columns` x `rows` cells: its
// standard input, output and error are all the terminal. Each time the
// program asks where the cursor is, `cursor_answer` is typed back (nothing
// when it is empty). `out` holds everything the program wrote, as the
// terminal passed it on (line feeds become "\r\n").
ProgramRun run_in_terminal(const std::string& program, const std::vector<std::string>& args, int columns, int rows,
                           const std::string& cursor_answer = "");

// Keys typed at the terminal once the program has written `prompt` (after
// the previous step's prompt).
struct TerminalStep {
  std::string prompt;
  std::string keys;
};

// run_in_terminal that also types each step's keys when its prompt appears.
ProgramRun type_in_terminal(const std::string& program, const std::vector<std::string>& args, int columns, int rows,
                            const std::vector<TerminalStep>& steps, const std::string& cursor_answer = "");
