// Clocks and waiting.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Milliseconds from a monotonic clock (arbitrary origin).
uint64_t monotonic_ms();
void sleep_ms(long ms);

}  // namespace platform
