// Calendar arithmetic on the proleptic Gregorian calendar: days counted from
// 1970-01-01, leap years, month lengths and the UTC fields of a moment. Pure
// arithmetic (no clock, no zone), so every caller gets the same answer on any
// machine.
#pragma once

#include <cstdint>
#include <ctime>

namespace korva {

bool is_leap_year(int64_t year);
// 28 to 31; 0 for a month outside 1-12.
int days_in_month(int64_t year, int month);
// The day number of a date (1970-01-01 is 0). Month and day must be valid.
int64_t days_from_civil(int64_t year, int month, int day);
void civil_from_days(int64_t days, int64_t& year, int& month, int& day);
// 0 Sunday ... 6 Saturday.
int weekday_of_days(int64_t days);

// The moments the date commands handle: 0001-01-01 00:00:00 to 9999-12-31
// 23:59:59 UTC, in seconds from 1970.
constexpr int64_t kFirstMoment = -62135596800;
constexpr int64_t kLastMoment = 253402300799;
inline bool moment_in_range(int64_t seconds) { return seconds >= kFirstMoment && seconds <= kLastMoment; }

// The UTC calendar fields of a moment (tm_wday and tm_yday filled, tm_isdst 0).
std::tm utc_fields(int64_t seconds);
// The moment that UTC fields name; months and days outside their ranges
// carry into the next unit (month 13 is January of the next year, day 0 the
// last day of the month before), as do hours, minutes and seconds.
int64_t utc_seconds(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second);

}  // namespace korva
