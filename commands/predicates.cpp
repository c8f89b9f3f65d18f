// The yes/no questions about texts, numbers and dates: is_alpha ... is_xdigit
// (ASCII classes, the same answer on every machine), is_numeric, is_empty,
// is_date, is_leapyear and is_dst. Each answers "1" or "0".
#include <cstdint>
#include <cstring>
#include <string>

#include "commands/date_text.h"
#include "commands/families.h"
#include "commands/number_operands.h"
#include "commands/unavailable.h"
#include "interp/korva.h"
#include "platform/clock.h"
#include "support/calendar.h"

namespace {

// Every predicate answers through this helper, so the result is the text "1" or "0" and the code
// returned is KORVA_OK.
int set_flag(interp* i, bool yes) {
  korvaSetResult(i, yes ? "1" : "0");
  return KORVA_OK;
}

// Each class compares against fixed ASCII ranges, so a byte above 127 belongs to none of them,
// whether char is signed or unsigned on the machine.
bool in_range(char c, char lo, char hi) { return c >= lo && c <= hi; }
bool is_upper(char c) { return in_range(c, 'A', 'Z'); }
bool is_lower(char c) { return in_range(c, 'a', 'z'); }
bool is_alpha(char c) { return is_upper(c) || is_lower(c); }
bool is_digit(char c) { return in_range(c, '0', '9'); }
bool is_alnum(char c) { return is_alpha(c) || is_digit(c); }
bool is_xdigit(char c) { return is_digit(c) || in_range(c, 'a', 'f') || in_range(c, 'A', 'F'); }
// The range from tab to carriage return takes in tab, line feed, vertical tab, form feed and
// carriage return, the five besides the blank.
bool is_space(char c) { return c == ' ' || in_range(c, '\t', '\r'); }
// Punctuation is any printable ASCII character from '!' to '~' that is not a letter or digit; the
// blank lies below '!' and so fails.
bool is_punct(char c) { return in_range(c, '!', '~') && !is_alnum(c); }

// is_CLASS text ?-strict? (or -strict before the text): every character in
// the class. An empty text passes, as with `string is_alpha`, unless -strict.
template <bool (*InClass)(char)>
int class_cmd(interp* i, int argc, char** argv, void*) {
  // With two words argv[1] is the text. With three, -strict may come before or after the text, and
  // a third word that is -strict in neither place is a wrong-arguments error; `is_alpha -strict
  // -strict` tests the text "-strict".
  const char* text = argv[1];
  bool strict = false;
  if (argc == 3) {
    if (std::strcmp(argv[1], "-strict") == 0) text = argv[2];
    else if (std::strcmp(argv[2], "-strict") != 0) return korvaWrongArgs(i, argc, argv);
    strict = true;
  }
  // An empty text answers 1 without -strict and 0 with it: `is_digit ""` gives 1, while `is_digit
  // "" -strict` gives 0.
  if (!*text) return set_flag(i, !strict);
  // The first character outside the class ends the scan with 0; `is_digit 12a` stops at 'a'.
  for (const char* p = text; *p; ++p)
    if (!InClass(*p)) return set_flag(i, false);
  return set_flag(i, true);
}

int cmd_is_numeric(interp* i, int, char** argv, void*) {
  // Only whether the text reads as a number matters; the value read is thrown away.
  double unused = 0;
  return set_flag(i, read_number(argv[1], unused));
}

int cmd_is_empty(interp* i, int, char** argv, void*) { return set_flag(i, argv[1][0] == '\0'); }

int cmd_is_date(interp* i, int, char** argv, void*) {
  // As with numbers, only the success of the parse is answered and the fields are discarded.
  DateFields unused;
  return set_flag(i, parse_iso_date(argv[1], unused));
}

int cmd_is_leapyear(interp* i, int argc, char** argv, void*) {
  int64_t year = 0;
  if (argc > 1) {
    // A year that does not read as an integer ends the command with an error code and no flag.
    if (!read_integer_operand(i, argv[0], argv[1], year)) return KORVA_ERROR;
  } else {
    // With no year given, tm_year counts years from 1900, so adding 1900 gives the current local
    // year.
    year = 1900LL + platform::local_calendar_time().tm_year;
  }
  return set_flag(i, korva::is_leap_year(year));
}

int cmd_is_dst(interp* i, int argc, char** argv, void*) {
  // The default moment is the wall clock in whole seconds, with the microseconds divided down and
  // truncated.
  int64_t seconds = platform::wall_clock_us() / 1000000;
  if (argc > 1 && !read_moment(i, argv[0], argv[1], seconds)) return KORVA_ERROR;
  platform::ZonedTime z;
  // A moment that cannot be broken into calendar fields is refused with an error rather than
  // answered.
  if (!fields_of_moment(seconds, false, z)) return korvaError(i, argv[0], "time value is outside years 1 to 9999");
  // tm_isdst is positive under daylight saving time, zero without it and negative when unknown, so
  // an unknown state answers 0.
  return set_flag(i, z.fields.tm_isdst > 0);
}

// The two numbers after each handler bound the word count, command name included. 2 and 3 allow
// the text plus an optional -strict, and 1 and 2 make the single operand optional.
const CommandDef kPredicateCommands[] = {
    {"is_alnum", class_cmd<is_alnum>, 2, 3, "is_alnum text ?-strict? -- 1 when every character is an ASCII letter or digit"},
    {"is_alpha", class_cmd<is_alpha>, 2, 3, "is_alpha text ?-strict? -- 1 when every character is an ASCII letter"},
    {"is_date", cmd_is_date, 2, 2,
     "is_date text -- 1 for a valid ISO 8601 date: YYYY-MM-DD or YYYYMMDD, optionally with Thh:mm[:ss[.fff]] "
     "and Z or +hh:mm"},
    {"is_digit", class_cmd<is_digit>, 2, 3, "is_digit text ?-strict? -- 1 when every character is a digit 0-9"},
    {"is_dst", cmd_is_dst, 1, 2, "is_dst ?seconds? -- 1 when daylight saving time is in effect locally, now or at the moment"},
    {"is_empty", cmd_is_empty, 2, 2, "is_empty text -- 1 when the text is empty"},
    {"is_leapyear", cmd_is_leapyear, 1, 2, "is_leapyear ?year? -- 1 for a Gregorian leap year (this year by default)"},
    {"is_lower", class_cmd<is_lower>, 2, 3, "is_lower text ?-strict? -- 1 when every character is a lower-case ASCII letter"},
    {"is_mod", korvaNotAvailable, 1, -1, "is_mod ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    {"is_numeric", cmd_is_numeric, 2, 2,
     "is_numeric text -- 1 for a number: decimal (sign, point, exponent) or 0x 0b 0o &h &b integer"},
    {"is_punct", class_cmd<is_punct>, 2, 3,
     "is_punct text ?-strict? -- 1 when every character is ASCII punctuation (printable, not a letter or digit)"},
    {"is_space", class_cmd<is_space>, 2, 3,
     "is_space text ?-strict? -- 1 when every character is white space (blank, tab, line end, vertical tab, form feed)"},
    {"is_upper", class_cmd<is_upper>, 2, 3, "is_upper text ?-strict? -- 1 when every character is an upper-case ASCII letter"},
    {"is_xdigit", class_cmd<is_xdigit>, 2, 3, "is_xdigit text ?-strict? -- 1 when every character is a hexadecimal digit"},
};

}  // namespace

void register_predicate_commands(interp* i) { korvaRegisterCommands(i, kPredicateCommands, "Predicates"); }
