// The window, its events and the shapes on X11. Text is x11_text.cpp.
#include "korva_win/x11/x11_window_system.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/dynlib.h"

namespace korva_win {

namespace {

// X errors on our connection (a preview parent that went away, a window the
// server no longer knows) are noted, not fatal; other connections in the
// process keep the handler they had.
Display* g_our_display = nullptr;
// Holds the code of the most recent X error on our connection. Callers zero it before a request
// and read it after a round trip such as XGetGeometry or XSync, which makes the server's reply,
// and any error, arrive first.
int g_last_error = 0;
// The handler that was installed before ours. Errors on other connections are passed on to it, and
// the destructor puts it back.
XErrorHandler g_previous_handler = nullptr;

// Returns 0 for our display, so the error is only recorded and never reaches the previous handler.
int on_x_error(Display* d, XErrorEvent* e) {
  if (d == g_our_display) {
    g_last_error = e->error_code;
    return 0;
  }
  return g_previous_handler ? g_previous_handler(d, e) : 0;
}

// The protocol carries 16-bit coordinates and sizes.
short c16(int v) { return static_cast<short>(std::clamp(v, -32768, 32767)); }
// Sizes cannot be negative, so anything below 0 becomes 0 and anything above 65535 becomes 65535;
// for example, 70000 becomes 65535.
unsigned short u16(int v) { return static_cast<unsigned short>(std::clamp(v, 0, 65535)); }

// Counts the zero bits below the lowest set bit of a visual's colour mask; for example, 0xFF0000
// gives 16 and 0x00FF00 gives 8. An empty mask gives 0 instead of looping forever.
int shift_of(unsigned long mask) {
  int s = 0;
  if (mask == 0) return 0;
  while (!(mask & 1)) mask >>= 1, ++s;
  return s;
}

// The windows key code of a key, as far as the window rules care.
int virtual_key(KeySym ks) {
  // Escape and space get fixed codes. Lower-case letters map to upper-case ASCII: XK_q (0x71)
  // becomes 'Q' (0x51). Any other keysym below 0x80 keeps its ASCII value, and everything else is
  // 0.
  if (ks == XK_Escape) return 0x1B;
  if (ks == XK_space) return 0x20;
  if (ks >= XK_a && ks <= XK_z) return static_cast<int>(ks - XK_a + 'A');
  if (ks < 0x80) return static_cast<int>(ks);
  return 0;
}

}  // namespace

// The window, fonts, GC and cursor all belong to the connection, so they are released before
// XCloseDisplay.
X11WindowSystem::~X11WindowSystem() {
  if (dpy_ == nullptr) return;
  destroy_window();
  release_fonts();
  if (gc_) XFreeGC(dpy_, gc_);
  if (blank_cursor_) XFreeCursor(dpy_, blank_cursor_);
  XCloseDisplay(dpy_);
  if (g_our_display == dpy_) {
    // Hand the handler back (the library may be unloaded next), unless
    // someone installed another one after ours.
    g_our_display = nullptr;
    // XSetErrorHandler answers with the handler it replaces. If that handler is not ours, another
    // one was installed later, so it is reinstated.
    XErrorHandler current = XSetErrorHandler(g_previous_handler);
    if (current != on_x_error) XSetErrorHandler(current);
  }
}

// Calling this again once connected does nothing. DISPLAY is checked first only so the error can
// name it, because XOpenDisplay(nullptr) reads the same variable.
bool X11WindowSystem::connect(std::string& error) {
  if (dpy_) return true;
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    error = "Cannot open the display: DISPLAY is not set";
    return false;
  }
  dpy_ = XOpenDisplay(nullptr);
  if (dpy_ == nullptr) {
    error = std::string("Cannot open the display '") + name + "'";
    return false;
  }
  // Xft and fontconfig keep process-wide caches that are never torn down:
  // they stay loaded when the plug-in is unloaded, so a later load finds
  // them as they were (and leak checks can still name what they hold).
  platform::library_pin("libXft.so.2");
  platform::library_pin("libfontconfig.so.1");
  // Only the first connection in the process takes over error handling. Errors on a later
  // instance's display fall through to the previous handler.
  if (g_our_display == nullptr) {
    g_our_display = dpy_;
    g_previous_handler = XSetErrorHandler(on_x_error);
  }
  screen_ = DefaultScreen(dpy_);
  root_ = RootWindow(dpy_, screen_);
  visual_ = DefaultVisual(dpy_, screen_);
  colormap_ = DefaultColormap(dpy_, screen_);
  depth_ = DefaultDepth(dpy_, screen_);
  // pixel() uses these shifts to place 8-bit channels in the visual's masks.
  red_shift_ = shift_of(visual_->red_mask);
  green_shift_ = shift_of(visual_->green_mask);
  blue_shift_ = shift_of(visual_->blue_mask);
  wm_protocols_ = XInternAtom(dpy_, "WM_PROTOCOLS", False);
  wm_delete_ = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
  // With graphics exposures off, XCopyArea from the back buffer queues no GraphicsExpose or
  // NoExpose events. CapNotLast leaves out the final point of zero-width lines.
  XGCValues v{};
  v.graphics_exposures = False;
  v.cap_style = CapNotLast;
  v.join_style = JoinRound;
  gc_ = XCreateGC(dpy_, root_, GCGraphicsExposures | GCCapStyle | GCJoinStyle, &v);
  // A 1x1 bitmap of zeros serves as both source and mask, and the all-clear mask makes the cursor
  // invisible.
  char none[1] = {0};
  Pixmap empty = XCreateBitmapFromData(dpy_, root_, none, 1, 1);
  XColor black{};
  blank_cursor_ = XCreatePixmapCursor(dpy_, empty, empty, &black, &black, 0, 0);
  XFreePixmap(dpy_, empty);
  return true;
}

// A Colour holds red in its low byte, green in the next and blue in the third. For example,
// 0x0000FF with shifts 16/8/0 gives the pixel 0xFF0000.
unsigned long X11WindowSystem::pixel(Colour c) const {
  const unsigned long r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return (r << red_shift_) | (g << green_shift_) | (b << blue_shift_);
}

bool X11WindowSystem::window_manager_running() {
  // With only_if_exists set to True, None means no client has ever interned the atom, so no
  // compliant window manager is running.
  Atom check = XInternAtom(dpy_, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(dpy_, root_, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                                        &data) == Success &&
                     type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return found;
}

// A child filling another program's window (the root window for parent 0).
// The other program owns the input: the child asks only for its exposures and
// its own going away, takes no focus and draws no cursor rules of its own.
bool X11WindowSystem::create_inside(const WindowRequest& request, std::string& error) {
  // A parent of 0 means the root window.
  const Window parent = request.parent ? static_cast<Window>(request.parent) : root_;
  Window root = 0;
  int px = 0, py = 0;
  unsigned pw = 0, ph = 0, border = 0, depth = 0;
  // A parent that does not exist raises an error during XGetGeometry's round trip, and
  // g_last_error catches it even when the call itself reports success.
  g_last_error = 0;
  if (!XGetGeometry(dpy_, parent, &root, &px, &py, &pw, &ph, &border, &depth) || g_last_error != 0) {
    error = "No window " + std::to_string(request.parent);
    return false;
  }
  width_ = static_cast<int>(pw);
  height_ = static_cast<int>(ph);
  XSetWindowAttributes a{};
  a.background_pixmap = None;
  a.bit_gravity = NorthWestGravity;
  a.event_mask = ExposureMask | StructureNotifyMask;
  // Only a window on the root gets override-redirect. A child of another program's window is never
  // framed anyway.
  a.override_redirect = parent == root_;  // over the root: no window manager frame
  win_ = XCreateWindow(dpy_, parent, 0, 0, u16(width_), u16(height_), 0, CopyFromParent, InputOutput, CopyFromParent,
                       CWBackPixmap | CWBitGravity | CWEventMask | CWOverrideRedirect, &a);
  // XCreateWindow has no reply, so XSync is what brings any error from it into g_last_error before
  // the check below.
  XSync(dpy_, False);
  if (win_ == 0 || g_last_error != 0) {
    win_ = 0;
    error = "The X server refused the window";
    return false;
  }
  set_title(request.title);
  // The child never takes the focus, because the enclosing program owns the input.
  return show(request, false);
}

bool X11WindowSystem::create_window(const WindowRequest& request, std::string& error) {
  if (!connect(error)) return false;
  if (request.placement == Placement::inside) return create_inside(request, error);
  const bool fullscreen = request.placement == Placement::fullscreen;
  // Asked before mapping: fullscreen properties are set only when a window manager is there to
  // honour them. Otherwise the window just uses the requested geometry.
  const bool managed = window_manager_running();
  width_ = request.width;
  height_ = request.height;
  XSetWindowAttributes a{};
  a.background_pixmap = None;  // the back buffer paints every exposure: no flicker
  a.bit_gravity = NorthWestGravity;
  a.event_mask = KeyPressMask | PointerMotionMask | FocusChangeMask | ExposureMask | StructureNotifyMask;
  g_last_error = 0;
  win_ = XCreateWindow(dpy_, root_, c16(request.x), c16(request.y), u16(request.width), u16(request.height), 0, CopyFromParent,
                       InputOutput, CopyFromParent, CWBackPixmap | CWBitGravity | CWEventMask, &a);
  if (win_ == 0) {
    error = "The X server refused the window";
    return false;
  }
  set_title(request.title);
  // The instance name is fixed and the class comes from the request. The casts exist only because
  // XClassHint holds non-const char pointers.
  XClassHint hint{const_cast<char*>("korva_win"), const_cast<char*>(request.class_name.c_str())};
  XSetClassHint(dpy_, win_, &hint);
  // With WM_DELETE_WINDOW registered, the window manager's close arrives as a ClientMessage, and
  // translate turns it into close_request.
  XSetWMProtocols(dpy_, win_, &wm_delete_, 1);
  XSizeHints size{};
  // User-specified position and size ask the window manager to keep the requested geometry.
  size.flags = USPosition | USSize;
  size.x = request.x, size.y = request.y, size.width = request.width, size.height = request.height;
  XSetWMNormalHints(dpy_, win_, &size);
  // _NET_WM_STATE is written before mapping, so the window manager applies fullscreen and
  // above-others as it maps the window.
  if (fullscreen && managed) {
    Atom states[2] = {XInternAtom(dpy_, "_NET_WM_STATE_FULLSCREEN", False),
                      XInternAtom(dpy_, "_NET_WM_STATE_ABOVE", False)};
    XChangeProperty(dpy_, win_, XInternAtom(dpy_, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), 2);
  }
  return show(request, fullscreen);
}

bool X11WindowSystem::show(const WindowRequest& request, bool focus) {
  make_back_buffer(width_, height_);
  // A new window shows the default cursor, so the flag is forced to match. Without this,
  // set_cursor_visible would skip the change when the recorded state already equals the request.
  cursor_visible_ = true;
  set_cursor_visible(request.cursor_visible);
  XMapRaised(dpy_, win_);
  // The window is waited for before taking focus, because input focus cannot go to a window that
  // is not yet viewable.
  wait_for_map();
  if (focus) take_focus();
  // The first exposures are the window's own showing: the back buffer (black)
  // covers them, and the window rules never count them.
  XSync(dpy_, False);
  XEvent ev;
  // Drains only the Expose events for this window. Other queued events stay for pump.
  while (XCheckTypedWindowEvent(dpy_, win_, Expose, &ev)) {
  }
  // Forces the first present even when nothing has been drawn, so the black back buffer replaces
  // whatever was on screen.
  dirty_ = true;
  present();
  XFlush(dpy_);
  return true;
}

void X11WindowSystem::wait_for_map() {
  // A window manager maps the window when it is ready: wait a little for it.
  const uint64_t give_up = platform::monotonic_ms() + 2000;
  XEvent ev;
  XFlush(dpy_);
  // XCheckTypedWindowEvent removes only the MapNotify from the queue.
  while (!XCheckTypedWindowEvent(dpy_, win_, MapNotify, &ev)) {
    if (platform::monotonic_ms() > give_up) return;
    platform::sleep_ms(2);
  }
}

// A window manager decides focus through _NET_ACTIVE_WINDOW sent to the root window. Without one,
// the focus is set directly and falls back to the parent if the window goes away.
void X11WindowSystem::take_focus() {
  if (window_manager_running()) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = win_;
    e.xclient.message_type = XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;  // from an application
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  } else {
    XSetInputFocus(dpy_, win_, RevertToParent, CurrentTime);
  }
}

void X11WindowSystem::make_back_buffer(int width, int height) {
  // A pixmap needs a size of at least 1, and coordinates stay within the signed 16-bit range.
  width = std::clamp(width, 1, 32767);
  height = std::clamp(height, 1, 32767);
  Pixmap fresh = XCreatePixmap(dpy_, win_, u16(width), u16(height), static_cast<unsigned>(depth_));
  XSetForeground(dpy_, gc_, pixel(0));
  XFillRectangle(dpy_, fresh, gc_, 0, 0, u16(width), u16(height));
  // Keeps the top-left area the old and new buffers share. For example, going from 800x600 to
  // 1024x500 copies 800x500 onto the new black buffer.
  if (back_) {
    XCopyArea(dpy_, back_, fresh, gc_, 0, 0, u16(std::min(width, back_width_)), u16(std::min(height, back_height_)),
              0, 0);
    XFreePixmap(dpy_, back_);
  }
  // The XftDraw refers to the pixmap being replaced, so it is dropped along with it.
  if (xft_) XftDrawDestroy(xft_);
  xft_ = nullptr;
  back_ = fresh;
  back_width_ = width;
  back_height_ = height;
}

void X11WindowSystem::destroy_window() {
  // Does nothing without a window. This covers a window already cleared by a DestroyNotify in
  // translate.
  if (dpy_ == nullptr || win_ == 0) return;
  if (xft_) XftDrawDestroy(xft_);
  xft_ = nullptr;
  if (back_) XFreePixmap(dpy_, back_);
  back_ = 0;
  XDestroyWindow(dpy_, win_);
  win_ = 0;
  width_ = height_ = 0;
  XFlush(dpy_);
}

void X11WindowSystem::window_size(int& width, int& height) const {
  // Reports 0x0 while there is no window.
  width = win_ ? width_ : 0;
  height = win_ ? height_ : 0;
}

void X11WindowSystem::screen_size(int& width, int& height) const {
  width = dpy_ ? DisplayWidth(dpy_, screen_) : 0;
  height = dpy_ ? DisplayHeight(dpy_, screen_) : 0;
}

void X11WindowSystem::move_window(int x, int y) {
  if (win_) XMoveWindow(dpy_, win_, c16(x), c16(y));
}

bool X11WindowSystem::reparent(long parent) {
  if (win_ == 0) return false;
  Window root = 0;
  int px = 0, py = 0;
  unsigned pw = 0, ph = 0, border = 0, depth = 0;
  // The same round-trip check as create_inside. An unknown parent returns false before anything
  // changes.
  g_last_error = 0;
  if (!XGetGeometry(dpy_, static_cast<Window>(parent), &root, &px, &py, &pw, &ph, &border, &depth) ||
      g_last_error != 0)
    return false;
  XReparentWindow(dpy_, win_, static_cast<Window>(parent), 0, 0);
  // The window is resized to fill the new parent, and the back buffer is rebuilt at that size.
  XMoveResizeWindow(dpy_, win_, 0, 0, u16(static_cast<int>(pw)), u16(static_cast<int>(ph)));
  XMapWindow(dpy_, win_);
  width_ = static_cast<int>(pw);
  height_ = static_cast<int>(ph);
  make_back_buffer(width_, height_);
  dirty_ = true;
  // XSync collects errors from the reparent, move and map, and the result reports them.
  XSync(dpy_, False);
  return g_last_error == 0;
}

void X11WindowSystem::set_title(const std::string& title) {
  if (win_ == 0) return;
  // WM_NAME is set for older window managers, and _NET_WM_NAME carries the same bytes as UTF-8.
  XStoreName(dpy_, win_, title.c_str());
  XChangeProperty(dpy_, win_, XInternAtom(dpy_, "_NET_WM_NAME", False), XInternAtom(dpy_, "UTF8_STRING", False), 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
}

void X11WindowSystem::set_cursor_visible(bool visible) {
  // Without a window the request is dropped, and cursor_visible_ is not updated.
  if (win_ == 0 || visible == cursor_visible_) return;
  cursor_visible_ = visible;
  if (visible) XUndefineCursor(dpy_, win_);
  else XDefineCursor(dpy_, win_, blank_cursor_);
}

// The one place X events become window events: keys, pointer motion with and
// without a button, focus, the window manager's close, exposure and the
// window's going away. Resizes only reshape the back buffer.
bool X11WindowSystem::translate(const XEvent& ev, WindowEvent& out) {
  if (win_ == 0 || ev.xany.window != win_) return false;
  switch (ev.type) {
    case KeyPress: {
      XKeyEvent key = ev.xkey;
      out.kind = EventKind::key_down;
      // Column 0 is the unshifted keysym, so Shift+a still arrives as 'A'.
      out.key = virtual_key(XLookupKeysym(&key, 0));
      return true;
    }
    case MotionNotify: {
      // Like the message queue the rules were written for, a run of moves
      // waiting together is one move to where the pointer ended.
      XEvent next;
      // QueuedAlready reads only events Xlib has already queued, without touching the socket. For
      // example, three queued moves with the same button state produce only the last one. A move
      // whose next event has different buttons is kept, so the move just before a press or release
      // survives.
      if (XEventsQueued(dpy_, QueuedAlready) > 0) {
        XPeekEvent(dpy_, &next);
        if (next.type == MotionNotify && next.xany.window == win_ &&
            (next.xmotion.state & (Button1Mask | Button3Mask)) == (ev.xmotion.state & (Button1Mask | Button3Mask)))
          return false;
      }
      out.kind = EventKind::mouse_move;
      out.x = static_cast<short>(ev.xmotion.x);
      out.y = static_cast<short>(ev.xmotion.y);
      out.button_held = (ev.xmotion.state & (Button1Mask | Button3Mask)) != 0;
      return true;
    }
    case FocusOut:
      // Focus changes caused by grabs and ungrabs, and focus moving into a child window, are not
      // treated as a loss.
      if (ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab || ev.xfocus.detail == NotifyInferior)
        return false;
      out.kind = EventKind::focus_lost;
      return true;
    case ClientMessage:
      // The first data word of a WM_PROTOCOLS message names the protocol.
      if (ev.xclient.message_type != wm_protocols_ || static_cast<Atom>(ev.xclient.data.l[0]) != wm_delete_)
        return false;
      out.kind = EventKind::close_request;
      return true;
    case Expose:
      dirty_ = true;
      // count is the number of Expose events still to follow. A single paint after the last one is
      // enough, because present copies the whole buffer.
      if (ev.xexpose.count != 0) return false;
      out.kind = EventKind::paint;
      return true;
    case ConfigureNotify:
      if (ev.xconfigure.width != width_ || ev.xconfigure.height != height_) {
        width_ = ev.xconfigure.width;
        height_ = ev.xconfigure.height;
        // The back buffer only grows. Going from 800x600 to 640x480 keeps the old buffer, and
        // present copies just the window's part; going on to 1024x600 grows it to 1024x600.
        if (width_ > back_width_ || height_ > back_height_) make_back_buffer(width_, height_);
        dirty_ = true;
      }
      return false;
    case DestroyNotify:
      if (ev.xdestroywindow.window != win_) return false;
      // The server has already destroyed the window, so only local resources are freed. With win_
      // cleared, destroy_window will not call XDestroyWindow on it again.
      if (xft_) XftDrawDestroy(xft_);
      xft_ = nullptr;
      if (back_) XFreePixmap(dpy_, back_);
      back_ = 0;
      win_ = 0;
      width_ = height_ = 0;
      out.kind = EventKind::destroyed;
      return true;
    default:
      return false;
  }
}

void X11WindowSystem::present() {
  // Copies only the part that both the window and the buffer cover, and only when something was
  // drawn or exposed since the last copy.
  if (!dirty_ || win_ == 0) return;
  XCopyArea(dpy_, back_, win_, gc_, 0, 0, u16(std::min(width_, back_width_)), u16(std::min(height_, back_height_)),
            0, 0);
  dirty_ = false;
}

void X11WindowSystem::pump(EventSink& sink) {
  if (dpy_ == nullptr) return;
  // The copy rides on the flush XPending makes: one write per frame.
  present();
  // XPending flushes the output buffer, and that flush carries the copy queued above.
  while (XPending(dpy_) > 0) {
    XEvent ev;
    XNextEvent(dpy_, &ev);
    WindowEvent e;
    if (translate(ev, e)) sink.on_event(e);
  }
  if (dirty_ && win_ != 0) {  // exposed while pumping
    present();
    XFlush(dpy_);
  }
}

void X11WindowSystem::use_pen(const Pen& pen) {
  // Styles are for thin pens only, as with the Windows pens; gaps stay
  // unpainted (the transparent background the commands set).
  const bool thin = pen.width <= 1;
  // Wider pens are always drawn solid with round caps. Thin pens use line width 0 and keep their
  // style.
  const PenStyle style = thin ? pen.style : PenStyle::solid;
  XGCValues v{};
  v.foreground = pixel(pen.colour);
  v.line_width = thin ? 0 : u16(pen.width);
  v.cap_style = thin ? CapNotLast : CapRound;
  v.line_style = style == PenStyle::solid ? LineSolid : LineOnOffDash;
  XChangeGC(dpy_, gc_, GCForeground | GCLineWidth | GCCapStyle | GCLineStyle, &v);
  // gc_style_ remembers the dash list last set, so XSetDashes runs only when the style changes.
  // Solid pens leave the dash list alone, because LineSolid ignores it.
  if (style != PenStyle::solid && style != gc_style_) {
    // Pixel lengths alternating painted and unpainted: 18 on, 6 off; 3 on, 3 off; and 9, 6, 3, 6
    // for dash-dot.
    static const char kDash[] = {18, 6}, kDot[] = {3, 3}, kDashDot[] = {9, 6, 3, 6};
    if (style == PenStyle::dash) XSetDashes(dpy_, gc_, 0, kDash, 2);
    else if (style == PenStyle::dot) XSetDashes(dpy_, gc_, 0, kDot, 2);
    else XSetDashes(dpy_, gc_, 0, kDashDot, 4);
    gc_style_ = style;
  }
}

void X11WindowSystem::use_fill(Colour c) {
  XSetForeground(dpy_, gc_, pixel(c));
}

void X11WindowSystem::draw_line(int x1, int y1, int x2, int y2, const Pen& pen) {
  if (win_ == 0) return;
  use_pen(pen);
  XDrawLine(dpy_, back_, gc_, c16(x1), c16(y1), c16(x2), c16(y2));
  dirty_ = true;
}

void X11WindowSystem::draw_ellipse(const Rect& r, const Pen& pen, const Colour* fill) {
  if (win_ == 0) return;
  // right and bottom are exclusive, so a rectangle from 10 to 20 is 10 pixels wide. Empty or
  // inverted boxes draw nothing.
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  if (fill) {
    use_fill(*fill);
    // Arc angles are in 64ths of a degree, so 360*64 is a full ellipse.
    XFillArc(dpy_, back_, gc_, c16(r.left), c16(r.top), u16(w), u16(h), 0, 360 * 64);
  }
  // The outline runs through the outer pixels: its box is one smaller.
  use_pen(pen);
  XDrawArc(dpy_, back_, gc_, c16(r.left), c16(r.top), u16(w - 1), u16(h - 1), 0, 360 * 64);
  dirty_ = true;
}

void X11WindowSystem::draw_round_rect(const Rect& r, int corner, const Pen& pen, Colour fill) {
  if (win_ == 0) return;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  // corner is the width and height of each corner ellipse, limited to the box size.
  const int cw = std::min(corner, w), ch = std::min(corner, h);
  const short l = c16(r.left), t = c16(r.top);
  use_fill(fill);
  // Corners under 2 pixels give a plain rectangle.
  if (cw < 2 || ch < 2) {
    XFillRectangle(dpy_, back_, gc_, l, t, u16(w), u16(h));
  } else {
    // The fill is two overlapping bands plus four quarter ellipses. For example, for a 100x50 box
    // with corner 20, the bands cover x 10..90 at full height and y 10..40 at full width, and the
    // arcs are 20x20 at each corner.
    XFillRectangle(dpy_, back_, gc_, c16(r.left + cw / 2), t, u16(w - cw), u16(h));
    XFillRectangle(dpy_, back_, gc_, l, c16(r.top + ch / 2), u16(w), u16(h - ch));
    // Quarters run 90..180 degrees at top-left, 0..90 at top-right, 180..270 at bottom-left and
    // 270..360 at bottom-right.
    XFillArc(dpy_, back_, gc_, l, t, u16(cw), u16(ch), 90 * 64, 90 * 64);
    XFillArc(dpy_, back_, gc_, c16(r.right - cw), t, u16(cw), u16(ch), 0, 90 * 64);
    XFillArc(dpy_, back_, gc_, l, c16(r.bottom - ch), u16(cw), u16(ch), 180 * 64, 90 * 64);
    XFillArc(dpy_, back_, gc_, c16(r.right - cw), c16(r.bottom - ch), u16(cw), u16(ch), 270 * 64, 90 * 64);
  }
  // The outline through the outer pixels, the right and bottom edges excluded.
  use_pen(pen);
  // Keeps use_pen's colour and dash list but switches to butt caps, so the straight edges add no
  // pixels past their ends where they meet the arcs.
  XSetLineAttributes(dpy_, gc_, pen.width <= 1 ? 0 : u16(pen.width),
                     pen.width <= 1 && pen.style != PenStyle::solid ? LineOnOffDash : LineSolid, CapButt, JoinRound);
  // R and B are the last pixel column and row inside the box. For example, a box from 0 to 100 has
  // R equal to 99.
  const int R = r.right - 1, B = r.bottom - 1;
  if (cw < 2 || ch < 2) {
    XDrawRectangle(dpy_, back_, gc_, l, t, u16(w - 1), u16(h - 1));
  } else {
    XDrawArc(dpy_, back_, gc_, l, t, u16(cw - 1), u16(ch - 1), 90 * 64, 90 * 64);
    // The right corner arcs start at R-cw+1, so their cw-1 wide box ends exactly on column R. The
    // same holds for the bottom arcs and row B.
    XDrawArc(dpy_, back_, gc_, c16(R - cw + 1), t, u16(cw - 1), u16(ch - 1), 0, 90 * 64);
    XDrawArc(dpy_, back_, gc_, l, c16(B - ch + 1), u16(cw - 1), u16(ch - 1), 180 * 64, 90 * 64);
    XDrawArc(dpy_, back_, gc_, c16(R - cw + 1), c16(B - ch + 1), u16(cw - 1), u16(ch - 1), 270 * 64, 90 * 64);
    // Each edge runs between the midpoints of its two corner arcs.
    XDrawLine(dpy_, back_, gc_, c16(r.left + cw / 2), t, c16(R - cw / 2), t);
    XDrawLine(dpy_, back_, gc_, c16(r.left + cw / 2), c16(B), c16(R - cw / 2), c16(B));
    XDrawLine(dpy_, back_, gc_, l, c16(r.top + ch / 2), l, c16(B - ch / 2));
    XDrawLine(dpy_, back_, gc_, c16(R), c16(r.top + ch / 2), c16(R), c16(B - ch / 2));
  }
  dirty_ = true;
}

void X11WindowSystem::fill_rect(const Rect& r, Colour colour) {
  // Empty or inverted rectangles are skipped.
  if (win_ == 0 || r.right <= r.left || r.bottom <= r.top) return;
  use_fill(colour);
  XFillRectangle(dpy_, back_, gc_, c16(r.left), c16(r.top), u16(r.right - r.left), u16(r.bottom - r.top));
  dirty_ = true;
}

void X11WindowSystem::set_pixel(int x, int y, Colour colour) {
  if (win_ == 0) return;
  // Sets only the foreground colour, so the pen's line settings stay in the GC.
  XSetForeground(dpy_, gc_, pixel(colour));
  XDrawPoint(dpy_, back_, gc_, c16(x), c16(y));
  dirty_ = true;
}

}  // namespace korva_win
