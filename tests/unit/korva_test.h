// Drives the interpreter in-process: evaluates scripts in a fresh interpreter
// with every built-in command and the start-up variables, and collects the
// code, the result and what was printed.
#pragma once

#include <initializer_list>
#include <string>

#include "host/common/interpreter.h"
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
  interp* get() { return owner_.get(); }

 private:
  korva::Interpreter owner_;
};

// Evaluates one script in a fresh interpreter.
ScriptRun run_script(const std::string& script);

// One row of a table of scripts: the code, and the result and standard
// output when they are given (null: not checked).
struct ScriptCase {
  const char* script;
  int code;
  const char* result;
  const char* out = nullptr;
};
// Runs each script in a fresh interpreter and checks its row; `setup`, when
// given, runs first in the same script (its text goes before each row's).
void check_scripts(std::initializer_list<ScriptCase> cases, const char* setup = nullptr);
