// The `clock` command: the wall clock in seconds, milliseconds and
// microseconds, a counter for measuring, and moments written, read and
// stepped through the calendar in UTC or the local zone.
#include <cstdint>
#include <cstring>
#include <string>

#include "commands/clock_fields.h"
#include "commands/date_text.h"
#include "commands/families.h"
#include "commands/number_operands.h"
#include "commands/subcommands.h"
#include "interp/korva.h"
#include "platform/clock.h"
#include "support/ascii_compare.h"

namespace {

// Used by `clock format` when no -format is given. `clock scan` without -format uses the free-form
// reader instead.
constexpr char kDefaultFormat[] = "%a %b %d %H:%M:%S %Z %Y";

// Error label built from the command and subcommand words, e.g. "clock format". This table passes
// whole-command words, so argv[1] is the subcommand.
std::string label(char** argv) { return std::string(argv[0]) + " " + argv[1]; }

int set_int(interp* i, int64_t v) {
  korvaSetResult(i, std::to_string(v));
  return KORVA_OK;
}

// Tcl's boolean words, or an integer (non-zero is true).
bool read_boolean(const char* text, bool& value) {
  // Words are compared ignoring case, so "TRUE" and "Off" are read. Anything else must be an
  // integer, so "2" is true and "abc" fails.
  for (const char* word : {"1", "true", "yes", "on"})
    if (korva::text_equal(text, word, 0, true)) return value = true, true;
  for (const char* word : {"0", "false", "no", "off"})
    if (korva::text_equal(text, word, 0, true)) return value = false, true;
  int64_t n = 0;
  if (!read_integer(text, n)) return false;
  value = n != 0;
  return true;
}

// The options after the operands: -format, -gmt, -timezone and (for scan)
// -base, each with a value.
struct ClockOptions {
  std::string format = kDefaultFormat;
  // Lets scan tell a given -format from the default text.
  bool has_format = false;
  bool gmt = false;
  // base is read only by scan, which otherwise takes the current second.
  bool has_base = false;
  int64_t base = 0;
};

// Reads one option and its value at argv[k]; false after reporting.
bool read_option(interp* i, int argc, char** argv, int& k, bool allow_base, ClockOptions& o) {
  std::string cmd = label(argv);
  const char* name = argv[k];
  bool known = std::strcmp(name, "-format") == 0 || std::strcmp(name, "-gmt") == 0 ||
               std::strcmp(name, "-timezone") == 0 || (allow_base && std::strcmp(name, "-base") == 0);
  if (!known) {
    korvaError(i, cmd.c_str(), "bad option \"%s\": must be -format, -gmt%s or -timezone", name,
               allow_base ? ", -base" : "");
    return false;
  }
  if (k + 1 >= argc) {
    korvaError(i, cmd.c_str(), "missing value for option \"%s\"", name);
    return false;
  }
  // k now points at the value, so the caller's loop resumes after it.
  const char* value = argv[++k];
  if (std::strcmp(name, "-format") == 0) {
    o.format = value;
    o.has_format = true;
  } else if (std::strcmp(name, "-gmt") == 0) {
    if (!read_boolean(value, o.gmt)) {
      korvaError(i, cmd.c_str(), "expected boolean value but got \"%s\"", value);
      return false;
    }
  } else if (std::strcmp(name, "-timezone") == 0) {
    // The zones this build knows: UTC under its usual names, and the local one.
    std::string zone = value[0] == ':' ? value + 1 : value;
    // A leading ':' is dropped first, so ":UTC" and "UTC" both set gmt. -gmt and -timezone share
    // one flag, and the later option wins.
    if (zone == "UTC" || zone == "GMT" || zone == "Etc/UTC" || zone == "Etc/GMT") {
      o.gmt = true;
    } else if (zone.empty() || zone == "localtime") {
      o.gmt = false;
    } else {
      korvaError(i, cmd.c_str(), "time zone \"%s\" not supported: use :UTC or :localtime", value);
      return false;
    }
  } else {
    // -base is read like the moment operand of `format`.
    if (!read_moment(i, cmd.c_str(), value, o.base)) return false;
    o.has_base = true;
  }
  return true;
}

bool read_options(interp* i, int argc, char** argv, int from, bool allow_base, ClockOptions& o) {
  for (int k = from; k < argc; ++k)
    if (!read_option(i, argc, argv, k, allow_base, o)) return false;
  return true;
}

// Integer division truncates, so 1.9 seconds past a whole second reports that second.
int clock_seconds(interp* i, int, char**, void*) { return set_int(i, platform::wall_clock_us() / 1000000); }
int clock_milliseconds(interp* i, int, char**, void*) { return set_int(i, platform::wall_clock_us() / 1000); }
int clock_microseconds(interp* i, int, char**, void*) { return set_int(i, platform::wall_clock_us()); }

int clock_clicks(interp* i, int argc, char** argv, void*) {
  // Without an option the counter is the monotonic clock; -milliseconds and -microseconds read the
  // wall clock instead.
  if (argc < 3) return set_int(i, static_cast<int64_t>(platform::monotonic_us()));
  if (std::strcmp(argv[2], "-milliseconds") == 0) return set_int(i, platform::wall_clock_us() / 1000);
  if (std::strcmp(argv[2], "-microseconds") == 0) return set_int(i, platform::wall_clock_us());
  return korvaError(i, label(argv).c_str(), "bad option \"%s\": must be -milliseconds or -microseconds", argv[2]);
}

int clock_format(interp* i, int argc, char** argv, void*) {
  std::string cmd = label(argv);
  int64_t seconds = 0;
  ClockOptions o;
  // The moment at argv[2] is read first, and options start at argv[3].
  if (!read_moment(i, cmd.c_str(), argv[2], seconds) || !read_options(i, argc, argv, 3, false, o)) return KORVA_ERROR;
  std::string out;
  if (!clock_format_text(seconds, o.format, o.gmt, out))
    return korvaError(i, cmd.c_str(), "time value %s is outside years 1 to 9999", argv[2]);
  korvaSetResult(i, out);
  return KORVA_OK;
}

int clock_scan(interp* i, int argc, char** argv, void*) {
  std::string cmd = label(argv);
  ClockOptions o;
  if (!read_options(i, argc, argv, 3, true, o)) return KORVA_ERROR;
  // Without -base, texts such as relative dates are taken from the current second.
  int64_t base = o.has_base ? o.base : platform::wall_clock_us() / 1000000;
  int64_t seconds = 0;
  std::string error;
  bool ok = o.has_format ? clock_scan_format(argv[2], o.format, o.gmt, base, seconds, error)
                         : clock_scan_free(argv[2], o.gmt, base, seconds, error);
  if (!ok) return korvaError(i, cmd.c_str(), "%s", error.c_str());
  return set_int(i, seconds);
}

bool is_option_word(const char* w) { return std::strcmp(w, "-gmt") == 0 || std::strcmp(w, "-timezone") == 0; }

// Works in two passes. The first reads the options wherever they stand, so -gmt applies to every
// unit. The second applies the count and unit pairs in order. E.g. for `clock add 0 1 day -gmt 1 2
// hours`, the first pass skips 1 day, reads -gmt 1 and skips 2 hours; the second adds 1 day and
// then 2 hours in UTC.
int clock_add(interp* i, int argc, char** argv, void*) {
  std::string cmd = label(argv);
  int64_t seconds = 0;
  if (!read_moment(i, cmd.c_str(), argv[2], seconds)) return KORVA_ERROR;
  // Options may stand anywhere among the count/unit pairs; they apply to all.
  ClockOptions o;
  for (int k = 3; k < argc; ++k) {
    if (!is_option_word(argv[k])) ++k;  // a count: step over its unit
    else if (!read_option(i, argc, argv, k, false, o)) return KORVA_ERROR;
  }
  for (int k = 3; k < argc; ++k) {
    if (is_option_word(argv[k])) {
      ++k;
      continue;
    }
    // A count with no unit after it.
    if (k + 1 >= argc) return korvaError(i, cmd.c_str(), "missing unit after the count \"%s\"", argv[k]);
    int64_t count = 0;
    if (!read_integer_operand(i, cmd.c_str(), argv[k], count)) return KORVA_ERROR;
    std::string error;
    if (!clock_add_units(seconds, count, argv[++k], o.gmt, error)) return korvaError(i, cmd.c_str(), "%s", error.c_str());
  }
  return set_int(i, seconds);
}

const SubcommandDef kClockSubcommands[] = {
    {"add", clock_add, 3, -1,
     "add seconds ?count unit ...? ?-gmt bool? ?-timezone zone? -- the moment moved by years, months, weeks, days, "
     "hours, minutes or seconds"},
    {"clicks", clock_clicks, 2, 3, "clicks ?-milliseconds|-microseconds? -- a counter in microseconds for measuring"},
    {"format", clock_format, 3, -1,
     "format seconds ?-format text? ?-gmt bool? ?-timezone zone? -- the moment as text"},
    {"microseconds", clock_microseconds, 2, 2, "microseconds -- microseconds since 1970 (UTC)"},
    {"milliseconds", clock_milliseconds, 2, 2, "milliseconds -- milliseconds since 1970 (UTC)"},
    {"scan", clock_scan, 3, -1,
     "scan text ?-format text? ?-gmt bool? ?-timezone zone? ?-base seconds? -- the moment a text names"},
    {"seconds", clock_seconds, 2, 2, "seconds -- seconds since 1970 (UTC)"},
};

// Names match exactly. A miss lists every subcommand in its message.
constexpr SubcommandTable kClockTable = korvaSubcommandTable(
    kClockSubcommands, SubcommandCase::exact, SubcommandWords::whole_command, [](interp* i, int, char** argv) {
      return korvaError(i, argv[0],
                        "unknown or ambiguous subcommand \"%s\": must be add, clicks, format, microseconds, "
                        "milliseconds, scan, or seconds",
                        argv[1]);
    });

int cmd_clock(interp* i, int argc, char** argv, void*) { return korvaDispatchSubcommand(i, kClockTable, argc, argv); }

const CommandDef kClockCommands[] = {
    {"clock", cmd_clock, 2, -1,
     "clock seconds|milliseconds|microseconds|clicks|format|scan|add ... -- the wall clock and dates (Tcl's clock: "
     "%-field formats, -gmt and -timezone :UTC|:localtime; no -locale)"},
};

}  // namespace

void register_clock_commands(interp* i) { korvaRegisterCommands(i, kClockCommands, "Dates and time"); }
