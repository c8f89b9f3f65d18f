// The date formatter behind #__DATE__, #__TIME__ and the date command.
#include "support/date_format.h"

#include <cstdio>

namespace korva {

namespace {

// Indexed like tm_wday and tm_mon, so Sunday and January are 0.
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

void append_number(std::string& out, long value, int width) {
  char buf[32];
  // The "*" takes the field width from the argument and pads with zeros: width 2 turns 5 into
  // "05", while width 1 leaves every value unpadded.
  std::snprintf(buf, sizeof buf, "%0*ld", width, value);
  out += buf;
}

// Names are looked up only with an index known to be in range; a damaged
// field gives "?" rather than reading outside the tables.
const char* name_of(const char* const* names, int count, int index) {
  return index >= 0 && index < count ? names[index] : "?";
}

}  // namespace

const char* weekday_name(int weekday) { return name_of(kDays, 7, weekday); }
const char* month_name(int month) { return name_of(kMonths, 12, month); }

std::string format_date(const char* pattern, const std::tm& when) {
  std::string out;
  if (!pattern) return out;
  // Hours 0 and 12 both show as 12, so 00:30 gives h = 12 with "AM" and 13:00 gives 1 with "PM".
  int hour12 = when.tm_hour % 12 == 0 ? 12 : when.tm_hour % 12;
  for (const char* p = pattern; *p; ++p) {
    switch (*p) {
      case 'Y': append_number(out, 1900L + when.tm_year, 4); break;
      // Only the last two digits remain, zero-padded: 2024 gives 24 and 2005 gives 05.
      case 'y': append_number(out, (1900L + when.tm_year) % 100, 2); break;
      case 'm': append_number(out, when.tm_mon + 1, 2); break;
      case 'n': append_number(out, when.tm_mon + 1, 1); break;
      case 'd': append_number(out, when.tm_mday, 2); break;
      case 'j': append_number(out, when.tm_mday, 1); break;
      case 'H': append_number(out, when.tm_hour, 2); break;
      case 'G': append_number(out, when.tm_hour, 1); break;
      case 'h': append_number(out, hour12, 2); break;
      case 'g': append_number(out, hour12, 1); break;
      case 'i': append_number(out, when.tm_min, 2); break;
      case 's': append_number(out, when.tm_sec, 2); break;
      case 'A': out += when.tm_hour < 12 ? "AM" : "PM"; break;
      case 'a': out += when.tm_hour < 12 ? "am" : "pm"; break;
      // The abbreviations are the first three letters of the full names; an out-of-range field
      // gives "?".
      case 'D': out += std::string(name_of(kDays, 7, when.tm_wday)).substr(0, 3); break;
      case 'l': out += name_of(kDays, 7, when.tm_wday); break;
      case 'M': out += std::string(name_of(kMonths, 12, when.tm_mon)).substr(0, 3); break;
      case 'F': out += name_of(kMonths, 12, when.tm_mon); break;
      // A backslash at the very end of the pattern is dropped; otherwise the next character is
      // copied and the loop moves past it.
      case '\\':
        if (p[1]) out += *++p;
        break;
      default: out += *p; break;
    }
  }
  return out;
}

}  // namespace korva
