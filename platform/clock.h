// Clocks and waiting.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace platform {

// Milliseconds from a monotonic clock (arbitrary origin).
uint64_t monotonic_ms();
// Microseconds from the same clock.
uint64_t monotonic_us();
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

// Microseconds since 1970-01-01 00:00:00 UTC, from the wall clock.
int64_t wall_clock_us();

// A moment (seconds since 1970 UTC) as the local zone shows it: the calendar
// fields (tm_isdst 1 under daylight saving time), the zone's abbreviation
// and its offset east of UTC in seconds. The zone is read again at each call,
// so a changed TZ takes effect.
struct ZonedTime {
  std::tm fields{};
  long utc_offset = 0;
  std::string zone;
};
bool local_time_at(int64_t seconds, ZonedTime& out);
// The moment that local wall-clock fields name (daylight saving time decided
// by the zone; fields out of range carry over); false when it cannot be
// represented.
bool local_moment_of(const std::tm& fields, int64_t& seconds);

}  // namespace platform
