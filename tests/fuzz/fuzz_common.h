// What every fuzz target shares: a fresh sandboxed interpreter per input,
// process-wide state reset, and the output of scripts swallowed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/common/interpreter.h"
#include "interp/korva.h"

// Commands and evaluations one input may use before it is stopped.
constexpr long kFuzzBudget = 5000;

// Process-wide options and state back to their start (the shell runner off).
void fuzz_reset_state();

class FuzzInterp {
 public:
  FuzzInterp();
  interp* get() { return owner_.get(); }

 private:
  korva::Interpreter owner_;
};

inline std::string fuzz_text(const uint8_t* data, size_t size) {
  // Values never hold NUL bytes: a script text ends at the first one.
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}
