// The pumping sleep (placeholder until the window exists: a plain wait).
#include "korva_win/pump.h"

#include <chrono>
#include <thread>

namespace korva_win {

void pumping_sleep(long ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace korva_win
