// Day numbers by the era arithmetic: a 400-year era holds 146097 days, and
// counting years from March puts the leap day at the end of each year.
#include "support/calendar.h"

namespace korva {

namespace {

// Integer division rounding toward negative infinity, so dates before 1970 fall in the right era:
// floor_div(-1, 400) is -1, where plain division gives 0.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

bool is_leap_year(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

int64_t days_from_civil(int64_t year, int month, int day) {
  // Counting years from March puts February last, so the leap day never shifts the month offsets;
  // January and February count as months of the year before.
  year -= month <= 2 ? 1 : 0;
  int64_t era = floor_div(year, 400);
  int64_t year_of_era = year - era * 400;
  // Maps March to February onto 0 to 11 and sums their lengths with (153*m + 2)/5; e.g. 1970-01-01
  // becomes year 1969, m = 10, day_of_year 306, day_of_era 135080 in era 4.
  int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // Era 4 starts at day 584388, and 584388 + 135080 = 719468, so subtracting 719468 makes
  // 1970-01-01 day 0.
  return era * 146097 + day_of_era - 719468;
}

void civil_from_days(int64_t days, int64_t& year, int& month, int& day) {
  days += 719468;
  int64_t era = floor_div(days, 146097);
  int64_t day_of_era = days - era * 146097;
  // Undoes the leap-day counting to find the year within the era; the divisions by 1460, 36524 and
  // 146096 correct for the leap days of four-year cycles, centuries and the era's last day.
  int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  int64_t shifted_month = (5 * day_of_year + 2) / 153;
  day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  // Shifted months 0 to 9 are March to December; 10 and 11 are January and February, which belong
  // to the next year, hence the year adjustment below.
  month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
}

// 1970-01-01 was a Thursday (4).
int weekday_of_days(int64_t days) { return static_cast<int>(days + 4 - floor_div(days + 4, 7) * 7); }

std::tm utc_fields(int64_t seconds) {
  // floor_div keeps the time of day within 0 to 86399 before 1970: -1 gives day -1 and 86399
  // seconds, 23:59:59 on 1969-12-31.
  int64_t days = floor_div(seconds, 86400);
  int64_t rest = seconds - days * 86400;
  int64_t year = 0;
  int month = 0, day = 0;
  civil_from_days(days, year, month, day);
  std::tm t{};
  t.tm_year = static_cast<int>(year - 1900);
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = static_cast<int>(rest / 3600);
  t.tm_min = static_cast<int>(rest / 60 % 60);
  t.tm_sec = static_cast<int>(rest % 60);
  t.tm_wday = weekday_of_days(days);
  t.tm_yday = static_cast<int>(days - days_from_civil(year, 1, 1));
  return t;
}

int64_t utc_seconds(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second) {
  // Months outside 1 to 12 carry into the year; month 0 of 2024 becomes December 2023. Days carry
  // through the plain addition of day - 1.
  int64_t months = month - 1;
  year += floor_div(months, 12);
  months -= floor_div(months, 12) * 12;
  int64_t days = days_from_civil(year, static_cast<int>(months + 1), 1) + day - 1;
  return days * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace korva
