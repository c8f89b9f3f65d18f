// The process record: everything the program keeps per process rather than
// per interpreter, in one place with one reset.
#include <memory>
#include <unordered_map>

#include "interp/internal/state.h"
#include "interp/korva.h"

namespace {

struct ProcessRecord {
  interp* global_interp = nullptr;
  korvaOptionSet options;
  korvaProcessState core;
  long source_position = 0;
};

// Constant-initialised, so that code running before main (a test's static
// set-up) already finds the start-up values.
constinit ProcessRecord g_process;

using Slots = std::unordered_map<const void*, std::shared_ptr<void>>;

// The layers' slots, made at first use for the same reason.
Slots& slots() {
  static Slots map;
  return map;
}

}  // namespace

// The names the rest of the program reads the record by.
interp*& _pglobal_interp = g_process.global_interp;
korvaOptionSet& korvaOptions = g_process.options;
korvaProcessState& korva_state = g_process.core;
long& korva_source_position = g_process.source_position;

std::shared_ptr<void>& korvaProcessSlotRef(const void* key) { return slots()[key]; }

void korvaResetProcess() {
  g_process.global_interp = nullptr;
  g_process.options = korvaOptionSet{};
  g_process.core = korvaProcessState{};
  g_process.source_position = 0;
  slots().clear();
}
