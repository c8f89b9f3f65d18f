// The predicates: character classes, numbers, emptiness, dates, leap years
// and daylight saving time.
#include <gtest/gtest.h>

#include <string>

#include "korva_test.h"
#include "zone_guard.h"

namespace {

constexpr int OK = KORVA_OK;
constexpr int ERR = KORVA_ERROR;
// KORVA_STOP is the code for a call with the wrong number of arguments.
constexpr int WRONG = KORVA_STOP;

// -strict may stand before or after the text.
TEST(Predicates, CharacterClasses) {
  check_scripts({
      {"is_alpha abcXYZ", OK, "1"},
      {"is_alpha ab1", OK, "0"},
      // Empty text passes, as with `string is_alpha`, unless -strict.
      {"is_alpha {}", OK, "1"},
      {"eq [is_alpha {}] [string is_alpha {}]", OK, "1"},
      {"is_alpha {} -strict", OK, "0"},
      {"is_digit -strict {}", OK, "0"},
      {"is_alpha \"\xc3\xa9\"", OK, "0"},  // ASCII classes only, whatever the locale
      {"is_digit 0123", OK, "1"},
      {"is_digit -1", OK, "0"},
      {"is_alnum a1Z", OK, "1"},
      {"is_alnum {a 1}", OK, "0"},
      {"is_lower abc", OK, "1"},
      {"is_lower aBc", OK, "0"},
      {"is_upper ABC", OK, "1"},
      {"is_upper AB1", OK, "0"},
      {"is_punct {!?.,;~}", OK, "1"},
      {"is_punct a!", OK, "0"},
      {"is_punct { }", OK, "0"},
      {"is_space \" \t\r\n\"", OK, "1"},
      {"is_space {a }", OK, "0"},
      {"is_xdigit 09afAF", OK, "1"},
      {"is_xdigit 0x1", OK, "0"},
      {"is_alpha a b", WRONG, nullptr},
      {"is_alpha", WRONG, nullptr},
  });
}

TEST(Predicates, NumbersAndEmptiness) {
  // Accepted: decimal with an optional sign, fraction and exponent, and the 0x, 0b, 0o and &h
  // forms; refused: empty text, trailing space, a bare prefix, a digit outside the base as in
  // 0b102, and an exponent with no digits.
  check_scripts({
      {"is_numeric 12", OK, "1"},
      {"is_numeric -12", OK, "1"},
      {"is_numeric +1.5", OK, "1"},
      {"is_numeric .5", OK, "1"},
      {"is_numeric 5.", OK, "1"},
      {"is_numeric 1.5E-3", OK, "1"},
      {"is_numeric 0x1f", OK, "1"},
      {"is_numeric 0b101", OK, "1"},
      {"is_numeric 0o17", OK, "1"},
      {"is_numeric &hff", OK, "1"},
      {"is_numeric abc", OK, "0"},
      {"is_numeric {}", OK, "0"},
      {"is_numeric 1.2.3", OK, "0"},
      {"is_numeric {1 }", OK, "0"},
      {"is_numeric 0x", OK, "0"},
      {"is_numeric 0b102", OK, "0"},
      {"is_numeric -", OK, "0"},
      {"is_numeric e5", OK, "0"},
      {"is_numeric 1e", OK, "0"},
      {"is_empty {}", OK, "1"},
      {"is_empty { }", OK, "0"},
      {"is_empty a", OK, "0"},
  });
}

TEST(Predicates, IsoDates) {
  // Dates in extended or basic form, with an optional time, fraction and zone; the day is checked
  // against the calendar, so February 29 passes in 2000 and 2024 but not in 1900 or 2023, and hour
  // 24, minute 60, offset 25:00 and year 0000 are refused.
  check_scripts({
      {"is_date 2024-02-29", OK, "1"},
      {"is_date 2023-02-29", OK, "0"},
      {"is_date 1900-02-29", OK, "0"},
      {"is_date 2000-02-29", OK, "1"},
      {"is_date 2024-13-01", OK, "0"},
      {"is_date 2024-00-10", OK, "0"},
      {"is_date 2024-04-31", OK, "0"},
      {"is_date 20240131", OK, "1"},
      {"is_date 2024-01-31T12:30", OK, "1"},
      {"is_date {2024-01-31 12:30:15}", OK, "1"},
      {"is_date 2024-01-31T12:30:15.250Z", OK, "1"},
      {"is_date 2024-01-31T12:30:15+02:00", OK, "1"},
      {"is_date 20240131T123015-0500", OK, "1"},
      {"is_date 2024-01-31T24:00", OK, "0"},
      {"is_date 2024-01-31T12:60", OK, "0"},
      {"is_date 2024-01-31T12:30:15+25:00", OK, "0"},
      {"is_date 2024-1-31", OK, "0"},
      {"is_date 24-01-31", OK, "0"},
      {"is_date 2024-0131", OK, "0"},
      {"is_date 2024-01-31T", OK, "0"},
      {"is_date 0000-01-01", OK, "0"},
      {"is_date {}", OK, "0"},
      {"is_date abc", OK, "0"},
  });
}

TEST(Predicates, LeapYears) {
  // Divisible by 4, except centuries not divisible by 400; negative years follow the same rule, so
  // -4 is leap; with no argument only a 0 or 1 answer is checked.
  check_scripts({
      {"is_leapyear 2000", OK, "1"},
      {"is_leapyear 1900", OK, "0"},
      {"is_leapyear 2024", OK, "1"},
      {"is_leapyear 2023", OK, "0"},
      {"is_leapyear -4", OK, "1"},
      {"in {0 1} [is_leapyear]", OK, "1"},
      {"is_leapyear abc", ERR, "is_leapyear: expected integer but got \"abc\" at level 0 in root\r\n"},
  });
}

TEST(Predicates, DaylightSavingTime) {
  {
    // POSIX zone rule: UTC+1, with summer time from the last Sunday of March to the last Sunday of
    // October; each zone is set inside its own block.
    ZoneGuard zone("CET-1CEST,M3.5.0,M10.5.0/3");
    check_scripts({
        {"is_dst 1719835200", OK, "1"},  // 2024-07-01 12:00 UTC
        {"is_dst 1704110400", OK, "0"},  // 2024-01-01 12:00 UTC
        {"in {0 1} [is_dst]", OK, "1"},
    });
  }
  {
    // A zone with no summer time answers 0 even in July.
    ZoneGuard zone("UTC0");
    check_scripts({{"is_dst 1719835200", OK, "0"}});
  }
  check_scripts({
      {"is_dst abc", ERR, "is_dst: expected integer but got \"abc\" at level 0 in root\r\n"},
      {"is_dst 999999999999999", ERR, "is_dst: time value 999999999999999 is outside years 1 to 9999 at level 0 in root\r\n"},
  });
}

TEST(Predicates, NotAvailable) {
  // The command exists but answers an error in this build.
  check_scripts({{"is_mod 10 5", ERR, "is_mod: not available in this build at level 0 in root\r\n"}});
}

}  // namespace
