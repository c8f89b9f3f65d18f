// Clocks and waiting.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace platform {

// Milliseconds from a monotonic clock (arbitrary origin).
uint64_t monotonic_ms();
void sleep_ms(long ms);

}  // namespace platform

namespace platform {

// The local wall-clock time, to the millisecond.
struct LocalTime {
  int year, month, day;           // month 1-12, day 1-31
  int hour, minute, second, millisecond;
};
LocalTime local_time();
// The local time now as calendar fields (weekday and day of the year too).
std::tm local_calendar_time();

}  // namespace platform
