// The script's random numbers.
#include "expr/random.h"

#include <algorithm>

#include "expr/numbers.h"
#include "platform/clock.h"

// Each factor is at least 1 because of the +1, so no single time field can make the product 0.
uint32_t korvaClockSeed() {
  platform::LocalTime t = platform::local_time();
  return static_cast<uint32_t>(t.minute + 1) * static_cast<uint32_t>(t.millisecond + 1) *
         static_cast<uint32_t>(t.second + 1) * 60u;
}

korva::Mt19937& korvaScriptRandom() {
  korva::Mt19937& mt = korva::shared_mt();
  // Seeds from the clock on first use unless srand has already seeded the generator.
  if (!mt.seeded()) mt.seed(korvaClockSeed());
  return mt;
}

bool korvaRandomBetween(const char* a, const char* b, int64_t& value, const char** bad) {
  int64_t bound[2];
  const char* text[2] = {a, b};
  for (int k = 0; k < 2; ++k) {
    if (!korvaReadInt(text[k], bound[k])) {
      *bad = text[k];
      return false;
    }
    // Each bound is cut to its low 32 bits as signed, then made non-negative. So "rnd -5 3" draws
    // from 3 to 5.
    int64_t low32 = static_cast<int32_t>(static_cast<uint32_t>(bound[k]));
    bound[k] = low32 < 0 ? -low32 : low32;
  }
  int64_t lo = std::min(bound[0], bound[1]), hi = std::max(bound[0], bound[1]);
  if (lo == hi) {
    value = lo;
    return true;
  }
  uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
  // A random 32-bit value reduced modulo the span picks an offset from lo.
  value = lo + static_cast<int64_t>(korvaScriptRandom().next_u32() % span);
  return true;
}
