// The input box window. Layout: the prompt at (5, 5), width - 10 by 24; the
// edit field at (5, 29), width - 20 by 24; "Ok" and "Cancel", 75 by 24, on the
// row height - 60, the first at width/2 - 105 and the second as far right of
// the middle. Keys: Enter presses the focused button (Ok from the field),
// Escape cancels, Tab moves the focus, Alt+O and Alt+C are the buttons'
// mnemonics; the close box cancels.
#include "platform/x11/input_dialog.h"

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>

#include "platform/x11/edit_line.h"

namespace korva_x11 {
namespace {

constexpr int kButtonWidth = 75;
constexpr int kRowHeight = 24;
constexpr int kPad = 4;  // text inside the edit field and the buttons

// Colours, 0xRRGGBB.
constexpr unsigned kFace = 0xf0f0f0;       // the dialog's background
constexpr unsigned kFieldFace = 0xffffff;
constexpr unsigned kButtonFace = 0xe1e1e1;
constexpr unsigned kBorder = 0x7a7a7a;
constexpr unsigned kFocus = 0x0078d7;      // focus frame and selection
constexpr unsigned kText = 0x000000;
constexpr unsigned kSelectedText = 0xffffff;

enum Focus { kEdit = 0, kOk = 1, kCancel = 2 };

struct Rect {
  int x, y, w, h;
  bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct Dialog {
  Display* d = nullptr;
  int screen = 0;
  Window win = 0;
  Pixmap back = 0;  // drawn here, then copied: no flicker
  GC gc = nullptr;
  XftDraw* draw = nullptr;
  XftFont* font = nullptr;
  XIM im = nullptr;
  XIC ic = nullptr;
  Atom wm_protocols = 0, wm_delete = 0;
  int width = 0, height = 0;
  std::string prompt;
  bool password = false;
  EditLine edit{"", 0};
  Focus focus = kEdit;
  int pressed = -1;  // the button the mouse went down on
  int outcome = -1;  // KORVA_DISPLAY_CONFIRMED / _CANCELLED once answered

  Rect label() const { return {5, 5, width - 10, kRowHeight}; }
  Rect field() const { return {5, 29, width - 20, kRowHeight}; }
  Rect button(Focus which) const {
    int x = which == kOk ? width / 2 - 105 : width / 2 + 30;
    return {x, height - 60, kButtonWidth, kRowHeight};
  }
};

// Runs `paint` with `rgb` as an Xft colour of the screen's visual.
template <class Paint>
void with_color(Dialog& g, unsigned rgb, Paint paint) {
  XRenderColor rc = {static_cast<unsigned short>((rgb >> 16 & 0xff) * 0x101),
                     static_cast<unsigned short>((rgb >> 8 & 0xff) * 0x101),
                     static_cast<unsigned short>((rgb & 0xff) * 0x101), 0xffff};
  Visual* visual = DefaultVisual(g.d, g.screen);
  Colormap map = DefaultColormap(g.d, g.screen);
  XftColor color;
  if (!XftColorAllocValue(g.d, visual, map, &rc, &color)) return;
  paint(&color);
  XftColorFree(g.d, visual, map, &color);
}

void fill(Dialog& g, const Rect& r, unsigned rgb) {
  if (r.w <= 0 || r.h <= 0) return;
  with_color(g, rgb, [&](XftColor* c) {
    XftDrawRect(g.draw, c, r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
  });
}

void frame(Dialog& g, const Rect& r, unsigned rgb) {
  fill(g, {r.x, r.y, r.w, 1}, rgb);
  fill(g, {r.x, r.y + r.h - 1, r.w, 1}, rgb);
  fill(g, {r.x, r.y, 1, r.h}, rgb);
  fill(g, {r.x + r.w - 1, r.y, 1, r.h}, rgb);
}

int text_width(Dialog& g, const std::string& s) {
  if (!g.font || s.empty()) return 0;
  XGlyphInfo info;
  XftTextExtentsUtf8(g.d, g.font, reinterpret_cast<const FcChar8*>(s.data()), static_cast<int>(s.size()), &info);
  return info.xOff;
}

// Draws `s` with its baseline centred in a row starting at y.
void text(Dialog& g, int x, int y, const std::string& s, unsigned rgb) {
  if (!g.font || s.empty()) return;
  int baseline = y + (kRowHeight + g.font->ascent - g.font->descent) / 2;
  with_color(g, rgb, [&](XftColor* c) {
    XftDrawStringUtf8(g.draw, c, g.font, x, baseline, reinterpret_cast<const FcChar8*>(s.data()),
                      static_cast<int>(s.size()));
  });
}

void draw_field(Dialog& g) {
  Rect r = g.field();
  fill(g, r, kFieldFace);
  frame(g, r, g.focus == kEdit ? kFocus : kBorder);
  std::string shown = g.edit.shown(g.password);
  int caret_x = text_width(g, g.edit.shown_before_caret(g.password));
  int inner = r.w - 2 * kPad;
  int scroll = caret_x > inner ? caret_x - inner : 0;  // keep the caret in view
  XRectangle clip = {static_cast<short>(r.x + 1), static_cast<short>(r.y + 1), static_cast<unsigned short>(r.w - 2),
                     static_cast<unsigned short>(r.h - 2)};
  XftDrawSetClipRectangles(g.draw, 0, 0, &clip, 1);
  int x = r.x + kPad - scroll;
  if (g.edit.all_selected()) {
    fill(g, {x, r.y + 3, text_width(g, shown), r.h - 6}, kFocus);
    text(g, x, r.y, shown, kSelectedText);
  } else {
    text(g, x, r.y, shown, kText);
    if (g.focus == kEdit) fill(g, {x + caret_x, r.y + 4, 1, r.h - 8}, kText);
  }
  XftDrawSetClip(g.draw, nullptr);
}

// A button's label with its mnemonic (the first letter) underlined.
void draw_button(Dialog& g, Focus which, const char* label) {
  Rect r = g.button(which);
  fill(g, r, kButtonFace);
  frame(g, r, g.focus == which ? kFocus : kBorder);
  if (g.focus == which) frame(g, {r.x + 1, r.y + 1, r.w - 2, r.h - 2}, kFocus);
  int w = text_width(g, label);
  int x = r.x + (r.w - w) / 2;
  text(g, x, r.y, label, kText);
  if (g.font) {
    int underline_y = r.y + (kRowHeight + g.font->ascent - g.font->descent) / 2 + 2;
    fill(g, {x, underline_y, text_width(g, std::string(label, 1)), 1}, kText);
  }
}

void redraw(Dialog& g) {
  fill(g, {0, 0, g.width, g.height}, kFace);
  text(g, g.label().x, g.label().y, g.prompt, kText);
  draw_field(g);
  draw_button(g, kOk, "Ok");
  draw_button(g, kCancel, "Cancel");
  XCopyArea(g.d, g.back, g.win, g.gc, 0, 0, static_cast<unsigned>(g.width), static_cast<unsigned>(g.height), 0, 0);
}

void press(Dialog& g, Focus which) { g.outcome = which == kCancel ? KORVA_DISPLAY_CANCELLED : KORVA_DISPLAY_CONFIRMED; }

void set_property(Dialog& g, const char* name, const char* type, int format, const void* data, int count) {
  XChangeProperty(g.d, g.win, XInternAtom(g.d, name, False), XInternAtom(g.d, type, False), format, PropModeReplace,
                  static_cast<const unsigned char*>(data), count);
}

// Title, fixed size and place, dialog type, close box, and the terminal that
// runs us (WINDOWID) as the owner when there is one.
void describe_window(Dialog& g, const korva_input_box& r) {
  XStoreName(g.d, g.win, r.title);
  set_property(g, "_NET_WM_NAME", "UTF8_STRING", 8, r.title, static_cast<int>(std::strlen(r.title)));
  XSizeHints* hints = XAllocSizeHints();
  if (hints) {
    hints->flags = USPosition | PPosition | PMinSize | PMaxSize;
    hints->x = r.x;
    hints->y = r.y;
    hints->min_width = hints->max_width = g.width;
    hints->min_height = hints->max_height = g.height;
    XSetWMNormalHints(g.d, g.win, hints);
    XFree(hints);
  }
  XClassHint klass = {const_cast<char*>("inputbox"), const_cast<char*>("InputBox")};
  XSetClassHint(g.d, g.win, &klass);
  Atom dialog = XInternAtom(g.d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  set_property(g, "_NET_WM_WINDOW_TYPE", "ATOM", 32, &dialog, 1);
  g.wm_protocols = XInternAtom(g.d, "WM_PROTOCOLS", False);
  g.wm_delete = XInternAtom(g.d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(g.d, g.win, &g.wm_delete, 1);
  if (const char* owner = std::getenv("WINDOWID")) {
    char* end = nullptr;
    unsigned long id = std::strtoul(owner, &end, 0);
    if (id && end && *end == '\0') XSetTransientForHint(g.d, g.win, id);
  }
}

// Keyboard text through the input method when there is one, so that typed
// text arrives as UTF-8 whatever the keyboard layout.
void open_input_method(Dialog& g) {
  XSetLocaleModifiers("");
  g.im = XOpenIM(g.d, nullptr, nullptr, nullptr);
  if (g.im)
    g.ic = XCreateIC(g.im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, g.win, XNFocusWindow,
                     g.win, nullptr);
  if (g.ic) XSetICFocus(g.ic);
}

bool create(Dialog& g, const korva_input_box& r) {
  g.screen = DefaultScreen(g.d);
  g.width = r.width;
  g.height = r.height;
  XSetWindowAttributes wa{};
  XColor face = {};
  face.red = face.green = face.blue = (kFace & 0xff) * 0x101;
  wa.background_pixel = XAllocColor(g.d, DefaultColormap(g.d, g.screen), &face) ? face.pixel
                                                                                 : WhitePixel(g.d, g.screen);
  wa.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask |
                  FocusChangeMask;
  g.win = XCreateWindow(g.d, RootWindow(g.d, g.screen), r.x, r.y, static_cast<unsigned>(g.width),
                        static_cast<unsigned>(g.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                        CWBackPixel | CWEventMask, &wa);
  if (!g.win) return false;
  describe_window(g, r);
  g.back = XCreatePixmap(g.d, g.win, static_cast<unsigned>(g.width), static_cast<unsigned>(g.height),
                         static_cast<unsigned>(DefaultDepth(g.d, g.screen)));
  g.gc = XCreateGC(g.d, g.win, 0, nullptr);
  g.draw = XftDrawCreate(g.d, g.back, DefaultVisual(g.d, g.screen), DefaultColormap(g.d, g.screen));
  g.font = XftFontOpenName(g.d, g.screen, "sans-serif:pixelsize=13");
  open_input_method(g);
  return g.back && g.gc && g.draw;
}

void destroy(Dialog& g) {
  if (g.ic) XDestroyIC(g.ic);
  if (g.im) XCloseIM(g.im);
  if (g.font) XftFontClose(g.d, g.font);
  if (g.draw) XftDrawDestroy(g.draw);
  if (g.gc) XFreeGC(g.d, g.gc);
  if (g.back) XFreePixmap(g.d, g.back);
  if (g.win) XDestroyWindow(g.d, g.win);
  XSync(g.d, False);
}

// Takes the keyboard focus once the window shows; a window manager that
// follows the desktop conventions is asked to activate it as well.
void take_focus(Dialog& g) {
  XSetInputFocus(g.d, g.win, RevertToParent, CurrentTime);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = g.win;
  e.xclient.message_type = XInternAtom(g.d, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 1;  // from an application
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(g.d, RootWindow(g.d, g.screen), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

void edit_key(Dialog& g, KeySym sym, unsigned state, const std::string& typed) {
  bool ctrl = state & ControlMask;
  switch (sym) {
    case XK_BackSpace: return g.edit.backspace();
    case XK_Delete: case XK_KP_Delete: return g.edit.erase_forward();
    case XK_Left: case XK_KP_Left: return g.edit.left();
    case XK_Right: case XK_KP_Right: return g.edit.right();
    case XK_Home: case XK_KP_Home: return g.edit.home();
    case XK_End: case XK_KP_End: return g.edit.end();
    default: break;
  }
  if (ctrl && (sym == XK_a || sym == XK_A)) return g.edit.select_all();
  if (ctrl || typed.empty() || static_cast<unsigned char>(typed[0]) < 0x20 || typed[0] == 0x7f) return;
  g.edit.insert(typed);
}

void key(Dialog& g, XKeyEvent& e) {
  char buf[64];
  KeySym sym = NoSymbol;
  int n = 0;
  if (g.ic) {
    Status status;
    n = Xutf8LookupString(g.ic, &e, buf, sizeof buf - 1, &sym, &status);
    if (status == XBufferOverflow || status == XLookupNone) n = 0;
    if (status == XLookupChars) sym = NoSymbol;
  } else {
    n = XLookupString(&e, buf, sizeof buf - 1, &sym, nullptr);
    // Without an input method only ASCII arrives as text; Latin-1 keysyms
    // are their own code points.
    if (n == 1 && static_cast<unsigned char>(buf[0]) >= 0x80) n = 0;
  }
  std::string typed(buf, n > 0 ? static_cast<size_t>(n) : 0);
  if (sym == XK_Escape) return press(g, kCancel);
  if (sym == XK_Return || sym == XK_KP_Enter) return press(g, g.focus == kCancel ? kCancel : kOk);
  if (sym == XK_Tab || sym == XK_ISO_Left_Tab) {
    bool back = sym == XK_ISO_Left_Tab || (e.state & ShiftMask);
    g.focus = static_cast<Focus>((g.focus + (back ? 2 : 1)) % 3);
    return;
  }
  if (e.state & Mod1Mask) {
    if (sym == XK_o || sym == XK_O) return press(g, kOk);
    if (sym == XK_c || sym == XK_C) return press(g, kCancel);
    return;
  }
  if (g.focus != kEdit) {
    if (sym == XK_space) press(g, g.focus);
    return;
  }
  edit_key(g, sym, e.state, typed);
}

void handle(Dialog& g, XEvent& e) {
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
      for (Focus b : {kOk, kCancel})
        if (g.button(b).contains(e.xbutton.x, e.xbutton.y)) g.pressed = b, g.focus = b;
      if (g.field().contains(e.xbutton.x, e.xbutton.y)) {
        g.focus = kEdit;
        g.edit.end();
      }
      redraw(g);
      break;
    case ButtonRelease:
      if (e.xbutton.button == Button1 && g.pressed >= 0 &&
          g.button(static_cast<Focus>(g.pressed)).contains(e.xbutton.x, e.xbutton.y))
        press(g, static_cast<Focus>(g.pressed));
      g.pressed = -1;
      break;
    case MappingNotify:
      XRefreshKeyboardMapping(&e.xmapping);
      break;
    case ClientMessage:
      if (e.xclient.message_type == g.wm_protocols && static_cast<Atom>(e.xclient.data.l[0]) == g.wm_delete)
        press(g, kCancel);
      break;
    case DestroyNotify:
      if (e.xdestroywindow.window == g.win) {
        g.win = 0;  // someone else destroyed it: nothing left to answer with
        g.outcome = KORVA_DISPLAY_CANCELLED;
      }
      break;
    default:
      break;
  }
}

}  // namespace

int run_input_dialog(Display* d, const korva_input_box& request, std::string& answer) {
  Dialog g;
  g.d = d;
  g.prompt = request.prompt;
  g.password = request.password != 0;
  g.edit = EditLine(request.initial, request.max_chars);
  if (!create(g, request)) {
    destroy(g);
    return KORVA_DISPLAY_NONE;
  }
  XMapRaised(d, g.win);
  while (g.outcome < 0) {
    XEvent e;
    XNextEvent(d, &e);
    if (XFilterEvent(&e, None)) continue;
    handle(g, e);
  }
  if (g.outcome == KORVA_DISPLAY_CONFIRMED) answer = g.edit.text();
  destroy(g);
  return g.outcome;
}

}  // namespace korva_x11
