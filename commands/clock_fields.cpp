// The %-field engine of `clock format` and `clock scan`, and `clock add`'s
// calendar steps. Names are English whatever the process locale.
#include "commands/clock_fields.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "commands/date_text.h"
#include "support/ascii_compare.h"
#include "support/calendar.h"
#include "support/date_format.h"

namespace {

// Writes the value with at least `width` characters through snprintf's `*` width, zero-filled or
// blank-filled by `pad`. A wider value is never cut: 7 at width 2 gives "07" (or " 7" with a blank
// pad), and year 12345 at width 4 prints all five digits.
void append_number(std::string& out, long long value, int width, char pad = '0') {
  char buf[32];
  if (pad == '0') std::snprintf(buf, sizeof buf, "%0*lld", width, value);
  else std::snprintf(buf, sizeof buf, "%*lld", width, value);
  out += buf;
}

// Writes a sign and the absolute offset as four digits, hours then minutes, with no colon;
// leftover seconds are dropped. Example: -19800 gives a = 19800, 19800/3600 = 5 and 19800/60%60 =
// 30, so "-0530". Zero writes "+0000".
void append_offset(std::string& out, long offset) {
  out += offset < 0 ? '-' : '+';
  long a = offset < 0 ? -offset : offset;
  append_number(out, a / 3600, 2);
  append_number(out, a / 60 % 60, 2);
}

// The fields that stand for a group of others.
const char* composite(char c) {
  // Each expansion is run back through the same formatter or scanner, so %D both writes and reads
  // as month/day/year.
  switch (c) {
    case 'D': return "%m/%d/%Y";
    case 'R': return "%H:%M";
    case 'T': return "%H:%M:%S";
    default: return nullptr;
  }
}

// Makes one pass over the format and appends to `out` without clearing it; composite fields
// recurse with the same moment. A trailing lone '%' and any unknown "%x" are copied as written.
void format_into(std::string& out, const std::string& format, int64_t seconds, const platform::ZonedTime& z) {
  const std::tm& t = z.fields;
  // 12-hour clock: hour 0 and hour 12 both show as 12, and 13 shows as 1.
  int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
  long long year = 1900LL + t.tm_year;
  for (size_t k = 0; k < format.size(); ++k) {
    // A '%' that is the last character has no field letter, so it is copied literally.
    if (format[k] != '%' || k + 1 == format.size()) {
      out += format[k];
      continue;
    }
    char c = format[++k];
    if (const char* group = composite(c)) {
      format_into(out, group, seconds, z);
      continue;
    }
    switch (c) {
      // Abbreviations are the first three letters of the full English name.
      case 'a': out += std::string(korva::weekday_name(t.tm_wday)).substr(0, 3); break;
      case 'A': out += korva::weekday_name(t.tm_wday); break;
      case 'b':
      case 'h': out += std::string(korva::month_name(t.tm_mon)).substr(0, 3); break;
      case 'B': out += korva::month_name(t.tm_mon); break;
      // Century is the year divided by 100, so 2024 gives "20".
      case 'C': append_number(out, year / 100, 2); break;
      case 'd': append_number(out, t.tm_mday, 2); break;
      case 'e': append_number(out, t.tm_mday, 2, ' '); break;
      case 'H': append_number(out, t.tm_hour, 2); break;
      case 'I': append_number(out, hour12, 2); break;
      // tm_yday counts from 0, so January 1 prints as "001".
      case 'j': append_number(out, t.tm_yday + 1, 3); break;
      case 'k': append_number(out, t.tm_hour, 2, ' '); break;
      case 'l': append_number(out, hour12, 2, ' '); break;
      case 'm': append_number(out, t.tm_mon + 1, 2); break;
      case 'M': append_number(out, t.tm_min, 2); break;
      case 'n': out += '\n'; break;
      case 'p': out += t.tm_hour < 12 ? "AM" : "PM"; break;
      // Width 1 means no padding, and a negative moment keeps its sign.
      case 's': append_number(out, seconds, 1); break;
      case 'S': append_number(out, t.tm_sec, 2); break;
      case 't': out += '\t'; break;
      // ISO weekday number: Sunday is 7 here, while %w gives 0.
      case 'u': append_number(out, t.tm_wday == 0 ? 7 : t.tm_wday, 1); break;
      case 'w': append_number(out, t.tm_wday, 1); break;
      // Two-digit year: 2007 % 100 = 7, printed "07".
      case 'y': append_number(out, year % 100, 2); break;
      case 'Y': append_number(out, year, 4); break;
      case 'z': append_offset(out, z.utc_offset); break;
      case 'Z': out += z.zone; break;
      case '%': out += '%'; break;
      default:
        out += '%';
        out += c;
        break;
    }
  }
}

// ---- scanning ----

struct Scanned {
  // Results of a scan. A year of -1 means no year was read, so compose takes the base year; month
  // and day default to 1, which gives January 1 when only a year is scanned.
  bool has_date = false, has_yday = false, has_epoch = false, has_zone = false;
  bool has_ampm = false, pm = false;
  int64_t year = -1, month = 1, day = 1, yday = 1;
  int64_t hour = 0, minute = 0, second = 0;
  int64_t epoch = 0;
  long zone_offset = 0;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Cursor over the input text. Each match method either consumes what it matched or leaves the
// position alone and reports false.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  void skip_blanks() {
    while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  }
  bool done() const { return pos_ == text_.size(); }
  bool literal(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) return ++pos_, true;
    return false;
  }
  // 1 to `most` digits.
  bool number(int most, int64_t& value) {
    size_t start = pos_;
    value = 0;
    while (pos_ < text_.size() && pos_ - start < static_cast<size_t>(most) && text_[pos_] >= '0' && text_[pos_] <= '9')
      value = value * 10 + (text_[pos_++] - '0');
    return pos_ > start;
  }
  bool signed_number(int64_t& value) {
    bool negative = literal('-');
    if (!negative) literal('+');
    // The 15-digit cap keeps value * 10 within int64_t.
    if (!number(15, value)) return false;
    if (negative) value = -value;
    return true;
  }
  // Index of the name (full, or its first three letters) in a table of n.
  bool name(const char* (*name_of)(int), int n, int& index) {
    // Table entries are tried in order, and the first that matches wins.
    for (int k = 0; k < n; ++k) {
      std::string full = name_of(k);
      // The full name is tried before its three-letter form, so "June" is consumed whole, while
      // "Junk" matches "Jun" and leaves "k" in the text.
      for (size_t len : {full.size(), size_t{3}}) {
        if (pos_ + len <= text_.size() &&
            korva::text_equal(std::string(text_.substr(pos_, len)).c_str(), full.substr(0, len).c_str(), 0, true)) {
          pos_ += len;
          index = k;
          return true;
        }
      }
    }
    return false;
  }
  bool word(const char* w) {
    size_t len = std::strlen(w);
    if (pos_ + len > text_.size() ||
        !korva::text_equal(std::string(text_.substr(pos_, len)).c_str(), w, 0, true))
      return false;
    pos_ += len;
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// Needs a sign, two hour digits, an optional colon and two minute digits. "+05:30" and "+0530"
// both give 19800; "-0800" gives -28800. The zone is recorded only after every part has matched.
bool scan_offset(Reader& r, Scanned& s) {
  bool negative = r.literal('-');
  if (!negative && !r.literal('+')) return false;
  int64_t h = 0, m = 0;
  if (!r.number(2, h)) return false;
  r.literal(':');
  if (!r.number(2, m)) return false;
  s.has_zone = true;
  s.zone_offset = static_cast<long>((negative ? -1 : 1) * (h * 3600 + m * 60));
  return true;
}

bool scan_field(Reader& r, char c, Scanned& s) {
  int index = 0;
  switch (c) {
    case 'Y': s.has_date = true; return r.number(4, s.year);
    case 'y':
      s.has_date = true;
      if (!r.number(2, s.year)) return false;
      // Two-digit year pivot: 37 becomes 2037 and 38 becomes 1938.
      s.year += s.year < 38 ? 2000 : 1900;
      return true;
    case 'm': s.has_date = true; return r.number(2, s.month);
    case 'd':
    case 'e':
      s.has_date = true;
      // Leading blanks are skipped, so a blank-padded day such as " 7" written by %e reads back.
      r.skip_blanks();
      return r.number(2, s.day);
    case 'j': s.has_date = s.has_yday = true; return r.number(3, s.yday);
    case 'b':
    case 'h':
    case 'B':
      if (!r.name(korva::month_name, 12, index)) return false;
      s.has_date = true;
      s.month = index + 1;
      return true;
    case 'a':
    // Weekday names are consumed but have no effect on the date that is composed.
    case 'A': return r.name(korva::weekday_name, 7, index);
    case 'H':
    case 'k':
    case 'I':
    case 'l':
      // Every hour field is read the same way. The 12-hour conversion happens later in compose,
      // and only when %p was matched.
      r.skip_blanks();
      return r.number(2, s.hour);
    case 'M': return r.number(2, s.minute);
    case 'S': return r.number(2, s.second);
    case 'p':
      if (r.word("AM")) s.pm = false;
      else if (r.word("PM")) s.pm = true;
      else return false;
      s.has_ampm = true;
      return true;
    // An epoch makes compose ignore every other scanned field.
    case 's': s.has_epoch = true; return r.signed_number(s.epoch);
    case 'z': return scan_offset(r, s);
    case 'Z':
      // GMT and UTC are the only zone names accepted, and both mean offset 0.
      if (!r.word("GMT") && !r.word("UTC")) return false;
      s.has_zone = true;
      s.zone_offset = 0;
      return true;
    case 'n':
    // %n and %t match any run of blanks, including an empty one.
    case 't': r.skip_blanks(); return true;
    case '%': return r.literal('%');
    // An unknown field must appear in the text exactly as written, a '%' followed by its letter.
    default: return r.literal('%') && r.literal(c);
  }
}

// A blank in the format consumes any run of blanks in the text. A '%' with a letter is scanned as
// a field, with composites recursing, and any other character must match exactly. A trailing lone
// '%' falls to the literal branch.
bool scan_into(Reader& r, const std::string& format, Scanned& s) {
  for (size_t k = 0; k < format.size(); ++k) {
    char f = format[k];
    if (is_blank(f)) {
      r.skip_blanks();
    } else if (f == '%' && k + 1 < format.size()) {
      char c = format[++k];
      if (const char* group = composite(c)) {
        if (!scan_into(r, group, s)) return false;
      } else if (!scan_field(r, c, s)) {
        return false;
      }
    } else if (!r.literal(f)) {
      return false;
    }
  }
  return true;
}

// The moment of scanned fields, the base supplying what the text left out.
bool compose(const Scanned& s, bool gmt, int64_t base, int64_t& seconds) {
  // A scanned epoch is only range-checked; hours, dates and zones are not consulted.
  if (s.has_epoch) {
    seconds = s.epoch;
    return korva::moment_in_range(seconds);
  }
  platform::ZonedTime base_fields;
  // The base moment is broken into fields in the same gmt mode, to supply a missing date.
  if (!fields_of_moment(base, gmt, base_fields)) return false;
  DateFields f;
  f.has_time = true;
  int64_t hour = s.hour;
  // 12-hour input: 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13. Hours outside 1 to 12 are
  // rejected.
  if (s.has_ampm) {
    if (hour < 1 || hour > 12) return false;
    hour = hour % 12 + (s.pm ? 12 : 0);
  }
  // The range check comes after the AM/PM conversion, so it tests the 24-hour value; second 60 is
  // rejected.
  if (hour > 23 || s.minute > 59 || s.second > 59) return false;
  f.hour = static_cast<int>(hour);
  f.minute = static_cast<int>(s.minute);
  f.second = static_cast<int>(s.second);
  // With no date field at all, the whole date comes from the base moment.
  if (!s.has_date) {
    f.year = 1900LL + base_fields.fields.tm_year;
    f.month = base_fields.fields.tm_mon + 1;
    f.day = base_fields.fields.tm_mday;
  } else {
    // A date field given without a year takes the base year, for example %m/%d alone.
    f.year = s.year >= 0 ? s.year : 1900LL + base_fields.fields.tm_year;
    if (f.year < 1 || f.year > 9999) return false;
    if (s.has_yday) {
      if (s.yday < 1 || s.yday > (korva::is_leap_year(f.year) ? 366 : 365)) return false;
      int64_t y = 0;
      int m = 0, d = 0;
      // The day of year is counted from January 1 of that year: day 60 is February 29 in 2024 and
      // March 1 in 2023.
      korva::civil_from_days(korva::days_from_civil(f.year, 1, 1) + s.yday - 1, y, m, d);
      f.month = m;
      f.day = d;
    } else {
      // The day is checked against the length of its month, so 2023-02-29 fails.
      if (s.month < 1 || s.month > 12 || s.day < 1 || s.day > korva::days_in_month(f.year, static_cast<int>(s.month)))
        return false;
      f.month = static_cast<int>(s.month);
      f.day = static_cast<int>(s.day);
    }
  }
  f.has_zone = s.has_zone;
  f.zone_offset = s.zone_offset;
  return moment_of_fields(f, gmt, seconds);
}

}  // namespace

// `out` is cleared only after the moment converts, so a failed call leaves its old contents in
// place.
bool clock_format_text(int64_t seconds, const std::string& format, bool gmt, std::string& out) {
  platform::ZonedTime z;
  if (!fields_of_moment(seconds, gmt, z)) return false;
  out.clear();
  format_into(out, format, seconds, z);
  return true;
}

bool clock_scan_format(const std::string& text, const std::string& format, bool gmt, int64_t base,
                       int64_t& seconds, std::string& error) {
  Reader r(text);
  Scanned s;
  bool matched = scan_into(r, format, s);
  // Trailing blanks in the text are allowed, but everything else must have been consumed by the
  // format.
  r.skip_blanks();
  if (!matched || !r.done()) {
    error = "input string does not match supplied format";
    return false;
  }
  if (!compose(s, gmt, base, seconds)) {
    error = "unable to convert input string: invalid or out-of-range date or time";
    return false;
  }
  return true;
}

bool clock_scan_free(const std::string& text, bool gmt, int64_t base, int64_t& seconds, std::string& error) {
  DateFields f;
  // An ISO date is tried first; if that fails, a bare time of day is tried.
  if (parse_iso_date(text, f) && moment_of_fields(f, gmt, seconds)) return true;
  // A time of day alone, on the base date.
  for (const char* format : {"%H:%M:%S", "%H:%M"}) {
    std::string unused;
    // The messages from these attempts are discarded, and a single message covering the whole text
    // is reported instead.
    if (clock_scan_format(text, format, gmt, base, seconds, unused)) return true;
  }
  error = "unable to convert date-time string \"" + text + "\"";
  return false;
}

bool clock_add_units(int64_t& seconds, int64_t count, const std::string& unit, bool gmt, std::string& error) {
  std::string u = unit;
  // A plural "s" is dropped ("days" becomes "day"); a unit that is just "s" stays as it is.
  if (u.size() > 1 && u.back() == 's') u.pop_back();
  // Step stays 0 for calendar units, which are handled through dates rather than plain seconds.
  int64_t step = 0;
  if (u == "second") step = 1;
  else if (u == "minute") step = 60;
  else if (u == "hour") step = 3600;
  else if (u != "day" && u != "week" && u != "month" && u != "year") {
    error = "unknown unit \"" + unit + "\": must be years, months, weeks, days, hours, minutes or seconds";
    return false;
  }
  // Counts past 10000 years of any unit cannot land inside the range.
  constexpr int64_t kMostCount = int64_t{10000} * 366 * 86400;
  // kMostCount is 316,224,000,000. Rejecting larger counts up front also keeps count * 3600 and
  // count * 7 from overflowing int64_t.
  bool fits = count >= -kMostCount && count <= kMostCount;
  if (fits && step != 0) {
    seconds += count * step;
  } else if (fits) {
    platform::ZonedTime z;
    if (!fields_of_moment(seconds, gmt, z)) fits = false;
    else {
      const std::tm& t = z.fields;
      int64_t year = 1900LL + t.tm_year, month = t.tm_mon + 1, day = t.tm_mday;
      if (u == "year" || u == "month") {
        // Months are counted from year 0 as year * 12 + month - 1. Example: 2024-01-31 plus one
        // month gives 24288 + 1 = 24289, which is year 2024, month 2; day 31 is then clamped to
        // 29.
        int64_t months = (u == "year" ? count * 12 : count) + (year * 12 + month - 1);
        year = months / 12;
        month = months % 12 + 1;
        fits = year >= 1 && year <= 9999;
        if (fits && day > korva::days_in_month(year, static_cast<int>(month)))
          day = korva::days_in_month(year, static_cast<int>(month));
      } else {
        // Days and weeks go through day numbers, so month and year boundaries fall out of
        // civil_from_days.
        int64_t days = korva::days_from_civil(year, static_cast<int>(month), static_cast<int>(day)) +
                       count * (u == "week" ? 7 : 1);
        int m = 0, d = 0;
        korva::civil_from_days(days, year, m, d);
        month = m;
        day = d;
        fits = year >= 1 && year <= 9999;
      }
      // The time of day is carried over and the fields are resolved again in the same gmt mode.
      if (fits) {
        DateFields f;
        f.year = year;
        f.month = static_cast<int>(month);
        f.day = static_cast<int>(day);
        f.hour = t.tm_hour;
        f.minute = t.tm_min;
        f.second = t.tm_sec;
        fits = moment_of_fields(f, gmt, seconds);
      }
    }
  }
  // This final check also covers results reached by adding plain seconds.
  if (!fits || !korva::moment_in_range(seconds)) {
    error = "time value out of range (years 1 to 9999)";
    return false;
  }
  return true;
}
