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
