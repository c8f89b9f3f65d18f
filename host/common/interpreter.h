// The one owner of an interpreter: creating it, registering every built-in
// (and the plug-in host's `lib`), and tearing it down again, for korva, the
// screensaver program, the tests and the fuzz targets alike.
#pragma once

#include "interp/korva.h"

namespace korva {

class Interpreter {
 public:
  enum class Kind {
    full,     // every command
    sandbox,  // no command that reaches outside the process (KORVA_CMD_OUTSIDE)
  };
  explicit Interpreter(Kind kind = Kind::full);
  ~Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  interp* get() { return &i_; }
  interp* operator->() { return &i_; }

 private:
  interp i_;
};

}  // namespace korva
