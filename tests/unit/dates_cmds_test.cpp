// Dates and time: clock (cases from Tcl's documented behaviour, in UTC or a
// fixed zone), the day-number conversions, time, after and vwait.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "commands/builtins.h"
#include "korva_test.h"
#include "zone_guard.h"

namespace {

// Short names keep the case tables narrow. WRONG is the code a wrong word count gives.
constexpr int OK = KORVA_OK;
constexpr int ERR = KORVA_ERROR;
constexpr int WRONG = KORVA_STOP;

// The local zone for the tests that need one: Central European time, with
// its summer time from the last Sunday of March to the last of October.
constexpr char kCet[] = "CET-1CEST,M3.5.0,M10.5.0/3";

// With -gmt the fields are UTC whatever the local zone says. 1000000000 is 2001-09-09 01:46:40
// UTC, a Sunday and day 252 of the year, so %u gives 7 and %w gives 0. -1 is the last second of
// 1969, and -62135596800 is 0001-01-01, the first allowed day. An unknown code such as %Q is
// copied as it is. -timezone :UTC works, but :Europe/Paris is refused.
TEST(Clock, FormatInUtc) {
  ZoneGuard zone(kCet);  // -gmt must not depend on it
  check_scripts({
      {"clock format 0 -gmt 1", OK, "Thu Jan 01 00:00:00 GMT 1970"},
      {"clock format 1000000000 -format {%Y-%m-%d %H:%M:%S} -gmt 1", OK, "2001-09-09 01:46:40"},
      {"clock format 1000000000 -format {%a %A %b %B %h %y %j|%e|%p %I %%} -gmt true", OK,
       "Sun Sunday Sep September Sep 01 252| 9|AM 01 %"},
      {"clock format 1000000000 -format {%s %z %Z %u %w %C} -gmt 1", OK, "1000000000 +0000 GMT 7 0 20"},
      {"clock format 1700000000 -format %D-%T -gmt 1", OK, "11/14/2023-22:13:20"},
      {"clock format 1700000000 -format {%R %k %l} -gmt 1", OK, "22:13 22 10"},
      {"clock format -1 -format %Y-%m-%dT%T -gmt 1", OK, "1969-12-31T23:59:59"},
      {"clock format 951782400 -format %Y-%m-%d -gmt 1", OK, "2000-02-29"},
      {"clock format -62135596800 -format %Y-%m-%d -gmt 1", OK, "0001-01-01"},
      {"clock format 0 -format {%Q %} -gmt 1", OK, "%Q %"},
      {"clock format 0 -timezone :UTC -format %H", OK, "00"},
      {"clock format abc", ERR, "clock format: expected integer but got \"abc\" at level 0 in root\r\n"},
      {"clock format 0 -gmt maybe", ERR, "clock format: expected boolean value but got \"maybe\" at level 0 in root\r\n"},
      {"clock format 0 -foo 1", ERR,
       "clock format: bad option \"-foo\": must be -format, -gmt or -timezone at level 0 in root\r\n"},
      {"clock format 0 -format", ERR, "clock format: missing value for option \"-format\" at level 0 in root\r\n"},
      {"clock format 0 -timezone :Europe/Paris", ERR, nullptr},
      {"clock format 999999999999999 -gmt 1", ERR,
       "clock format: time value 999999999999999 is outside years 1 to 9999 at level 0 in root\r\n"},
      {"clock bogus", ERR,
       "clock: unknown or ambiguous subcommand \"bogus\": must be add, clicks, format, microseconds, milliseconds, "
       "scan, or seconds at level 0 in root\r\n"},
      {"clock", WRONG, nullptr},
  });
}

// Without -format the scanner reads ISO-like text, and a trailing Z names UTC so no -gmt is
// needed. Fields the format lacks come from -base, which here is midnight of 2001-09-09, or else
// from the start of the year. Two-digit years map 99 to 1999 and 01 to 2001. A %z in the text
// overrides the zone: midnight at +0200 is 999993600 - 7200 = 999986400. A formatted time scans
// back to the same seconds.
TEST(Clock, ScanInUtc) {
  ZoneGuard zone(kCet);
  check_scripts({
      {"clock scan {2001-09-09 01:46:40} -format {%Y-%m-%d %H:%M:%S} -gmt 1", OK, "1000000000"},
      {"clock scan {2001-09-09 01:46:40} -gmt 1", OK, "1000000000"},
      {"clock scan 2001-09-09T01:46:40Z", OK, "1000000000"},  // the text names its zone
      {"clock scan 09/09/2001 -format %m/%d/%Y -gmt 1", OK, "999993600"},
      {"clock scan {Sep 9 2001  1:46:40 am} -format {%b %d %Y %I:%M:%S %p} -gmt 1", OK, "1000000000"},
      {"clock scan {Sunday, September 09 2001} -format {%A, %B %d %Y} -gmt 1", OK, "999993600"},
      {"clock scan 252/2001 -format %j/%Y -gmt 1", OK, "999993600"},
      {"clock scan 1000000000 -format %s", OK, "1000000000"},
      {"clock scan 01:46:40 -format %H:%M:%S -base 999993600 -gmt 1", OK, "1000000000"},
      {"clock scan 01:46:40 -base 999993600 -gmt 1", OK, "1000000000"},
      {"clock scan 2001 -format %Y -gmt 1", OK, "978307200"},
      {"clock scan 99 -format %y -gmt 1", OK, "915148800"},
      {"clock scan 01 -format %y -gmt 1", OK, "978307200"},
      {"clock scan {2001-09-09 +0200} -format {%Y-%m-%d %z}", OK, "999986400"},
      {"clock scan [clock format 1234567890 -gmt 1] -format {%a %b %d %H:%M:%S %Z %Y} -gmt 1", OK, "1234567890"},
      {"clock scan 2001-13-01 -format %Y-%m-%d -gmt 1", ERR,
       "clock scan: unable to convert input string: invalid or out-of-range date or time at level 0 in root\r\n"},
      {"clock scan abc -format %Y", ERR, "clock scan: input string does not match supplied format at level 0 in root\r\n"},
      {"clock scan {2001 x} -format %Y", ERR, nullptr},
      {"clock scan xyz", ERR, "clock scan: unable to convert date-time string \"xyz\" at level 0 in root\r\n"},
      {"clock scan 2001 -base x", ERR, nullptr},
  });
}

// Months and years add in calendar terms and fall back to the month's last day. One month from
// 2001-01-31 gives 2001-02-28, a year from 2000-02-29 gives 2001-02-28, and -13 months from
// 2000-03-31 gives 1999-02-28. 3 hours 30 minutes 10 seconds is 10800 + 1800 + 10 = 12610. With no
// pairs the time comes back unchanged. A count without a unit, an unknown unit, or a result
// outside years 1 to 9999 is an error.
TEST(Clock, Add) {
  check_scripts({
      {"clock add 0 1 day -gmt 1", OK, "86400"},
      {"clock add 0 2 weeks -gmt 1", OK, "1209600"},
      {"clock add 0 3 hours 30 minutes 10 seconds -gmt 1", OK, "12610"},
      {"clock add 0 -1 second -gmt 1", OK, "-1"},
      {"clock add 0", OK, "0"},
      {"clock format [clock add [clock scan 2001-01-31 -gmt 1] 1 month -gmt 1] -format %Y-%m-%d -gmt 1", OK,
       "2001-02-28"},
      {"clock format [clock add [clock scan 2000-02-29 -gmt 1] 1 year -gmt 1] -format %Y-%m-%d -gmt 1", OK,
       "2001-02-28"},
      {"clock format [clock add [clock scan 2000-03-31 -gmt 1] -13 months -gmt 1] -format %Y-%m-%d -gmt 1", OK,
       "1999-02-28"},
      {"clock add 0 1 fortnight", ERR,
       "clock add: unknown unit \"fortnight\": must be years, months, weeks, days, hours, minutes or seconds at level 0 "
       "in root\r\n"},
      {"clock add 0 1", ERR, "clock add: missing unit after the count \"1\" at level 0 in root\r\n"},
      {"clock add 0 x days", ERR, nullptr},
      {"clock add 0 99999999999999 years -gmt 1", ERR,
       "clock add: time value out of range (years 1 to 9999) at level 0 in root\r\n"},
  });
}

// Real clocks can only be checked loosely. seconds must be past a fixed moment, and milliseconds
// read right after seconds or microseconds must agree to within a second. clicks only has to be a
// number.
TEST(Clock, CountersAndNow) {
  check_scripts({
      {"> [clock seconds] 1700000000", OK, "1"},
      // Read one after the other, the three clocks tell the same time.
      {"set s [clock seconds]; set ms [clock milliseconds]; inrange [- [/ $ms 1000] $s] 0 1", OK, "1"},
      {"set us [clock microseconds]; set ms [clock milliseconds]; inrange [- $ms [/ $us 1000]] 0 1000", OK, "1"},
      {"is_numeric [clock clicks]", OK, "1"},
      {"is_numeric [clock clicks -milliseconds]", OK, "1"},
      {"clock clicks -bogus", ERR, nullptr},
      {"clock seconds x", WRONG, nullptr},
  });
}

// Without -gmt the CET rules apply. 1719835200 shows as 14:00 CEST +0200, and a January time is
// CET +0100. Across the change to summer time, 24 hours adds a full 86400 seconds. date_to_ctime
// reads local time, and -gmt reads the same text 7200 seconds later. ctime_to_double also uses
// local time: its fraction .583333 is 14 hours out of 24.
TEST(Clock, LocalZone) {
  ZoneGuard zone(kCet);
  check_scripts({
      {"clock format 1719835200 -format {%H:%M %Z %z}", OK, "14:00 CEST +0200"},
      {"clock format 1704110400 -format {%H %Z %z}", OK, "13 CET +0100"},
      {"clock format 1704110400 -format %H -timezone :localtime", OK, "13"},
      {"clock scan {2024-07-01 14:00:00}", OK, "1719835200"},
      {"clock scan 14:00 -base 1719835200", OK, "1719835200"},
      // A day is a calendar day: across the change to summer time it lasts 23 hours.
      {"- [clock add [clock scan {2024-03-30 12:00:00}] 1 day] [clock scan {2024-03-30 12:00:00}]", OK, "82800"},
      {"clock add [clock scan {2024-03-30 12:00:00}] 24 hours", OK, "1711882800"},
      {"date_to_ctime 2024-07-01T14:00:00", OK, "1719835200"},
      {"date_to_ctime 2024-07-01T14:00:00 -gmt", OK, "1719842400"},
      {"ctime_to_double 1719835200", OK, "45474.583333333335759"},
      {"double_to_ctime [ctime_to_double 1719835200]", OK, "1719835200"},
      {"date {H:i D} 1719835200", OK, "14:00 Mon"},
  });
}

// Day numbers count 1899-12-30 as day 0, so 1900-01-01 is 2 and 2000-01-01 is 36526. Months and
// days carry over: month 13 is January of the next year, and day 0 is the last day of the month
// before. iso_to_double keeps the wall clock and ignores an offset, so noon is .5 with or without
// +05:00. 25569 is 1970-01-01, and 43200 seconds adds half a day. 0001-01-01 at +14:00 is still
// year 0 in UTC, so it is refused. day_of_week gives 0 for Sunday, 1 for Monday and 4 for
// Thursday.
TEST(Dates, DayNumbers) {
  check_scripts({
      {"dateserial 1899 12 30", OK, "0.000000000000000"},
      {"dateserial 1900 1 1", OK, "2.000000000000000"},
      {"dateserial 2000 1 1", OK, "36526.000000000000000"},
      {"dateserial 2000 13 1", OK, "36892.000000000000000"},  // month 13: January of the next year
      {"dateserial 2000 3 0", OK, "36585.000000000000000"},   // day 0: the last of February
      {"dateserial 0 1 1", ERR, "dateserial: date 0 1 1 is outside years 1 to 9999 at level 0 in root\r\n"},
      {"dateserial 2000 x 1", ERR, "dateserial: expected integer but got \"x\" at level 0 in root\r\n"},
      {"iso_to_double 2000-01-01T12:00:00", OK, "36526.500000000000000"},
      {"iso_to_double 2000-01-01T12:00:00+05:00", OK, "36526.500000000000000"},
      // Before day 0 the fraction still counts forward from midnight.
      {"iso_to_double 1899-12-29T06:00", OK, "-1.250000000000000"},
      {"iso_to_double 2000-02-30", ERR,
       "iso_to_double: expected an ISO 8601 date (YYYY-MM-DD ...) but got \"2000-02-30\" at level 0 in root\r\n"},
      {"ctime_to_double 0 -gmt", OK, "25569.000000000000000"},
      {"ctime_to_double 43200 -gmt", OK, "25569.500000000000000"},
      {"ctime_to_double 0 -utc", ERR, "ctime_to_double: bad option \"-utc\": must be -gmt at level 0 in root\r\n"},
      {"double_to_ctime 25569.5 -gmt", OK, "43200"},
      {"double_to_ctime -1.25 -gmt", OK, "-2209226400"},
      {"double_to_ctime 1e9 -gmt", ERR,
       "double_to_ctime: expected a day number of years 1 to 9999 but got \"1e9\" at level 0 in root\r\n"},
      {"double_to_ctime abc", ERR, nullptr},
      {"date_to_ctime 1970-01-02 -gmt", OK, "86400"},
      {"date_to_ctime 1970-01-01T01:00:00+01:00", OK, "0"},
      {"date_to_ctime yesterday", ERR, nullptr},
      {"date_to_ctime 0001-01-01T00:00:00+14:00", ERR,
       "date_to_ctime: time value is outside years 1 to 9999 at level 0 in root\r\n"},
      {"day_of_week 2024-01-01", OK, "1"},
      {"day_of_week 1970-01-01", OK, "4"},
      {"day_of_week 2000-02-29", OK, "2"},
      {"day_of_week 0001-01-01", OK, "1"},
      {"inrange [day_of_week] 0 6", OK, "1"},
      {"day_of_week 2000-02-30", ERR, nullptr},
  });
}

// date takes letter codes such as Y, m, d, H, i, s and D rather than % codes. An empty format
// gives empty text, and with no arguments date gives the current date. now is a day number, so any
// current value is past 45000.
TEST(Dates, TextNowAndTicks) {
  check_scripts({
      {"date Ymd 0 -gmt", OK, "19700101"},
      {"date {Y-m-d H:i:s} 1000000000 -gmt", OK, "2001-09-09 01:46:40"},
      {"date {} 0 -gmt", OK, ""},
      {"is_date [date]", OK, "1"},
      {"date Y x", ERR, nullptr},
      {"date a b c d", WRONG, nullptr},
      {"> [now] 45000", OK, "1"},
      {"is_numeric [ticks]", OK, "1"},
  });
}

// time reports microseconds per iteration. One run gives a whole number, while several runs give
// an average that may carry a fraction or an exponent. A count of 0 or below runs nothing. An
// error stops the loop at once, leaving n at 1. Counts over 2147483647 are refused.
TEST(Events, Time) {
  ScriptRun once = run_script("time {set x 1}");
  EXPECT_EQ(once.code, OK);
  EXPECT_TRUE(std::regex_match(once.result, std::regex("[0-9]+ microseconds per iteration"))) << once.result;
  ScriptRun many = run_script("time {set x 1} 3");
  EXPECT_TRUE(std::regex_match(many.result, std::regex("[0-9]+(\\.[0-9]+)?(e[-+][0-9]+)? microseconds per iteration")))
      << many.result;
  // A point or an exponent in the text shows that the average was not rounded to a whole number.
  EXPECT_NE(many.result.find_first_of(".e"), std::string::npos) << many.result;
  check_scripts({
      {"time {} 0", OK, "0 microseconds per iteration"},
      {"time {} -5", OK, "0 microseconds per iteration"},
      {"set n 0; time {incr n} 5; set n", OK, "5"},
      {"set n 0; catch {time {incr n; error boom} 5}; set n", OK, "1"},
      {"time {error boom}", ERR, nullptr},
      {"time {} abc", ERR, "time: expected integer but got \"abc\" at level 0 in root\r\n"},
      {"time {} 3000000000", ERR, "time: count 3000000000 is too large (at most 2147483647) at level 0 in root\r\n"},
      {"time", WRONG, nullptr},
  });
  // A huge count stops at the interpreter's command budget.
  TestInterp t;
  // With only 50 commands allowed, two billion runs of set must end early in an error that names
  // the budget.
  t.get()->command_budget = 50;
  ScriptRun r = t.eval("time {set x 1} 2000000000");
  EXPECT_EQ(r.code, ERR);
  EXPECT_NE(r.result.find("budget"), std::string::npos) << r.result;
}

// after with only a number waits and returns empty. With a script, it queues the script and
// returns an id after_N, counted from 0 in each interpreter. after info lists ids newest first,
// and for one id gives the script and its kind, timer or idle. cancel takes an id or the same
// script words, and ignores one it does not know.
TEST(Events, AfterQueue) {
  check_scripts({
      {"after 0", OK, ""},
      {"after 1", OK, ""},
      {"after abc", ERR,
       "after: bad argument \"abc\": must be cancel, idle, info, or an integer at level 0 in root\r\n"},
      {"after 3000000000", ERR, "after: wait of 3000000000 ms is too long (at most 2147483647) at level 0 in root\r\n"},
      {"after 10 {set x 1}", OK, "after_0"},
      {"after 10 {set x 1}; after idle {set y 2}", OK, "after_1"},
      {"after 10 {set x 1}; after idle set y 2; after info", OK, "after_1 after_0"},
      {"after idle set y 2; after info after_0", OK, "{set y 2} idle"},
      {"after 5 {set x 1}; after info after_0", OK, "{set x 1} timer"},
      {"after info after_9", ERR, "after: event \"after_9\" doesn't exist at level 0 in root\r\n"},
      {"set id [after 10 {set x 1}]; after cancel $id; after info", OK, ""},
      {"after 10 set x 1; after cancel set x 1; after info", OK, ""},
      {"after 10 {set x 1}; after cancel nosuch; after info", OK, "after_0"},
      {"after idle", WRONG, nullptr},
      {"after cancel", WRONG, nullptr},
      {"after", WRONG, nullptr},
  });
  // Each interpreter keeps its own queue.
  TestInterp a, b;
  // Only a gets the event, so b's queue stays empty.
  a.eval("after 1000 {set x 1}");
  EXPECT_EQ(b.eval("after info").result, "");
  EXPECT_EQ(a.eval("after info").result, "after_0");
}

// vwait runs queued events until the named variable is written. The 1 ms timer runs before the 20
// ms one even though it was queued later, and idle scripts run in queue order. An array element
// counts as a variable. An error in one script does not end the wait, but exit does, with its
// code. When no queued script is left to write the variable, the wait is refused rather than left
// hanging.
TEST(Events, Vwait) {
  check_scripts({
      {"after 1 {set done 1}; vwait done; set done", OK, "1"},
      // The earliest due timer runs first, whatever the order of queuing.
      {"set log {}; after 20 {lappend log b; set done 1}; after 1 {lappend log a}; vwait done; set log", OK, "a b"},
      {"set log {}; after idle {lappend log i1}; after idle {lappend log i2; set done 1}; vwait done; set log", OK,
       "i1 i2"},
      {"after 1 {set a(k) 1}; vwait a(k); set a(k)", OK, "1"},
      // Writing the same value still counts as a write.
      {"set done 1; after 1 {set done 1}; vwait done", OK, ""},
      // Queued scripts run at the global level; the variable is the global one.
      {"proc p {} {set local 1; after 1 {set where [level]; set done 1}; vwait done}; p; set where", OK, "0"},
      // A failing script is reported and the wait goes on.
      {"after 1 {error oops}; after 2 {set done 1}; vwait done; set done", OK, "1"},
      {"after 1 {exit 3}; after 2 {set done 1}; vwait done", KORVA_EXIT, "3"},
      // Scripts not needed yet stay queued.
      {"after 1 {set done 1}; after 100000 {set x 1}; vwait done; llength [after info]", OK, "1"},
      {"vwait nothing", ERR, "vwait: can't wait for variable \"nothing\": would wait forever at level 0 in root\r\n"},
      {"after 1 {set x 1}; vwait nothing", ERR, nullptr},
  });
  // A script that queues itself for ever stops at the command budget.
  TestInterp t;
  // again requeues itself at 0 ms, so the wait on never could only end through the 200-command
  // budget.
  t.get()->command_budget = 200;
  ScriptRun r = t.eval("proc again {} {after 0 again}; after 0 again; vwait never");
  EXPECT_EQ(r.code, ERR);
  EXPECT_NE(r.result.find("budget"), std::string::npos) << r.result;
}

// A sandboxed interpreter has every command of this family (none reaches
// outside the process), and its waits are cut as `sleep`'s are: a timer
// 24 days away runs at once.
TEST(Events, SandboxedWaitsAreCut) {
  // A bare interp is filled with the sandbox builtins only. The loop checks that each command of
  // this family was registered.
  interp i;
  korvaInitInterp(&i);
  korvaRegisterBuiltins(&i, KORVA_BUILTINS_SANDBOX);
  for (const char* name : {"clock", "time", "after", "vwait", "now", "is_dst", "mean", "rndseq"})
    EXPECT_NE(korvaGetCommand(&i, name), nullptr) << name;
  // Both the 2000000000 ms timer and the plain 2000000000 ms wait return at once under the
  // sandbox, so done is set.
  EXPECT_EQ(korvaEval(&i, "after 2000000000 {set done 1}; vwait done; after 2000000000; set done"), KORVA_OK);
  EXPECT_EQ(i.result, "1");
  // The interp was set up by hand here, so it is freed by hand.
  korvaFreeInterp(&i);
}

}  // namespace
