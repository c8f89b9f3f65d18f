// The message box window. Layout: the text from (12, 12), its lines broken
// at blanks to fit 460 pixels, one row of 20 pixels each; the buttons, 75 by
// 24 and 8 apart, centred on a row 12 above the bottom. Keys: Enter and
// Space press the focused button (the first at the start), Tab and the
// arrow keys move the focus, a button's first letter (with or without Alt)
// presses it, Escape and the close box give the escape button.
#include "platform/x11/message_dialog.h"

#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/x11/dialog_window.h"
#include "platform/x11/x11_session.h"

namespace korva_x11 {
namespace {

constexpr int kMargin = 12;
constexpr int kLineHeight = 20;
constexpr int kGap = 8;
constexpr int kMaxTextWidth = 460;
constexpr int kMinWidth = 200;

struct Box : DialogWindow {
  std::vector<std::string> lines;
  std::vector<std::string> labels;
  int escape = 0;
  int focus = 0;
  int pressed = -1;  // the button the mouse went down on
  int outcome = -1;  // the index of the button pressed

  Rect button(int k) const {
    int count = static_cast<int>(labels.size());
    int row = count * kButtonWidth + (count - 1) * kGap;
    return {(width - row) / 2 + k * (kButtonWidth + kGap), height - kMargin - kRowHeight, kButtonWidth, kRowHeight};
  }
};

// The text's lines, each broken at blanks where it is wider than the limit
// (a word wider on its own keeps a line to itself).
std::vector<std::string> break_lines(Display* d, XftFont* font, const std::string& text) {
  auto width = [&](const std::string& s) {
    if (!font || s.empty()) return 0;
    XGlyphInfo info;
    XftTextExtentsUtf8(d, font, reinterpret_cast<const FcChar8*>(s.data()), static_cast<int>(s.size()), &info);
    return static_cast<int>(info.xOff);
  };
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    std::string line;
    size_t word_start = 0;
    while (word_start <= para.size()) {
      size_t blank = para.find(' ', word_start);
      std::string word = para.substr(word_start, blank == std::string::npos ? std::string::npos : blank - word_start);
      std::string longer = line.empty() ? word : line + " " + word;
      if (!line.empty() && width(longer) > kMaxTextWidth) {
        lines.push_back(line);
        line = word;
      } else {
        line = longer;
      }
      if (blank == std::string::npos) break;
      word_start = blank + 1;
    }
    lines.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

void redraw(Box& g) {
  fill(g, {0, 0, g.width, g.height}, kFace);
  for (size_t k = 0; k < g.lines.size(); ++k)
    text(g, kMargin, kMargin + static_cast<int>(k) * kLineHeight - (kRowHeight - kLineHeight) / 2, g.lines[k], kText);
  for (size_t k = 0; k < g.labels.size(); ++k)
    draw_button(g, g.button(static_cast<int>(k)), g.labels[k], g.focus == static_cast<int>(k));
  present(g);
}

void key(Box& g, XKeyEvent& e) {
  std::string typed;
  KeySym sym = read_key(g, e, typed);
  int count = static_cast<int>(g.labels.size());
  switch (sym) {
    case XK_Escape: g.outcome = g.escape; return;
    case XK_Return: case XK_KP_Enter: case XK_space: g.outcome = g.focus; return;
    case XK_Tab: case XK_Right: case XK_KP_Right:
      g.focus = (g.focus + ((e.state & ShiftMask) ? count - 1 : 1)) % count;
      return;
    case XK_ISO_Left_Tab: case XK_Left: case XK_KP_Left: g.focus = (g.focus + count - 1) % count; return;
    default: break;
  }
  // A letter key presses the button whose label it begins (Alt or not).
  KeySym lower = XLookupKeysym(&e, 0);
  if (lower < 'a' || lower > 'z') return;
  for (int k = 0; k < count; ++k) {
    char first = g.labels[k].empty() ? 0 : g.labels[k][0];
    if (first >= 'A' && first <= 'Z') first = static_cast<char>(first - 'A' + 'a');
    if (first == static_cast<char>(lower)) g.outcome = k;
  }
}

void handle(Box& g, XEvent& e) {
  switch (e.type) {
    case Expose:
      if (e.xexpose.count == 0) redraw(g);
      break;
    case MapNotify:
      take_focus(g);
      break;
    case KeyPress:
      key(g, e.xkey);
      redraw(g);
      break;
    case ButtonPress:
      if (e.xbutton.button != Button1) break;
      g.pressed = -1;
      for (int k = 0; k < static_cast<int>(g.labels.size()); ++k)
        if (g.button(k).contains(e.xbutton.x, e.xbutton.y)) g.pressed = g.focus = k;
      redraw(g);
      break;
    case ButtonRelease:
      if (e.xbutton.button == Button1 && g.pressed >= 0 && g.button(g.pressed).contains(e.xbutton.x, e.xbutton.y))
        g.outcome = g.pressed;
      g.pressed = -1;
      break;
    case MappingNotify:
      XRefreshKeyboardMapping(&e.xmapping);
      break;
    case ClientMessage:
      if (is_close_request(g, e)) g.outcome = g.escape;
      break;
    case DestroyNotify:
      if (e.xdestroywindow.window == g.win) {
        g.win = 0;  // someone else destroyed it: that is a close
        g.outcome = g.escape;
      }
      break;
    default:
      break;
  }
}

}  // namespace

int run_message_dialog(Display* d, const korva_message_box& request) {
  if (request.button_count < 1) return KORVA_DISPLAY_NONE;
  Box g;
  g.d = d;
  for (int k = 0; k < request.button_count; ++k) g.labels.emplace_back(request.buttons[k]);
  g.escape = std::clamp(request.escape_button, 0, request.button_count - 1);
  // The size follows the text, measured with the font the window will use.
  int screen = DefaultScreen(d);
  int text_width = 0;
  if (XftFont* font = XftFontOpenName(d, screen, kDialogFont)) {
    g.lines = break_lines(d, font, request.text);
    for (const auto& line : g.lines) {
      XGlyphInfo info;
      XftTextExtentsUtf8(d, font, reinterpret_cast<const FcChar8*>(line.data()), static_cast<int>(line.size()),
                         &info);
      text_width = std::max(text_width, static_cast<int>(info.xOff));
    }
    XftFontClose(d, font);
  } else {
    g.lines = {request.text};
  }
  int buttons = request.button_count * kButtonWidth + (request.button_count - 1) * kGap;
  int width = std::max({kMinWidth, text_width + 2 * kMargin, buttons + 2 * kMargin});
  int height = kMargin + static_cast<int>(g.lines.size()) * kLineHeight + 2 * kMargin + kRowHeight + kMargin;
  int ax = 0, ay = 0, aw = 0, ah = 0;
  primary_area(d, ax, ay, aw, ah);
  int x = ax + (aw - width) / 2, y = ay + (ah - height) / 2;
  if (!open_dialog(g, {request.title, "msgbox", "MessageBox", x, y, width, height})) {
    close_dialog(g);
    return KORVA_DISPLAY_NONE;
  }
  XMapRaised(d, g.win);
  while (g.outcome < 0) {
    XEvent e;
    XNextEvent(d, &e);
    if (XFilterEvent(&e, None)) continue;
    handle(g, e);
  }
  close_dialog(g);
  return g.outcome;
}

}  // namespace korva_x11
