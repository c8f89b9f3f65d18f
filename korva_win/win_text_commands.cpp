// The text subcommands of `win`: the font, the text position and its grid of
// cells, text output and character frames.
#include <algorithm>
#include <cstring>

#include "korva_win/colours.h"
#include "korva_win/geometry.h"
#include "korva_win/plugin_state.h"
#include "korva_win/text_encoding.h"
#include "korva_win/win_command.h"
#include "korva_win/window.h"
#include "platform/console.h"

namespace korva_win {

namespace {

// kGrey is the default frame colour that win box passes to colour_arg for argument 6.
constexpr Colour kGrey = 0xA9A9A9;

// The font the text commands draw with, from the state and a call's size and
// rotation. The stock fixed font fills a grid cell exactly.
TextStyle text_style(int size, int rotation, Colour fg, Colour bg) {
  const WindowState& w = window_state();
  TextStyle s;
  s.face = w.font_name;
  s.size = size;
  // Only the stock font gets a cell size. A named face keeps cell_width and cell_height at 0, so
  // the X11 drawing advances by each glyph's own width instead of by the grid.
  if (s.face.empty()) cell_size(size, s.cell_width, s.cell_height);
  s.bold = w.bold, s.italic = w.italic, s.underline = w.underline;
  s.rotation = rotation;
  s.foreground = fg, s.background = bg;
  return s;
}

// Works in pixels. It does nothing when there is no live window or the text is empty, and prints
// to stderr only when the window system reports that the text could not be drawn.
void text_out(int x, int y, const std::u32string& text, const TextStyle& style) {
  WindowSystem* ws = live_window();
  if (ws == nullptr || text.empty()) return;
  mark(1301);
  if (!ws->draw_text(x, y, text, style))
    platform::console_printf(platform::Stream::err, "TextOut failed in Print\n");
}

// Draws text at a cell of the grid.
void cell_out(int column, int row, const std::u32string& text, const TextStyle& style) {
  // Turns cell indexes into pixels using the cell of the state's font size. With a cell of 10 by
  // 20, column 3 and row 2 start at pixel 30, 40.
  int cw = 0, ch = 0;
  cell_size(window_state().font_size, cw, ch);
  text_out(column * cw, row * ch, text, style);
}

// This is the common answer to missing arguments: result 0, a syntax message, and return code 1.
int too_few(const WinCall& c) {
  c.result("0");
  print_syntax_error(c);
  return 1;
}

// The characters of a frame: corners top-left, top-right, bottom-left,
// bottom-right, then the horizontal and the vertical edge (code page 437).
struct FrameChars {
  unsigned char tl, tr, bl, br, horizontal, vertical;
};
// kDouble is the default frame, and the -single or -solid options of win box swap in one of the
// others. kSolid uses the same character for all six parts.
constexpr FrameChars kDouble{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
constexpr FrameChars kSingle{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr FrameChars kSolid{0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB};

// Builds one frame row of width cells by filling it with the middle character and then replacing
// the first and last. With width 4 this gives left, middle, middle, right. Only win box calls it,
// and only with a width above 1.
std::u32string row_text(unsigned char left, unsigned char middle, unsigned char right, int width) {
  std::u32string s(static_cast<size_t>(width), cp437_char(middle));
  s.front() = cp437_char(left);
  s.back() = cp437_char(right);
  return s;
}

}  // namespace

// Words from the third argument on change the shared style that every later puts and box uses.
// Unknown words are skipped. -name and -size take the next word, so they are ignored when they
// come last.
int win_font(const WinCall& c) {
  if (c.argc < 3) return too_few(c);
  WindowState& w = window_state();
  for (int k = 2; k < c.argc; ++k) {
    const char* a = c.argv[k];
    if (std::strcmp(a, "-bold") == 0) w.bold = true;
    else if (std::strcmp(a, "-italic") == 0) w.italic = true;
    else if (std::strcmp(a, "-underline") == 0) w.underline = true;
    else if (std::strcmp(a, "-normal") == 0) w.bold = w.italic = w.underline = false;
    else if (std::strcmp(a, "-clear") == 0) w.bold = w.italic = false, w.font_name.clear();
    else if (std::strcmp(a, "-name") == 0 && c.has(k + 1)) w.font_name = c.argv[++k];
    else if (std::strcmp(a, "-size") == 0 && c.has(k + 1)) w.font_size = arg_at_least(c.argv[++k], 4);
  }
  return 0;
}

// Unlike the other text commands, a missing text argument answers with an empty result and return
// code 0.
int win_puts(const WinCall& c) {
  if (c.argc < 3) {
    c.result("");
    print_syntax_error(c);
    return 0;
  }
  mark(1300);
  const WindowState& w = window_state();
  int size = w.font_size, rotation = 0;
  bool sized = false;
  // Options follow the text. The loop stops one word before the end so that -size and -rot always
  // have a value word to consume.
  for (int k = 3; k + 1 < c.argc; ++k) {
    if (std::strcmp(c.argv[k], "-size") == 0) size = arg_at_least(c.argv[++k], 4), sized = true;
    else if (std::strcmp(c.argv[k], "-rot") == 0) rotation = arg_at_least(c.argv[++k], 0);
  }
  const TextStyle style = text_style(size, rotation, w.text_colour, w.text_background);
  const std::u32string text = decode_text(c.argv[2]);
  // In grid mode, text_x and text_y are cell indexes set by gotoxy or box, and cell_out scales
  // them. An explicit -size falls back to pixels, because the grid cell belongs to the state's
  // font size and not to the call's size.
  if (w.grid_mode && !sized) cell_out(w.text_x, w.text_y, text, style);
  else text_out(w.text_x, w.text_y, text, style);
  return 0;
}

int win_setpos(const WinCall& c) {
  if (c.argc < 4) {
    platform::console_printf(platform::Stream::out, "%s: Syntax error '%s' (argc=%li)\r\n", c.argv[0], c.argv[1],
                             static_cast<long>(c.argc));
    return 1;
  }
  WindowState& w = window_state();
  // One-based input becomes a zero-based pixel position that is never negative: 1 gives 0, and 0
  // gives 0. Clearing grid_mode makes puts treat the position as pixels.
  w.text_x = std::max(arg_int(c.argv[2]) - 1, 0);
  w.text_y = std::max(arg_int(c.argv[3]) - 1, 0);
  w.grid_mode = false;
  return 0;
}

int win_gotoxy(const WinCall& c) {
  if (c.argc < 4) return too_few(c);
  WindowState& w = window_state();
  const int column = arg_int(c.argv[2]), row = arg_int(c.argv[3]);
  bool convert = false;
  // A -t anywhere after the row turns the cell into a pixel origin through cell_origin and leaves
  // grid_mode unchanged. Without -t, the position is stored as zero-based cell indexes and grid
  // mode is switched on.
  for (int k = 4; k < c.argc; ++k) convert |= std::strcmp(c.argv[k], "-t") == 0;
  if (convert) {
    const Point p = cell_origin(w.font_size, column, row);
    w.text_x = p.x, w.text_y = p.y;
  } else {
    w.text_x = std::max(column - 1, 0);
    w.text_y = std::max(row - 1, 0);
    w.grid_mode = true;
  }
  return 0;
}

// Reports text_x as stored, which is a zero-based cell index in grid mode and a pixel offset
// otherwise.
int win_wherex(const WinCall& c) {
  c.result_number(window_state().text_x);
  return 0;
}

int win_wherey(const WinCall& c) {
  c.result_number(window_state().text_y);
  return 0;
}

int win_xpos(const WinCall& c) {
  int cw = 0, ch = 0;
  cell_size(window_state().font_size, cw, ch);
  // A missing count means 1, so the answer is one cell width. The product is computed in long.
  c.result_number(static_cast<long>(c.has(2) ? arg_at_least(c.argv[2], 1) : 1) * cw);
  return 0;
}

int win_ypos(const WinCall& c) {
  int cw = 0, ch = 0;
  cell_size(window_state().font_size, cw, ch);
  c.result_number(static_cast<long>(c.has(2) ? arg_at_least(c.argv[2], 1) : 1) * ch);
  return 0;
}

// win create computes columns and rows from the window size and the font size at that time, and
// win font -size does not recompute them.
int win_columns(const WinCall& c) {
  c.result_number(window_state().columns);
  return 0;
}

int win_rows(const WinCall& c) {
  c.result_number(window_state().rows);
  return 0;
}

// Moves the text position to the box's top-left cell in grid mode, so a following puts starts at
// that corner.
int win_box(const WinCall& c) {
  if (c.argc < 6) return too_few(c);
  mark(1310);
  WindowState& w = window_state();
  w.text_x = std::max(arg_int(c.argv[2]) - 1, 0);
  w.text_y = std::max(arg_int(c.argv[3]) - 1, 0);
  w.grid_mode = true;
  const int width = std::max(arg_int(c.argv[4]), 0);
  // Height is held to the range 0 to 256, while width has only the lower bound.
  const int height = std::min(std::max(arg_int(c.argv[5]), 0), 256);
  FrameChars f = kDouble;
  bool fill = true;
  for (int k = 6; k < c.argc; ++k) {
    if (std::strcmp(c.argv[k], "-single") == 0) f = kSingle;
    else if (std::strcmp(c.argv[k], "-solid") == 0) f = kSolid;
    else if (std::strcmp(c.argv[k], "-nofill") == 0) fill = false;
  }
  const TextStyle style = text_style(w.font_size, 0, colour_arg(c, 6, kGrey), colour_arg(c, 7, 0x000000));
  const int x = w.text_x, y = w.text_y;
  // Width 1 is tested first, so a 1 by 1 box is a single vertical edge. Height 1 draws a
  // horizontal bar. A width or height of 0 draws nothing but still answers 1.
  if (width == 1) {
    for (int r = 0; r < height; ++r) cell_out(x, y + r, std::u32string(1, cp437_char(f.vertical)), style);
  } else if (height == 1) {
    cell_out(x, y, std::u32string(static_cast<size_t>(width), cp437_char(f.horizontal)), style);
  } else if (width > 1 && height > 1) {
    cell_out(x, y, row_text(f.tl, f.horizontal, f.tr, width), style);
    // For a height of 4 these are rows 1 and 2. A filled row overwrites the interior with spaces
    // on the style's background, while -nofill draws only the two edge cells.
    for (int r = 1; r + 1 < height; ++r) {
      if (fill) {
        cell_out(x, y + r, row_text(f.vertical, ' ', f.vertical, width), style);
      } else {
        cell_out(x, y + r, std::u32string(1, cp437_char(f.vertical)), style);
        cell_out(x + width - 1, y + r, std::u32string(1, cp437_char(f.vertical)), style);
      }
    }
    cell_out(x, y + height - 1, row_text(f.bl, f.horizontal, f.br, width), style);
  }
  c.result("1");
  return 0;
}

}  // namespace korva_win
