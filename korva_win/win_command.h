// What the subcommands of `win` share: the call they receive, the argument
// readers of the drawing commands, and the reports they print.
#pragma once

#include <string>

#include "korva_win/window_system.h"

struct interp;

namespace korva_win {

// One `win` call: argv[0] is the command name, argv[1] the subcommand.
struct WinCall {
  struct interp* i;
  int argc;
  char** argv;

  bool has(int n) const { return n < argc; }
  // True when word n exists and begins with '-' (an option, not a colour).
  bool is_option(int n) const { return n < argc && argv[n][0] == '-'; }
  void result(const std::string& text) const;
  void result_number(long value) const;
};

// Leading decimal integer of a word, as atol reads it; out-of-range values are
// held to +-16777216 so that the geometry never overflows.
int arg_int(const char* word);
// arg_int, at least `low`.
int arg_at_least(const char* word, int low);

// A pen-style option word; `style` is left alone for any other word.
bool read_style_option(const char* word, PenStyle& style);

// The colour word at argv[n] when it exists and is no option; else `fallback`.
Colour colour_arg(const WinCall& c, int n, Colour fallback);

// "%s %s: Syntax error (argc:%li)\r\n"
void print_syntax_error(const WinCall& c);
// "%s: Syntax error '%s' (argc:%li)\r\n"
void print_unknown_subcommand(const WinCall& c);

// The subcommands, one function each.
using WinSubcommandFn = int (*)(const WinCall&);
int win_active(const WinCall&);
int win_box(const WinCall&);
int win_circle(const WinCall&);
int win_close(const WinCall&);
int win_cls(const WinCall&);
int win_columns(const WinCall&);
int win_create(const WinCall&);
int win_cursor(const WinCall&);
int win_ellipse(const WinCall&);
int win_font(const WinCall&);
int win_gotoxy(const WinCall&);
int win_height(const WinCall&);
int win_instances(const WinCall&);
int win_line(const WinCall&);
int win_lineto(const WinCall&);
int win_moveto(const WinCall&);
int win_paint(const WinCall&);
int win_para(const WinCall&);
int win_preview(const WinCall&);
int win_pset(const WinCall&);
int win_puts(const WinCall&);
int win_rect(const WinCall&);
int win_rndcolor(const WinCall&);
int win_rows(const WinCall&);
int win_setpos(const WinCall&);
int win_snooze(const WinCall&);
int win_textcolor(const WinCall&);
int win_wherex(const WinCall&);
int win_wherey(const WinCall&);
int win_width(const WinCall&);
int win_xpos(const WinCall&);
int win_ypos(const WinCall&);

}  // namespace korva_win
