// The plug-in's state record, its link check, results and diagnostic print.
#include "korva_win/plugin_state.h"

#include <exception>

#include "platform/console.h"

namespace korva_win {

// A function-local static: built on first use, so every command sees the same record however the
// library's files are initialised.
PluginState& state() {
  static PluginState s;
  return s;
}

void set_result(struct interp* i, const std::string& text) {
  // With no set_result routine received the text is dropped without notice.
  if (state().routines.set_result) state().routines.set_result(i, text.c_str(), 0);
}

int diagnostic(const char* message, const char* detail) {
  PluginState& s = state();
  // Both switches off: nothing is printed, but the answer is still 1.
  if (!s.diagnostics && !s.diagnostics_extra) return 1;
  platform::console_set_color(platform::Stream::out, 12);
  platform::console_printf(platform::Stream::out, "\r\nException in [%s] at line %li", message,
                           s.progress_marker);
  if (detail && *detail) platform::console_printf(platform::Stream::out, " (%s)", detail);
  platform::console_set_color(platform::Stream::out, 7);
  platform::console_write(platform::Stream::out, "\n");
  return 1;
}

bool korva_init(struct interp* i) {
  PluginState& s = state();
  // Once all six commands are found the check is skipped; a failed check leaves linked false, so
  // the next call looks all six up again.
  if (s.linked) return true;
  static const char* const kNeeded[6][2] = {
      {"eval", "korva_init: eval not linked\n"}, {"vars", "korva_init: vars not linked\n"},
      {"subst", "korva_init: subst not linked\n"}, {"set", "korva_init: set not linked\n"},
      {"expr", "korva_init: expr not linked\n"},  {"run", "korva_init: run not linked\n"},
  };
  try {
    for (int k = 0; k < 6; ++k) {
      struct Command* c = s.routines.get_command ? s.routines.get_command(i, kNeeded[k][0]) : nullptr;
      if (!c) {
        diagnostic(kNeeded[k][1], nullptr);
        return false;
      }
      s.linked_commands[k] = c;
    }
  } catch (const std::exception&) {
    diagnostic("korva_init: Exception", nullptr);
    return false;
  }
  s.linked = true;
  return true;
}

}  // namespace korva_win
