// The dialogs' window: creation, description, focus, keys and drawing.
#include "platform/x11/dialog_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>

namespace korva_x11 {
namespace {

// Runs `paint` with `rgb` as an Xft colour of the screen's visual.
template <class Paint>
void with_color(DialogWindow& g, unsigned rgb, Paint paint) {
  // Each 8-bit channel is widened to the 16-bit range XRender uses by multiplying by 0x101, so
  // 0xff becomes 0xffff and 0x7a becomes 0x7a7a; alpha is full, so the colour is opaque.
  XRenderColor rc = {static_cast<unsigned short>((rgb >> 16 & 0xff) * 0x101),
                     static_cast<unsigned short>((rgb >> 8 & 0xff) * 0x101),
                     static_cast<unsigned short>((rgb & 0xff) * 0x101), 0xffff};
  Visual* visual = DefaultVisual(g.d, g.screen);
  Colormap map = DefaultColormap(g.d, g.screen);
  XftColor color;
  // When the colour cannot be allocated nothing is painted; otherwise the colour lives only for
  // this one paint call and is freed right after.
  if (!XftColorAllocValue(g.d, visual, map, &rc, &color)) return;
  paint(&color);
  XftColorFree(g.d, visual, map, &color);
}

// Both the property name and its type are interned on every call; `count` is in items of `format`
// bits, not in bytes.
void set_property(DialogWindow& g, const char* name, const char* type, int format, const void* data, int count) {
  XChangeProperty(g.d, g.win, XInternAtom(g.d, name, False), XInternAtom(g.d, type, False), format, PropModeReplace,
                  static_cast<const unsigned char*>(data), count);
}

// Title, fixed size and place, dialog type, close box, and the terminal that
// runs us (WINDOWID) as the owner when there is one.
void describe_window(DialogWindow& g, const DialogPlace& p) {
  XStoreName(g.d, g.win, p.title);
  // _NET_WM_NAME carries the title as UTF-8 while XStoreName sets the older WM_NAME; the count is
  // the title's byte length.
  set_property(g, "_NET_WM_NAME", "UTF8_STRING", 8, p.title, static_cast<int>(std::strlen(p.title)));
  XSizeHints* hints = XAllocSizeHints();
  if (hints) {
    // Equal minimum and maximum sizes ask the window manager for a window that cannot be resized;
    // the position flags ask it to keep p.x and p.y.
    hints->flags = USPosition | PPosition | PMinSize | PMaxSize;
    hints->x = p.x;
    hints->y = p.y;
    hints->min_width = hints->max_width = g.width;
    hints->min_height = hints->max_height = g.height;
    XSetWMNormalHints(g.d, g.win, hints);
    XFree(hints);
  }
  // XClassHint takes non-const char pointers, hence the casts.
  XClassHint klass = {const_cast<char*>(p.instance), const_cast<char*>(p.class_name)};
  XSetClassHint(g.d, g.win, &klass);
  Atom dialog = XInternAtom(g.d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  set_property(g, "_NET_WM_WINDOW_TYPE", "ATOM", 32, &dialog, 1);
  g.wm_protocols = XInternAtom(g.d, "WM_PROTOCOLS", False);
  g.wm_delete = XInternAtom(g.d, "WM_DELETE_WINDOW", False);
  // With WM_DELETE_WINDOW registered, the close box arrives as a ClientMessage that
  // is_close_request recognises.
  XSetWMProtocols(g.d, g.win, &g.wm_delete, 1);
  if (const char* owner = std::getenv("WINDOWID")) {
    char* end = nullptr;
    // Base 0 accepts decimal, 0x hex or octal; the id counts only when the whole string parsed and
    // is non-zero, so "123abc" or "0" sets no owner.
    unsigned long id = std::strtoul(owner, &end, 0);
    if (id && end && *end == '\0') XSetTransientForHint(g.d, g.win, id);
  }
}

// Keyboard text through the input method when there is one, so that typed
// text arrives as UTF-8 whatever the keyboard layout.
void open_input_method(DialogWindow& g) {
  // An empty modifier string lets Xlib pick the input method named by XMODIFIERS.
  XSetLocaleModifiers("");
  g.im = XOpenIM(g.d, nullptr, nullptr, nullptr);
  // With no input method g.ic stays null and read_key falls back to XLookupString.
  if (g.im)
    g.ic = XCreateIC(g.im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, g.win, XNFocusWindow,
                     g.win, nullptr);
  if (g.ic) XSetICFocus(g.ic);
}

}  // namespace

bool open_dialog(DialogWindow& g, const DialogPlace& p) {
  g.screen = DefaultScreen(g.d);
  g.width = p.width;
  g.height = p.height;
  XSetWindowAttributes wa{};
  XColor face = {};
  // Only the low byte of kFace is used, for all three channels, giving a grey; white is the
  // background when the colour cannot be allocated.
  face.red = face.green = face.blue = (kFace & 0xff) * 0x101;
  wa.background_pixel = XAllocColor(g.d, DefaultColormap(g.d, g.screen), &face) ? face.pixel
                                                                                 : WhitePixel(g.d, g.screen);
  // StructureNotifyMask brings the MapNotify on which take_focus is to be called.
  wa.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask |
                  FocusChangeMask;
  g.win = XCreateWindow(g.d, RootWindow(g.d, g.screen), p.x, p.y, static_cast<unsigned>(g.width),
                        static_cast<unsigned>(g.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                        CWBackPixel | CWEventMask, &wa);
  // Returns before anything else is made; close_dialog tests each member for zero, so it cleans up
  // after this too.
  if (!g.win) return false;
  describe_window(g, p);
  // The back buffer has the window's size and the screen's depth; all drawing goes into it through
  // g.draw and present copies it to the window.
  g.back = XCreatePixmap(g.d, g.win, static_cast<unsigned>(g.width), static_cast<unsigned>(g.height),
                         static_cast<unsigned>(DefaultDepth(g.d, g.screen)));
  g.gc = XCreateGC(g.d, g.win, 0, nullptr);
  g.draw = XftDrawCreate(g.d, g.back, DefaultVisual(g.d, g.screen), DefaultColormap(g.d, g.screen));
  // A null font is allowed: text and text_width then draw and measure nothing.
  g.font = XftFontOpenName(g.d, g.screen, kDialogFont);
  open_input_method(g);
  // The font and the input method are optional; only the pixmap, the GC and the Xft draw decide
  // success.
  return g.back && g.gc && g.draw;
}

void close_dialog(DialogWindow& g) {
  // The input context goes before its input method; XSync waits until the server has handled every
  // free and destroy.
  if (g.ic) XDestroyIC(g.ic);
  if (g.im) XCloseIM(g.im);
  if (g.font) XftFontClose(g.d, g.font);
  if (g.draw) XftDrawDestroy(g.draw);
  if (g.gc) XFreeGC(g.d, g.gc);
  if (g.back) XFreePixmap(g.d, g.back);
  if (g.win) XDestroyWindow(g.d, g.win);
  XSync(g.d, False);
}

// A window manager that follows the desktop conventions is asked to
// activate the window as well.
void take_focus(DialogWindow& g) {
  // Focus is set directly, then _NET_ACTIVE_WINDOW is sent to the root with the redirect and
  // notify masks a window manager listens on.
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

bool is_close_request(const DialogWindow& g, const XEvent& e) {
  // The delete atom arrives as a long in the first data slot, so it is cast back to Atom to
  // compare.
  return e.type == ClientMessage && e.xclient.message_type == g.wm_protocols &&
         static_cast<Atom>(e.xclient.data.l[0]) == g.wm_delete;
}

KeySym read_key(DialogWindow& g, XKeyEvent& e, std::string& typed) {
  // One byte of the buffer is always left unused by the lookups.
  char buf[64];
  KeySym sym = NoSymbol;
  int n = 0;
  if (g.ic) {
    Status status;
    n = Xutf8LookupString(g.ic, &e, buf, sizeof buf - 1, &sym, &status);
    // On overflow or when nothing was looked up, no text is kept.
    if (status == XBufferOverflow || status == XLookupNone) n = 0;
    // XLookupChars gives text without a keysym, so sym is cleared; XLookupBoth keeps both the
    // keysym and its UTF-8 text.
    if (status == XLookupChars) sym = NoSymbol;
  } else {
    n = XLookupString(&e, buf, sizeof buf - 1, &sym, nullptr);
    // Without an input method only ASCII arrives as text; Latin-1 keysyms
    // are their own code points.
    if (n == 1 && static_cast<unsigned char>(buf[0]) >= 0x80) n = 0;
  }
  // A zero or negative count gives empty text.
  typed.assign(buf, n > 0 ? static_cast<size_t>(n) : 0);
  return sym;
}

void fill(DialogWindow& g, const Rect& r, unsigned rgb) {
  // Empty or negative sizes draw nothing, which also keeps the unsigned casts below from wrapping.
  if (r.w <= 0 || r.h <= 0) return;
  with_color(g, rgb, [&](XftColor* c) {
    XftDrawRect(g.draw, c, r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
  });
}

void frame(DialogWindow& g, const Rect& r, unsigned rgb) {
  // Four one-pixel strips along the inside edges: for a 10×5 rectangle at 0,0 they are rows 0 and
  // 4 and columns 0 and 9.
  fill(g, {r.x, r.y, r.w, 1}, rgb);
  fill(g, {r.x, r.y + r.h - 1, r.w, 1}, rgb);
  fill(g, {r.x, r.y, 1, r.h}, rgb);
  fill(g, {r.x + r.w - 1, r.y, 1, r.h}, rgb);
}

int text_width(DialogWindow& g, const std::string& s) {
  if (!g.font || s.empty()) return 0;
  XGlyphInfo info;
  XftTextExtentsUtf8(g.d, g.font, reinterpret_cast<const FcChar8*>(s.data()), static_cast<int>(s.size()), &info);
  // The advance (xOff) is answered, not the ink width.
  return info.xOff;
}

void text(DialogWindow& g, int x, int y, const std::string& s, unsigned rgb) {
  if (!g.font || s.empty()) return;
  // Centres the glyphs in the row: for a font with ascent 12 and descent 3, the baseline is y +
  // (24 + 12 − 3) / 2 = y + 16.
  int baseline = y + (kRowHeight + g.font->ascent - g.font->descent) / 2;
  with_color(g, rgb, [&](XftColor* c) {
    XftDrawStringUtf8(g.draw, c, g.font, x, baseline, reinterpret_cast<const FcChar8*>(s.data()),
                      static_cast<int>(s.size()));
  });
}

void draw_button(DialogWindow& g, const Rect& r, const std::string& label, bool focused) {
  fill(g, r, kButtonFace);
  frame(g, r, focused ? kFocus : kBorder);
  if (focused) frame(g, {r.x + 1, r.y + 1, r.w - 2, r.h - 2}, kFocus);
  int w = text_width(g, label);
  // A 35-pixel label on a 75-pixel button starts 20 pixels in; a label wider than the button
  // starts left of it.
  int x = r.x + (r.w - w) / 2;
  text(g, x, r.y, label, kText);
  if (g.font && !label.empty()) {
    // The underline sits two pixels below the baseline text() computes, as wide as the label's
    // first byte measures.
    int underline_y = r.y + (kRowHeight + g.font->ascent - g.font->descent) / 2 + 2;
    fill(g, {x, underline_y, text_width(g, label.substr(0, 1)), 1}, kText);
  }
}

void present(DialogWindow& g) {
  // Copies the whole back buffer; nothing here flushes the request queue.
  XCopyArea(g.d, g.back, g.win, g.gc, 0, 0, static_cast<unsigned>(g.width), static_cast<unsigned>(g.height), 0, 0);
}

}  // namespace korva_x11
