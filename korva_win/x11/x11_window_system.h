// The window system on X11: one window, a server-side pixmap as its back
// buffer, Xlib for the shapes and Xft for text. Everything the window rules
// see of X is decided here: which X events become which window events, how
// the Windows drawing semantics map onto Xlib's.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xft/Xft.h>

#include <map>
#include <string>

#include "korva_win/window_system.h"

namespace korva_win {

class X11WindowSystem final : public WindowSystem {
 public:
  X11WindowSystem() = default;
  ~X11WindowSystem() override;
  X11WindowSystem(const X11WindowSystem&) = delete;
  X11WindowSystem& operator=(const X11WindowSystem&) = delete;

  bool connect(std::string& error) override;
  bool create_window(const WindowRequest& request, std::string& error) override;
  void destroy_window() override;
  bool has_window() const override { return win_ != 0; }
  long window_id() const override { return static_cast<long>(win_); }
  void window_size(int& width, int& height) const override;
  void screen_size(int& width, int& height) const override;
  void move_window(int x, int y) override;
  bool reparent(long parent) override;
  void set_title(const std::string& title) override;
  void set_cursor_visible(bool visible) override;
  void pump(EventSink& sink) override;
  void draw_line(int x1, int y1, int x2, int y2, const Pen& pen) override;
  void draw_ellipse(const Rect& r, const Pen& pen, const Colour* fill) override;
  void draw_round_rect(const Rect& r, int corner, const Pen& pen, Colour fill) override;
  void fill_rect(const Rect& r, Colour colour) override;
  void set_pixel(int x, int y, Colour colour) override;
  bool draw_text(int x, int y, const std::u32string& text, const TextStyle& style) override;

 private:
  struct Face {
    XftFont* font = nullptr;     // drawn with (rotated when asked)
    XftFont* upright = nullptr;  // measured with
    int ascent = 0, height = 0;  // of the upright font, or of the cell
  };

  unsigned long pixel(Colour c) const;
  void use_pen(const Pen& pen);
  void use_fill(Colour c);
  bool translate(const XEvent& ev, WindowEvent& out);
  void present();
  void make_back_buffer(int width, int height);
  bool create_inside(const WindowRequest& request, std::string& error);
  // Gives a new window its back buffer and cursor, maps it (with the focus
  // when asked) and shows the back buffer.
  bool show(const WindowRequest& request, bool focus);
  void wait_for_map();
  void take_focus();
  bool window_manager_running();
  const Face* face(const TextStyle& style);
  void fill_text_box(int x, int y, double u0, double v0, double u1, double v1, double angle, Colour c);
  void release_fonts();

  Display* dpy_ = nullptr;
  int screen_ = 0;
  Window root_ = 0;
  Visual* visual_ = nullptr;
  Colormap colormap_ = 0;
  int depth_ = 0;
  int red_shift_ = 16, green_shift_ = 8, blue_shift_ = 0;  // of the TrueColor visual
  Atom wm_protocols_ = 0, wm_delete_ = 0;

  Window win_ = 0;
  Pixmap back_ = 0;
  int back_width_ = 0, back_height_ = 0;
  GC gc_ = nullptr;
  XftDraw* xft_ = nullptr;
  Cursor blank_cursor_ = 0;
  bool cursor_visible_ = true;
  int width_ = 0, height_ = 0;
  bool dirty_ = false;  // drawn since the last copy to the window
  PenStyle gc_style_ = PenStyle::solid;
  std::map<std::string, Face> faces_;
};

}  // namespace korva_win
