#include "fuzz_common.h"

#include "commands/builtins.h"
#include "platform/console.h"

namespace {
// What the inputs print is dropped: only crashes and sanitizer reports count.
std::string g_out, g_err;
}  // namespace

void fuzz_reset_state() {
  korvaResetProcess();
  korvaOptions.autoexec = false;
  g_out.clear();
  g_err.clear();
  platform::console_capture(&g_out, &g_err);
}

namespace {
korva::Interpreter::Kind fresh_sandbox() {
  fuzz_reset_state();
  return korva::Interpreter::Kind::sandbox;
}
}  // namespace

FuzzInterp::FuzzInterp() : owner_(fresh_sandbox()) { get()->command_budget = kFuzzBudget; }
