// The date commands beside `clock`: the date now as text or as a day number,
// the millisecond counter, weekdays, and conversions between moments
// (seconds since 1970, "ctime"), day numbers (days since 1899-12-30 with the
// time of day as the fraction, "double") and ISO 8601 texts.
#include <cstdint>
#include <ctime>
#include <string>

#include "commands/date_text.h"
#include "commands/families.h"
#include "commands/number_operands.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "platform/clock.h"
#include "support/calendar.h"
#include "support/date_format.h"

namespace {

// Whole seconds since 1970 from the microsecond wall clock; the division drops the fraction.
int64_t now_seconds() { return platform::wall_clock_us() / 1000000; }

int set_int(interp* i, int64_t v) {
  korvaSetResult(i, std::to_string(v));
  return KORVA_OK;
}

int set_serial(interp* i, const std::tm& fields) {
  // The day number is written as the interpreter writes its floating-point values.
  korvaSetResult(i, korvaFormatFloat(serial_of_fields(fields)));
  return KORVA_OK;
}

bool read_date_text(interp* i, const char* cmd, const char* text, DateFields& f) {
  // parse_iso_date leaves `f` untouched when it fails.
  if (parse_iso_date(text, f)) return true;
  korvaError(i, cmd, "expected an ISO 8601 date (YYYY-MM-DD ...) but got \"%s\"", text);
  return false;
}

// Moments are checked before they reach a zone; what still fails here lies
// outside the range once the zone's offset is applied.
int zone_failure(interp* i, const char* cmd) { return korvaError(i, cmd, "time value is outside years 1 to 9999"); }

int cmd_now(interp* i, int, char** argv, void*) {
  platform::ZonedTime z;
  // Read in the local zone, so `now` follows the machine's time zone setting.
  if (!fields_of_moment(now_seconds(), false, z)) return zone_failure(i, argv[0]);
  return set_serial(i, z.fields);
}

// date ?pattern? ?seconds? ?-gmt?
int cmd_date(interp* i, int argc, char** argv, void*) {
  // -gmt is recognised only as the last word. "date -gmt" therefore uses the default pattern in
  // UTC.
  bool gmt = argc > 1 && std::string(argv[argc - 1]) == "-gmt";
  int words = gmt ? argc - 1 : argc;
  const char* pattern = words > 1 ? argv[1] : "Y-m-d";
  int64_t seconds = now_seconds();
  // The word count is checked after -gmt is set aside, so at most a pattern and seconds may
  // remain.
  if (words > 3) return korvaWrongArgs(i, argc, argv);
  // Without seconds, the current moment read above is used.
  if (words > 2 && !read_moment(i, argv[0], argv[2], seconds)) return KORVA_ERROR;
  platform::ZonedTime z;
  if (!fields_of_moment(seconds, gmt, z)) return zone_failure(i, argv[0]);
  korvaSetResult(i, korva::format_date(pattern, z.fields));
  return KORVA_OK;
}

// A steady counter rather than the wall clock, so differences stay right when the clock is set.
int cmd_ticks(interp* i, int, char**, void*) { return set_int(i, static_cast<int64_t>(platform::monotonic_ms())); }

int cmd_day_of_week(interp* i, int argc, char** argv, void*) {
  if (argc < 2) {
    platform::ZonedTime z;
    if (!fields_of_moment(now_seconds(), false, z)) return zone_failure(i, argv[0]);
    // tm_wday runs from 0 for Sunday to 6 for Saturday.
    return set_int(i, z.fields.tm_wday);
  }
  DateFields f;
  if (!read_date_text(i, argv[0], argv[1], f)) return KORVA_ERROR;
  // Only the date counts: a time or zone in the text does not change the weekday.
  return set_int(i, korva::weekday_of_days(korva::days_from_civil(f.year, f.month, f.day)));
}

// Months and days past their ends carry over, as the calendar counts on:
// month 13 is January of the next year, day 0 the last day of the month before.
int cmd_dateserial(interp* i, int, char** argv, void*) {
  int64_t part[3] = {};
  for (int k = 0; k < 3; ++k)
    if (!read_integer_operand(i, argv[0], argv[k + 1], part[k])) return KORVA_ERROR;
  constexpr int64_t kMost = 10000 * 12 * 31;  // well past any date in range
  // The bounds reject absurd operands before utc_seconds sees them. Values inside them may still
  // carry outside the years, which moment_in_range catches. Example: 2024 2 30 is 2024-03-01,
  // since February 2024 has 29 days.
  bool sane = part[0] >= 1 && part[0] <= 9999 && part[1] > -kMost && part[1] < kMost && part[2] > -kMost * 31 &&
              part[2] < kMost * 31;
  int64_t moment = sane ? korva::utc_seconds(part[0], part[1], part[2], 0, 0, 0) : 0;
  if (!sane || !korva::moment_in_range(moment))
    return korvaError(i, argv[0], "date %s %s %s is outside years 1 to 9999", argv[1], argv[2], argv[3]);
  // The moment is a UTC midnight, so the day number has no fraction.
  return set_serial(i, korva::utc_fields(moment));
}

int cmd_ctime_to_double(interp* i, int argc, char** argv, void*) {
  int64_t seconds = 0;
  bool gmt = false;
  // The moment is read before the flag, so a bad number is reported before a bad option.
  if (!read_moment(i, argv[0], argv[1], seconds) || !read_gmt_flag(i, argc, argv, 2, gmt)) return KORVA_ERROR;
  platform::ZonedTime z;
  if (!fields_of_moment(seconds, gmt, z)) return zone_failure(i, argv[0]);
  return set_serial(i, z.fields);
}

int cmd_double_to_ctime(interp* i, int argc, char** argv, void*) {
  double serial = 0;
  bool gmt = false;
  if (!read_serial(i, argv[0], argv[1], serial) || !read_gmt_flag(i, argc, argv, 2, gmt)) return KORVA_ERROR;
  std::tm t{};
  // read_serial has already run this conversion successfully, so its result is not checked again.
  fields_of_serial(serial, t);
  DateFields f;
  f.year = 1900LL + t.tm_year;
  f.month = t.tm_mon + 1;
  f.day = t.tm_mday;
  f.hour = t.tm_hour;
  f.minute = t.tm_min;
  f.second = t.tm_sec;
  int64_t seconds = 0;
  // The fields carry no zone, so the day number is read as local time, or as UTC with -gmt.
  // Example: 25569.5 -gmt gives 43200.
  if (!moment_of_fields(f, gmt, seconds)) return zone_failure(i, argv[0]);
  return set_int(i, seconds);
}

int cmd_date_to_ctime(interp* i, int argc, char** argv, void*) {
  DateFields f;
  bool gmt = false;
  // A zone written in the text overrides -gmt, since moment_of_fields gives it precedence.
  if (!read_date_text(i, argv[0], argv[1], f) || !read_gmt_flag(i, argc, argv, 2, gmt)) return KORVA_ERROR;
  int64_t seconds = 0;
  if (!moment_of_fields(f, gmt, seconds)) return zone_failure(i, argv[0]);
  return set_int(i, seconds);
}

// The date and time as written: a zone in the text does not move them.
int cmd_iso_to_double(interp* i, int, char** argv, void*) {
  DateFields f;
  if (!read_date_text(i, argv[0], argv[1], f)) return KORVA_ERROR;
  std::tm t{};
  t.tm_year = static_cast<int>(f.year - 1900);
  t.tm_mon = f.month - 1;
  t.tm_mday = f.day;
  t.tm_hour = f.hour;
  t.tm_min = f.minute;
  t.tm_sec = f.second;
  // Example: "1970-01-01T06:00+02:00" gives 25569.25, whatever the offset.
  return set_serial(i, t);
}

// Each entry gives the command's name, its function, the least and most words counting the name
// itself, and its help text. For example, dateserial takes exactly 4 words: the name and three
// operands.
const CommandDef kDateCommands[] = {
    {"ctime_to_double", cmd_ctime_to_double, 2, 3,
     "ctime_to_double seconds ?-gmt? -- the day number (days since 1899-12-30, time as the fraction) of a moment, "
     "local or UTC"},
    {"date", cmd_date, 1, 4,
     "date ?pattern? ?seconds? ?-gmt? -- now (or the moment) as text: Y y m n d j H G h g i s A a D l M F "
     "(default Y-m-d)"},
    {"date_to_ctime", cmd_date_to_ctime, 2, 3,
     "date_to_ctime isodate ?-gmt? -- the moment (seconds since 1970) of an ISO 8601 date, read as local time "
     "unless it names its zone"},
    {"dateserial", cmd_dateserial, 4, 4,
     "dateserial year month day -- the day number of a date (months and days past their ends carry over)"},
    {"day_of_week", cmd_day_of_week, 1, 2,
     "day_of_week ?isodate? -- 0 (Sunday) to 6 (Saturday), of today or of an ISO 8601 date"},
    {"double_to_ctime", cmd_double_to_ctime, 2, 3,
     "double_to_ctime daynumber ?-gmt? -- the moment (seconds since 1970) of a day number, local or UTC"},
    {"iso_to_double", cmd_iso_to_double, 2, 2,
     "iso_to_double isodate -- the day number of an ISO 8601 date and time as written"},
    {"now", cmd_now, 1, 1, "now -- the local date and time as a day number (days since 1899-12-30)"},
    {"ticks", cmd_ticks, 1, 1, "ticks -- milliseconds of a steady counter (for measuring; 64-bit)"},
};

}  // namespace

// The commands are registered under the heading "Dates and time".
void register_date_commands(interp* i) { korvaRegisterCommands(i, kDateCommands, "Dates and time"); }
