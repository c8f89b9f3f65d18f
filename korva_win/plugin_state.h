// The plug-in's process-wide state and the conventions its commands share:
// the common routines it received, the window count, the progress marker, the
// link check, results handed to the host and the diagnostic print.
#pragma once

#include <cstdint>
#include <string>

#include "plugin_host/plugin_abi.h"

namespace korva_win {

struct PluginState {
  korva_common_routines routines{};  // as _export_common_routines received them
  int32_t window_count = 0;          // 1 while the window exists
  long progress_marker = 342;        // the step a command is in; printed by exception reports
  bool linked = false;               // the link check has succeeded
  struct Command* linked_commands[6] = {};  // kept from the link check, never used
  bool diagnostics = true;           // link-check failures are printed
  bool diagnostics_extra = false;    // the second, always-off switch
};

// The one state record of this loaded library.
PluginState& state();

// Records the step a command is in.
inline void mark(long step) { state().progress_marker = step; }

// The link check run at the start of win, get_csidl, ini and bellcode: true
// once the interpreter has eval, vars, subst, set, expr and run.
bool korva_init(struct interp* i);

// Hands a result to the host, which copies it.
void set_result(struct interp* i, const std::string& text);

// The diagnostic print of the link check: message and progress marker (and
// a detail when non-empty) in console colour 12. Always answers 1.
int diagnostic(const char* message, const char* detail);

}  // namespace korva_win
