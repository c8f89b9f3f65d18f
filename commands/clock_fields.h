// The %-field formats of `clock format` and `clock scan`, and the calendar
// steps of `clock add`.
#pragma once

#include <cstdint>
#include <string>

// Writes a moment under a format. Fields: %a %A %b %B %h %C %d %D %e %H %I %j
// %k %l %m %M %n %p %R %s %S %t %T %u %w %y %Y %z %Z %%; any other "%x" is
// copied as it stands. False when the moment is out of range.
bool clock_format_text(int64_t seconds, const std::string& format, bool gmt, std::string& out);

// Reads a text under a format of the fields %a %A %b %B %h %d %D %e %H %I %j
// %k %l %m %M %n %p %R %s %S %t %T %y %Y %z %Z %% (others must stand in the
// text as written). Blanks in the format match
// any run of blanks (or none); numbers may have fewer digits than their field
// (%Y up to 4, %j up to 3, the others up to 2); %y below 38 is 20yy, else
// 19yy; %a/%A and %b/%B/%h accept full and three-letter English names in any
// case; %Z accepts GMT and UTC. Date fields left out take the base moment's
// date (none given) or January and the first; time fields left out are 0.
// False, with Tcl's message in `error`, when the text does not match.
bool clock_scan_format(const std::string& text, const std::string& format, bool gmt, int64_t base,
                       int64_t& seconds, std::string& error);
// Reads a text without a format: an ISO 8601 date as is_date takes it, or a
// time of day hh:mm or hh:mm:ss on the base moment's date.
bool clock_scan_free(const std::string& text, bool gmt, int64_t base, int64_t& seconds, std::string& error);

// Adds `count` units (years, months, weeks, days, hours, minutes, seconds,
// singular or plural) to a moment. Calendar units keep the time of day
// (years and months end on the month's last day when the day is past it).
// False, with a message in `error`, for an unknown unit or a result out of
// range.
bool clock_add_units(int64_t& seconds, int64_t count, const std::string& unit, bool gmt, std::string& error);
