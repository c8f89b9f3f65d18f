// A small date formatter: one letter of the pattern stands for one field of
// the time, so "Ymd" gives 20240131 and "H:i:s" gives 09:05:07.
#pragma once

#include <ctime>
#include <string>

namespace korva {

// Pattern letters: Y four-digit year, y two-digit year, m month 01-12, n month
// 1-12, d day 01-31, j day 1-31, H hour 00-23, G hour 0-23, h hour 01-12, g
// hour 1-12, i minutes 00-59, s seconds 00-59, A "AM"/"PM", a "am"/"pm", D
// weekday "Mon", l weekday "Monday", M month "Jan", F month "January". A
// backslash copies the character after it; every other character is copied.
std::string format_date(const char* pattern, const std::tm& when);

// English names: weekday 0 (Sunday) to 6, month 0 (January) to 11; "?" for
// an index outside the range.
const char* weekday_name(int weekday);
const char* month_name(int month);

}  // namespace korva
