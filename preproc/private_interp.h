// The preprocessor's own interpreter, which evaluates #if and #exec texts and
// shares nothing with the interpreter that will run the script, and the guard
// that keeps the process-wide interpreter state of the caller intact.
#pragma once

#include <memory>

#include "interp/korva.h"
#include "interp/state.h"

namespace korva::pp {

// Saves the process-wide interpreter state (the global interpreter pointer,
// the options, the core's state record, the progress number) and restores it
// when destroyed, however the run ends. Between the two, unknown commands are
// not handed to the operating system (autoexec off) and the core's state
// starts fresh, so a caller's single-step mode or command stack does not
// leak into preprocess-time commands.
class ProcessStateGuard {
 public:
  ProcessStateGuard();
  ~ProcessStateGuard();
  ProcessStateGuard(const ProcessStateGuard&) = delete;
  ProcessStateGuard& operator=(const ProcessStateGuard&) = delete;

  // The debug flag as the caller had it.
  bool caller_debug() const { return saved_state_.debug_output; }

 private:
  interp* saved_global_;
  korvaOptionSet saved_options_;
  korvaProcessState saved_state_;
  long saved_position_;
};

// Created at first use, with every built-in command and the start-up
// variables; destroyed with this object.
class PrivateInterp {
 public:
  PrivateInterp() = default;
  ~PrivateInterp();
  PrivateInterp(const PrivateInterp&) = delete;
  PrivateInterp& operator=(const PrivateInterp&) = delete;

  interp* get();

 private:
  std::unique_ptr<interp> i_;
};

}  // namespace korva::pp
