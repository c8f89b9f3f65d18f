// The preprocessor's own interpreter, which evaluates #if and #exec texts and
// shares nothing with the interpreter that will run the script, and the guard
// that keeps the process-wide interpreter state of the caller intact.
#pragma once

#include <memory>

#include "interp/korva.h"

namespace korva::pp {

// The guard around a preprocessor run: the caller's process-wide state is
// kept aside and comes back however the run ends.
using ProcessStateGuard = korvaProcessStateGuard;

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
