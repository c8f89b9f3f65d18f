// The exception report of the plug-in's handlers.
#include "korva_win/guard.h"

#include "platform/console.h"

namespace korva_win {

int report_exception(struct interp* i, const ExceptionReport& report) noexcept {
  try {
    platform::console_printf(platform::Stream::out, "%s%li%s", report.printed_before, state().progress_marker,
                             report.printed_after);
  } catch (...) {
    // Nothing more can be said when even the report cannot be printed.
  }
  // The host copies the text; the routine is C and does not throw.
  if (korva_set_result_fn set = state().routines.set_result) set(i, report.result, 0);
  return 1;
}

}  // namespace korva_win
