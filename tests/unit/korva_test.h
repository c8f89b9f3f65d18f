// Drives the interpreter in-process: evaluates scripts in a fresh interpreter
// with every built-in command and the start-up variables, and collects the
// code, the result and what was printed.
#pragma once

#include <string>

#include "interp/korva.h"

struct ScriptRun {
  int code = -1;
  std::string result;
  std::string out;  // standard output
  std::string err;  // standard error
};

// An interpreter for one test; process-wide options and state start fresh.
class TestInterp {
 public:
  TestInterp();
  ~TestInterp();
  TestInterp(const TestInterp&) = delete;
  TestInterp& operator=(const TestInterp&) = delete;

  ScriptRun eval(const std::string& script);
  interp* get() { return &i_; }

 private:
  interp i_;
};

// Evaluates one script in a fresh interpreter.
ScriptRun run_script(const std::string& script);
