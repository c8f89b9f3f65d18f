// What the date commands share: reading ISO 8601 date texts, turning
// calendar fields into moments (seconds since 1970 UTC) and back in UTC or
// the local zone, and day numbers (days since 1899-12-30, the time of day
// as the fraction: the date serial of dateserial, now and the conversions).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/clock.h"

struct interp;

// A date as a text wrote it.
struct DateFields {
  int64_t year = 1970;
  int month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  bool has_time = false;
  bool has_zone = false;   // "Z" or an offset was written
  long zone_offset = 0;    // seconds east of UTC
};

// Reads an ISO 8601 date: YYYY-MM-DD or YYYYMMDD, optionally followed by "T"
// (or one blank) and hh:mm, hh:mm:ss or hh:mm:ss.fff (basic: hhmm, hhmmss),
// and then optionally "Z" or an offset +hh, +hh:mm or +hhmm (or -). Every
// field must be in range (February 29 only in a leap year). False otherwise.
bool parse_iso_date(std::string_view text, DateFields& out);

// The moment the fields name: in their own zone when they carry one, else in
// UTC (gmt) or in the local zone. False when it is out of range.
bool moment_of_fields(const DateFields& f, bool gmt, int64_t& seconds);

// The calendar fields of a moment in UTC (zone "GMT", offset 0) or in the
// local zone.
bool fields_of_moment(int64_t seconds, bool gmt, platform::ZonedTime& out);

// Day numbers: days since 1899-12-30, the time of day as the fraction (its
// absolute value for days before that date, so -1.25 is 1899-12-29 06:00).
double serial_of_fields(const std::tm& fields);
// The calendar fields (to the second) of a day number; false when it is not
// a number within 0001-01-01 ... 9999-12-31.
bool fields_of_serial(double serial, std::tm& fields);

// Reads a moment operand (whole seconds since 1970, within the supported
// range); reports "<cmd>: expected integer but got ..." or the range error.
bool read_moment(interp* i, const char* cmd, const char* text, int64_t& seconds);
// Reads a day number operand (a decimal number, optionally with exponent).
bool read_serial(interp* i, const char* cmd, const char* text, double& serial);
// The words from `from` on may only be "-gmt": sets `gmt` when it is there;
// any other word is reported ("<cmd>: bad option ...") and gives false.
bool read_gmt_flag(interp* i, int argc, char** argv, int from, bool& gmt);
