#include "korva_win/pump.h"

#include <algorithm>
#include <cstdint>

#include "korva_win/window.h"
#include "platform/clock.h"

namespace korva_win {

void pumping_sleep(long ms) {
  WindowState& w = window_state();
  // The clock counts whole milliseconds: one more tick makes the wait at
  // least `ms` however far into its first millisecond it began.
  const uint64_t end = platform::monotonic_ms() + static_cast<uint64_t>(std::max(ms, 0L)) + (ms > 0 ? 1 : 0);
  w.last_event_was_close = false;
  for (uint64_t now = platform::monotonic_ms(); now < end && !w.last_event_was_close;
       now = platform::monotonic_ms()) {
    pump_messages();
    platform::sleep_ms(static_cast<long>(std::min<uint64_t>(10, end - now)));
  }
}

}  // namespace korva_win
