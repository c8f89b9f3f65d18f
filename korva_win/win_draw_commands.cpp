// The drawing subcommands of `win`: shapes, pixels, clearing and colours.
// They draw into the window's back buffer; with no window they do nothing.
#include <algorithm>
#include <cstring>

#include "korva_win/colours.h"
#include "korva_win/geometry.h"
#include "korva_win/plugin_state.h"
#include "korva_win/win_command.h"
#include "korva_win/window.h"
#include "platform/console.h"
#include "support/mt19937.h"
#include "support/str_format.h"

namespace korva_win {

namespace {

// The defaults: grey for circles and reset text, black for lines, rectangles, para and cls, blue
// for ellipses.
constexpr Colour kGrey = 0xA9A9A9;
constexpr Colour kBlack = 0x000000;
constexpr Colour kBlue = 0xFF0000;

// Too few words: result "0", the syntax-error line, error.
int too_few(const WinCall& c) {
  // Used by circle, line, moveto and lineto when they have fewer words than they need.
  c.result("0");
  print_syntax_error(c);
  return 1;
}

// `-fill` at argv[k] with its optional colour: a following "#..." word, or a
// following word that is no option, is the fill colour. Answers the index of
// the last word used.
int read_fill(const WinCall& c, int k, Colour& fill) {
  // Example: `-fill #00ff00` sets the fill and returns k+1, so the caller's loop skips the colour;
  // `-fill -dot` leaves fill as it was and returns k.
  if (c.has(k + 1) && !c.is_option(k + 1)) {
    fill = colour_word(c.argv[k + 1]);
    return k + 1;
  }
  return k;
}

// A word that reads as a (possibly negative) number.
bool numeric(const char* w) {
  // "-5" and "12abc" count; "-", "" and "x" do not.
  if (*w == '-') ++w;
  return *w >= '0' && *w <= '9';
}

void draw_line(int x1, int y1, int x2, int y2, const Pen& pen) {
  // With no live window the line is dropped.
  if (WindowSystem* ws = live_window()) ws->draw_line(x1, y1, x2, y2, pen);
}

void draw_line_args(const WinCall& c, int x1, int y1, int x2, int y2, int colour_at) {
  Pen pen;
  pen.colour = colour_arg(c, colour_at, kBlack);
  // The width is the word after the colour, held to at least 0; it is 0 when absent.
  pen.width = c.has(colour_at + 1) ? arg_at_least(c.argv[colour_at + 1], 0) : 0;
  // Style options are looked for from argv[6] on, whatever colour_at is.
  for (int k = 6; k < c.argc; ++k) read_style_option(c.argv[k], pen.style);
  draw_line(x1, y1, x2, y2, pen);
}

}  // namespace

int win_circle(const WinCall& c) {
  if (c.argc < 4) return too_few(c);
  mark(1200);
  Pen pen{PenStyle::solid, 1, kGrey};
  int d = 1;
  bool filled = false;
  // Coordinates below 0 are held to 0.
  const int x = arg_at_least(c.argv[2], 0), y = arg_at_least(c.argv[3], 0);
  pen.colour = colour_arg(c, 4, kGrey);
  Colour fill = pen.colour;
  // From the third argument on, so a colour word there is looked at again.
  for (int k = 4; k < c.argc; ++k) {
    if (read_style_option(c.argv[k], pen.style)) continue;
    if (std::strcmp(c.argv[k], "-fill") == 0) {
      filled = true;
      k = read_fill(c, k, fill);
    }
  }
  // A given diameter is at least 2; without argv[5] it stays 1.
  if (c.has(5)) d = arg_at_least(c.argv[5], 2);
  mark(1201);
  // `-fill` without its own colour, or with the pen colour, takes the disc path; any other fill
  // goes to draw_ellipse, and no `-fill` draws the circle hollow.
  if (filled && fill == pen.colour) {
    // One wide zero-length line with round ends: a disc of diameter d.
    draw_line(x, y, x, y, Pen{PenStyle::solid, d, pen.colour});
  } else if (WindowSystem* ws = live_window()) {
    ws->draw_ellipse(circle_bounds(x, y, d), pen, filled ? &fill : nullptr);
  }
  c.result("1");
  return 0;
}

int win_line(const WinCall& c) {
  if (c.argc < 6) return too_few(c);
  mark(1210);
  draw_line_args(c, arg_at_least(c.argv[2], 0), arg_at_least(c.argv[3], 0), arg_at_least(c.argv[4], 0),
                 arg_at_least(c.argv[5], 0), 6);
  c.result("1");
  return 0;
}

int win_moveto(const WinCall& c) {
  // Only stores the position that lineto ends at; nothing is drawn.
  if (c.argc < 4) return too_few(c);
  WindowState& w = window_state();
  w.text_x = arg_at_least(c.argv[2], 0);
  w.text_y = arg_at_least(c.argv[3], 0);
  c.result("1");
  return 0;
}

int win_lineto(const WinCall& c) {
  if (c.argc < 4) return too_few(c);
  mark(1220);
  const WindowState& w = window_state();
  // Draws from the given point to the stored one; the stored position is not updated, so repeated
  // lineto calls fan out from the moveto point.
  draw_line_args(c, arg_at_least(c.argv[2], 0), arg_at_least(c.argv[3], 0), w.text_x, w.text_y, 4);
  c.result("1");
  return 0;
}

int win_rect(const WinCall& c) {
  if (c.argc < 6) {
    c.result("");
    print_syntax_error(c);
    return 1;
  }
  mark(1230);
  // All four are held to at least 1; a zero or negative size becomes 1.
  const int x = arg_at_least(c.argv[2], 1), y = arg_at_least(c.argv[3], 1);
  const int w = arg_at_least(c.argv[4], 1), h = arg_at_least(c.argv[5], 1);
  Pen pen;
  pen.colour = colour_arg(c, 6, kBlack);
  pen.width = c.has(7) ? arg_at_least(c.argv[7], 0) : 0;
  Colour fill = pen.colour;
  bool filled = false, round = false;
  int corner = 10;
  for (int k = 6; k < c.argc; ++k) {
    if (read_style_option(c.argv[k], pen.style)) continue;
    if (std::strcmp(c.argv[k], "-fill") == 0) {
      filled = true;
      k = read_fill(c, k, fill);
    } else if (std::strcmp(c.argv[k], "-round") == 0) {
      round = true;
      // Only a numeric next word is the corner radius; otherwise the radius stays 10 and that word
      // is read as an option on the next pass.
      if (c.has(k + 1) && numeric(c.argv[k + 1])) corner = arg_at_least(c.argv[++k], 0);
    }
  }
  WindowSystem* ws = live_window();
  if (ws == nullptr) return 0;
  const Rect r{x, y, x + w, y + h};
  // -round wins over -fill, and the round rectangle always gets a fill colour: the pen colour
  // unless -fill named another.
  if (round) {
    ws->draw_round_rect(r, corner, pen, fill);
  } else if (filled) {
    ws->fill_rect(r, fill);
  } else {
    // Outline: e.g. 10 20 30 40 draws 10,20-40,20, 10,20-10,60, 10,60-40,60 and 40,20-40,60.
    ws->draw_line(x, y, x + w, y, pen);
    ws->draw_line(x, y, x, y + h, pen);
    ws->draw_line(x, y + h, x + w, y + h, pen);
    ws->draw_line(x + w, y, x + w, y + h, pen);
  }
  return 0;
}

int win_ellipse(const WinCall& c) {
  if (c.argc < 6) {
    c.result("korva_win: Unknown error");
    return 1;
  }
  mark(1240);
  // Unlike the other shapes, the origin may be negative.
  const int x = arg_int(c.argv[2]), y = arg_int(c.argv[3]);
  const int w = arg_at_least(c.argv[4], 1), h = arg_at_least(c.argv[5], 1);
  Pen pen;
  pen.colour = colour_arg(c, 6, kBlue);
  pen.width = c.has(7) ? arg_at_least(c.argv[7], 0) : 1;
  Colour fill = kBlue;
  for (int k = 6; k < c.argc; ++k) {
    if (read_style_option(c.argv[k], pen.style)) continue;
    if (std::strcmp(c.argv[k], "-fill") == 0) k = read_fill(c, k, fill);
  }
  // Always drawn filled: kBlue unless -fill names a colour.
  if (WindowSystem* ws = live_window()) ws->draw_ellipse(Rect{x, y, x + w, y + h}, pen, &fill);
  return 0;
}

int win_para(const WinCall& c) {
  if (c.argc < 6) {
    print_unknown_subcommand(c);
    return 1;
  }
  mark(1250);
  const int x = arg_int(c.argv[2]), y = arg_int(c.argv[3]);
  const int a = arg_at_least(c.argv[4], 1), b = arg_at_least(c.argv[5], 1);
  // Both angles default to 90 degrees.
  const int angle = c.has(6) ? arg_int(c.argv[6]) : 90;
  const int angle2 = c.has(7) ? arg_int(c.argv[7]) : 90;
  Pen pen;
  pen.colour = colour_arg(c, 8, kBlack);
  pen.width = c.has(9) ? arg_at_least(c.argv[9], 0) : 1;
  for (int k = 6; k < c.argc; ++k) read_style_option(c.argv[k], pen.style);
  Point p[3];
  para_corners(x, y, a, b, angle, angle2, p);
  // The four sides close the outline: start, P1, P2, P3, back to start.
  draw_line(x, y, p[0].x, p[0].y, pen);
  draw_line(p[0].x, p[0].y, p[1].x, p[1].y, pen);
  draw_line(p[1].x, p[1].y, p[2].x, p[2].y, pen);
  draw_line(x, y, p[2].x, p[2].y, pen);
  return 0;
}

int win_pset(const WinCall& c) {
  if (c.argc < 4) {
    print_unknown_subcommand(c);
    return 1;
  }
  const int x = arg_at_least(c.argv[2], 1), y = arg_at_least(c.argv[3], 1);
  // Without a colour word the pixel takes the current text colour.
  const Colour colour = colour_arg(c, 4, window_state().text_colour);
  if (WindowSystem* ws = live_window()) ws->set_pixel(x, y, colour);
  c.result("1");
  return 0;
}

int win_cls(const WinCall& c) {
  const Colour colour = colour_arg(c, 2, kBlack);
  if (WindowSystem* ws = live_window()) {
    int w = 0, h = 0;
    ws->window_size(w, h);
    // Covers the whole client area at its current size.
    ws->fill_rect(Rect{0, 0, w, h}, colour);
  }
  return 0;
}

int win_rndcolor(const WinCall& c) {
  long low = 1, high = 0xFFFFFF;
  // "-" keeps the default bound; given bounds are at least 1.
  if (c.has(2) && std::strcmp(c.argv[2], "-") != 0) low = arg_at_least(c.argv[2], 1);
  if (c.has(3) && std::strcmp(c.argv[3], "-") != 0) high = arg_at_least(c.argv[3], 1);
  std::string text;
  // Six hex digits with a leading '#': 255 becomes "#0000ff".
  korva::append_format(text, "#%6.6lx", static_cast<unsigned long>(korva::shared_mt().range(low, high)));
  c.result(text);
  return 0;
}

int win_textcolor(const WinCall& c) {
  WindowState& w = window_state();
  // No words resets grey on black; otherwise each missing or option word keeps its current colour,
  // so `win textcolor red` changes only the foreground.
  if (!c.has(2)) {
    w.text_colour = kGrey;
    w.text_background = kBlack;
  } else {
    w.text_colour = colour_arg(c, 2, w.text_colour);
    w.text_background = colour_arg(c, 3, w.text_background);
  }
  c.result("1");
  return 0;
}

}  // namespace korva_win
