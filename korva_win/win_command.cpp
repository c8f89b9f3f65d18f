// The `win` command: counts the call, runs the link check, finds the
// subcommand in its table (names compared exactly) and calls it. No C++
// exception leaves the handler: a fault is reported and the command fails.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <string_view>

#include "korva_win/colours.h"
#include "korva_win/handlers.h"
#include "korva_win/plugin_state.h"
#include "korva_win/win_command.h"
#include "korva_win/window.h"
#include "platform/console.h"
#include "support/str_format.h"

namespace korva_win {

namespace {

// One table row: the exact subcommand word and the function it calls.
struct WinSubcommand {
  std::string_view name;
  WinSubcommandFn fn;
};

// Sorted by name for the binary search below.
constexpr WinSubcommand kSubcommands[] = {
    {"active", win_active},       {"box", win_box},           {"circle", win_circle},
    {"close", win_close},         {"cls", win_cls},           {"columns", win_columns},
    {"create", win_create},       {"cursor", win_cursor},     {"ellipse", win_ellipse},
    {"font", win_font},           {"gotoxy", win_gotoxy},     {"height", win_height},
    {"instances", win_instances}, {"line", win_line},         {"lineto", win_lineto},
    {"moveto", win_moveto},       {"paint", win_paint},       {"para", win_para},
    {"preview", win_preview},     {"pset", win_pset},         {"puts", win_puts},
    {"rect", win_rect},           {"rndcolor", win_rndcolor}, {"rows", win_rows},
    {"setpos", win_setpos},       {"snooze", win_snooze},     {"textcolor", win_textcolor},
    {"wherex", win_wherex},       {"wherey", win_wherey},     {"width", win_width},
    {"xpos", win_xpos},           {"ypos", win_ypos},
};

constexpr bool by_name(const WinSubcommand& a, const WinSubcommand& b) { return a.name < b.name; }
// Checked at compile time: an entry added out of order breaks the build instead of the lookup.
static_assert(std::is_sorted(std::begin(kSubcommands), std::end(kSubcommands), by_name));

// Binary search with an exact match: "lin" lands on "line" but differs, so it answers nullptr.
const WinSubcommand* find_subcommand(const char* name) {
  const WinSubcommand key{name, nullptr};
  auto it = std::lower_bound(std::begin(kSubcommands), std::end(kSubcommands), key, by_name);
  return (it != std::end(kSubcommands) && it->name == key.name) ? it : nullptr;
}

int run_win(struct interp* i, int argc, char** argv) {
  mark(1000);
  if (argc < 1 || argv == nullptr) return KORVA_ABI_ERROR;
  // Counted before the link check, so calls that fail it are counted too.
  ++window_state().win_call_count;
  if (!korva_init(i)) return KORVA_ABI_ERROR;
  const WinCall call{i, argc, argv};
  // Only the command word was given: the syntax line, an empty result, error.
  if (argc < 2) {
    platform::console_printf(platform::Stream::out, "%s %s: Syntax is: %s \n", argv[0], "", argv[0]);
    call.result("");
    return KORVA_ABI_ERROR;
  }
  const WinSubcommand* sub = find_subcommand(argv[1]);
  if (sub == nullptr) {
    print_unknown_subcommand(call);
    return KORVA_ABI_ERROR;
  }
  // Marked just before dispatch, so an exception from a subcommand that sets no marker of its own
  // is reported as 1001.
  mark(1001);
  return sub->fn(call);
}

}  // namespace

void WinCall::result(const std::string& text) const { set_result(i, text); }

void WinCall::result_number(long value) const {
  std::string text;
  // Decimal, e.g. -42 becomes "-42".
  korva::append_format(text, "%li", value);
  set_result(i, text);
}

// strtol stops at the first non-digit, so "12px" is 12 and "px" is 0; "99999999999" is held to
// 16777216.
int arg_int(const char* word) {
  constexpr long kLimit = 16777216;
  long v = std::strtol(word, nullptr, 10);
  return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

// Example: arg_at_least("-5", 0) is 0, arg_at_least("7", 2) is 7.
int arg_at_least(const char* word, int low) { return std::max(arg_int(word), low); }

// Exact words only: "-dotdash" selects PenStyle::dashdot, and "-solid" is not recognised.
bool read_style_option(const char* word, PenStyle& style) {
  if (std::strcmp(word, "-dot") == 0) style = PenStyle::dot;
  else if (std::strcmp(word, "-dash") == 0) style = PenStyle::dash;
  else if (std::strcmp(word, "-dotdash") == 0) style = PenStyle::dashdot;
  else return false;
  return true;
}

Colour colour_arg(const WinCall& c, int n, Colour fallback) {
  // A word starting with '-' is never read as a colour, so `-fill` in a colour slot keeps the
  // fallback.
  return (c.has(n) && !c.is_option(n)) ? colour_word(c.argv[n]) : fallback;
}

void print_syntax_error(const WinCall& c) {
  // Reads argv[1]; calls through run_win always have it, because fewer than two words are refused
  // there.
  platform::console_printf(platform::Stream::out, "%s %s: Syntax error (argc:%li)\r\n", c.argv[0], c.argv[1],
                           static_cast<long>(c.argc));
}

void print_unknown_subcommand(const WinCall& c) {
  platform::console_printf(platform::Stream::out, "%s: Syntax error '%s' (argc:%li)\r\n", c.argv[0], c.argv[1],
                           static_cast<long>(c.argc));
}

}  // namespace korva_win

// The first try returns run_win's answer; only an escaped exception falls through to the report,
// which prints the progress marker and hands the host a fixed result.
extern "C" int naksoCommandWin(struct interp* i, int argc, char** argv, void* /*privdata*/) {
  using namespace korva_win;
  try {
    return run_win(i, argc, argv);
  } catch (...) {
  }
  // The report itself must not throw out of the plug-in either.
  try {
    platform::console_printf(platform::Stream::out, "korva_win: Exception near line %li\n",
                             state().progress_marker);
    set_result(i, "korva_win: Exception in korva_win.dll");
  } catch (...) {
  }
  // Reached only after an exception.
  return KORVA_ABI_ERROR;
}
