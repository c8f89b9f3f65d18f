// ISO 8601 date texts, moments in UTC or the local zone, and day numbers.
#include "commands/date_text.h"

#include <cmath>
#include <cstring>

#include "commands/number_operands.h"
#include "interp/korva.h"
#include "support/calendar.h"

namespace {

// Days from 1970-01-01 back to 1899-12-30, the day numbers' day 0.
constexpr int64_t kSerialEpochDays = -25569;

// Reads exactly `count` digits at `pos`.
bool digits(std::string_view text, size_t& pos, size_t count, int64_t& value) {
  // The length is checked first, so the loop never reads past the end. On failure `pos` is left
  // where it was, while `value` may hold a partial number.
  if (pos + count > text.size()) return false;
  value = 0;
  for (size_t k = 0; k < count; ++k) {
    char c = text[pos + k];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += count;
  return true;
}

bool take(std::string_view text, size_t& pos, char c) {
  // Consumes the character only when it matches; the comma expression advances `pos` and then
  // yields true.
  if (pos < text.size() && text[pos] == c) return ++pos, true;
  return false;
}

// hh:mm[:ss[.fff]] or hhmm[ss]: the form (extended or basic) follows the date's.
bool parse_time(std::string_view text, size_t& pos, bool extended, DateFields& f) {
  int64_t h = 0, m = 0, s = 0;
  if (!digits(text, pos, 2, h)) return false;
  if (extended && !take(text, pos, ':')) return false;
  if (!digits(text, pos, 2, m)) return false;
  // In the basic form there is no separator, so a digit right after the minutes means seconds
  // follow: "123045" gives 12:30:45, while "1230" stops after the minutes.
  bool has_seconds = extended ? take(text, pos, ':') : (pos < text.size() && text[pos] >= '0' && text[pos] <= '9');
  if (has_seconds) {
    if (!digits(text, pos, 2, s)) return false;
    // Either decimal mark is accepted; a mark with no digits after it, as in "12:30:45.", fails.
    if (take(text, pos, '.') || take(text, pos, ',')) {
      size_t start = pos;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
      if (pos == start) return false;  // fractions of a second are read and dropped
    }
  }
  // Ranges are checked only after reading, so "24:00" and a second of 60 are refused.
  if (h > 23 || m > 59 || s > 59) return false;
  f.hour = static_cast<int>(h);
  f.minute = static_cast<int>(m);
  f.second = static_cast<int>(s);
  f.has_time = true;
  return true;
}

bool parse_zone(std::string_view text, size_t& pos, DateFields& f) {
  if (take(text, pos, 'Z')) {
    f.has_zone = true;
    f.zone_offset = 0;
    return true;
  }
  // Anything else after the time is left for the caller's end-of-text check to refuse.
  if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return true;  // no zone
  int sign = text[pos++] == '-' ? -1 : 1;
  int64_t h = 0, m = 0;
  if (!digits(text, pos, 2, h)) return false;
  if (take(text, pos, ':')) {
    if (!digits(text, pos, 2, m)) return false;
  } else if (pos < text.size()) {
    if (!digits(text, pos, 2, m)) return false;
  }
  if (h > 23 || m > 59) return false;
  f.has_zone = true;
  // East is positive: "+05:30" gives 19800 seconds and "-08" gives -28800.
  f.zone_offset = sign * static_cast<long>(h * 3600 + m * 60);
  return true;
}

}  // namespace

bool parse_iso_date(std::string_view text, DateFields& out) {
  DateFields f;
  size_t pos = 0;
  int64_t y = 0, m = 0, d = 0;
  if (!digits(text, pos, 4, y)) return false;
  // The hyphen after the year chooses the extended form for the whole text, so "2024-0115" fails
  // and the time must then use colons too.
  bool extended = take(text, pos, '-');
  if (!digits(text, pos, 2, m)) return false;
  if (extended && !take(text, pos, '-')) return false;
  if (!digits(text, pos, 2, d)) return false;
  // Four digits allow years 0 to 9999, and year 0 is refused here. The day limit follows the month
  // length, so "2023-02-29" fails and "2024-02-29" passes.
  if (m < 1 || m > 12 || d < 1 || d > korva::days_in_month(y, static_cast<int>(m)) || y < 1) return false;
  f.year = y;
  f.month = static_cast<int>(m);
  f.day = static_cast<int>(d);
  // A bare date keeps has_time false and the default midnight.
  if (pos < text.size()) {
    if (!take(text, pos, 'T') && !take(text, pos, ' ')) return false;
    if (!parse_time(text, pos, extended, f) || !parse_zone(text, pos, f)) return false;
  }
  if (pos != text.size()) return false;
  // `out` is written only on success, so a caller's fields survive a failed parse.
  out = f;
  return true;
}

bool moment_of_fields(const DateFields& f, bool gmt, int64_t& seconds) {
  if (f.has_zone || gmt) {
    // A zone written in the text wins over gmt; without one, gmt reads the fields as UTC with
    // offset 0. Example: 12:00 at "+05:30" is 12:00 minus 19800 seconds, 06:30 UTC.
    seconds = korva::utc_seconds(f.year, f.month, f.day, f.hour, f.minute, f.second) - f.zone_offset;
  } else {
    std::tm t{};
    t.tm_year = static_cast<int>(f.year - 1900);
    t.tm_mon = f.month - 1;
    t.tm_mday = f.day;
    t.tm_hour = f.hour;
    t.tm_min = f.minute;
    t.tm_sec = f.second;
    if (!platform::local_moment_of(t, seconds)) return false;
  }
  // The range is checked after conversion because a zone offset or the local rules can move a
  // moment across the limits.
  return korva::moment_in_range(seconds);
}

bool fields_of_moment(int64_t seconds, bool gmt, platform::ZonedTime& out) {
  // Checked first, so the local-zone conversion only sees moments in range.
  if (!korva::moment_in_range(seconds)) return false;
  if (!gmt) return platform::local_time_at(seconds, out);
  out.fields = korva::utc_fields(seconds);
  out.utc_offset = 0;
  out.zone = "GMT";
  return true;
}

double serial_of_fields(const std::tm& t) {
  // Adding 25569 turns days since 1970 into day numbers: 1970-01-01 is day 25569.
  int64_t days = korva::days_from_civil(1900LL + t.tm_year, t.tm_mon + 1, t.tm_mday) - kSerialEpochDays;
  double fraction = (t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec) / 86400.0;
  // Before day 0 the fraction is subtracted: 1899-12-29 06:00 has days -1 and fraction 0.25,
  // giving -1.25.
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

bool fields_of_serial(double serial, std::tm& fields) {
  constexpr double kFirst = static_cast<double>(korva::kFirstMoment / 86400 - kSerialEpochDays) - 1.0;
  constexpr double kLast = static_cast<double>(korva::kLastMoment / 86400 - kSerialEpochDays) + 1.0;
  // The bounds are a day wider than the range and compared strictly; moment_in_range below makes
  // the exact check. NaN and infinities fail here.
  if (!std::isfinite(serial) || serial <= kFirst || serial >= kLast) return false;
  double whole = std::trunc(serial);
  int64_t day = static_cast<int64_t>(whole);
  // The fraction's absolute value undoes the sign rule of serial_of_fields: -1.25 gives day -1 and
  // 21600 seconds, which is 1899-12-29 06:00.
  int64_t second = std::llround(std::fabs(serial - whole) * 86400.0);
  if (second >= 86400) {
    // Rounded up to the next midnight: the next calendar day.
    second -= 86400;
    day += 1;
  }
  // Example: 25569.5 gives day 25569 and 43200 seconds, so the moment is 43200, 1970-01-01 12:00
  // UTC.
  int64_t moment = (day + kSerialEpochDays) * 86400 + second;
  if (!korva::moment_in_range(moment)) return false;
  fields = korva::utc_fields(moment);
  return true;
}

bool read_moment(interp* i, const char* cmd, const char* text, int64_t& seconds) {
  // read_integer_operand reports its own error when the text is not an integer.
  if (!read_integer_operand(i, cmd, text, seconds)) return false;
  if (korva::moment_in_range(seconds)) return true;
  korvaError(i, cmd, "time value %s is outside years 1 to 9999", text);
  return false;
}

bool read_serial(interp* i, const char* cmd, const char* text, double& serial) {
  std::tm unused{};
  // The text is checked by a full conversion into a throwaway tm, so any number accepted here
  // converts again without failing.
  if (read_decimal_number(text, serial) && fields_of_serial(serial, unused)) return true;
  korvaError(i, cmd, "expected a day number of years 1 to 9999 but got \"%s\"", text);
  return false;
}

bool read_gmt_flag(interp* i, int argc, char** argv, int from, bool& gmt) {
  gmt = false;
  // Every word from `from` on must be "-gmt"; repeating it is accepted.
  for (int k = from; k < argc; ++k) {
    if (std::strcmp(argv[k], "-gmt") != 0) {
      korvaError(i, argv[0], "bad option \"%s\": must be -gmt", argv[k]);
      return false;
    }
    gmt = true;
  }
  return true;
}
