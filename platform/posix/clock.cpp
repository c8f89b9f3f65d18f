// Clocks and waiting on POSIX.
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace platform {

// Reads the monotonic and real-time clocks in milliseconds or microseconds, sleeps, and converts
// between seconds since 1970 and local calendar fields. Monotonic readings suit measuring
// intervals, while real-time readings and conversions follow the local time zone.
uint64_t monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

uint64_t monotonic_us() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

void sleep_ms(long ms) {
  if (ms <= 0) return;
  // Splits into whole seconds and nanoseconds: 2500 ms becomes 2 s and 500000000 ns.
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  // When a signal wakes nanosleep early, it writes the time still left into ts, so the loop sleeps
  // only the remainder.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace platform

namespace platform {

LocalTime local_time() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                   tm.tm_min,        tm.tm_sec,     static_cast<int>(ts.tv_nsec / 1000000)};
}

std::tm local_calendar_time() {
  std::time_t now = std::time(nullptr);
  std::tm when{};
  localtime_r(&now, &when);
  return when;
}

}  // namespace platform

namespace platform {

int64_t wall_clock_us() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

bool local_time_at(int64_t seconds, ZonedTime& out) {
  // Rereads TZ, so a zone changed while running takes effect.
  tzset();
  std::time_t when = static_cast<std::time_t>(seconds);
  std::tm fields{};
  if (!localtime_r(&when, &fields)) return false;
  out.fields = fields;
  out.utc_offset = fields.tm_gmtoff;
  out.zone = fields.tm_zone ? fields.tm_zone : "";
  return true;
}

bool local_moment_of(const std::tm& fields, int64_t& seconds) {
  tzset();
  std::tm copy = fields;
  // -1 lets mktime decide whether daylight saving applies, ignoring the caller's flag.
  copy.tm_isdst = -1;
  errno = 0;
  std::time_t when = std::mktime(&copy);
  // -1 is also a real moment (one second before 1970): trust it when mktime
  // filled the fields in without an error.
  if (when == static_cast<std::time_t>(-1) && errno != 0) return false;
  seconds = static_cast<int64_t>(when);
  return true;
}

}  // namespace platform
