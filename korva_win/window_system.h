// The window system under the `win` command: one window, its back buffer, the
// drawing calls with the semantics of the Windows graphics calls the commands
// were written against, and the events the window receives, already turned
// into the handful the window rules care about.
//
// Two implementations: X11 (korva_win/x11/, the only code that includes an X
// header) and a recording one for the tests (recording_window_system.h). The
// module's X11 file installs its factory when the library is loaded; the
// tests install the recording one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace korva_win {

// A colour as the commands keep it: 0x00BBGGRR.
using Colour = uint32_t;

// Pen styles, numbered as the script-level options name them.
enum class PenStyle { solid = 0, dash = 1, dot = 2, dashdot = 3 };

struct Pen {
  PenStyle style = PenStyle::solid;
  int width = 0;  // 0 and 1 both draw one pixel wide
  Colour colour = 0;
};

// A rectangle whose right and bottom edges are outside it.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// How the window is placed.
enum class Placement {
  windowed,    // a normal top-level window at x, y
  fullscreen,  // covers the whole screen and takes the keyboard
  inside,      // fills a window of another program (a screensaver daemon's), which owns the input
};

struct WindowRequest {
  Placement placement = Placement::windowed;
  int x = 0, y = 0, width = 800, height = 600;
  std::string title;       // "Korva Window"
  std::string class_name;  // the window's class
  bool cursor_visible = true;
  long parent = 0;  // Placement::inside: the window to fill; 0 is the root window
};

// What happened to the window, in the terms the window rules use.
enum class EventKind {
  key_down,       // key: a virtual-key code (0x1B Escape, 0x20 Space, others as they come)
  mouse_move,     // x, y in window coordinates; button_held: left or right button down
  focus_lost,
  close_request,  // the window manager's close
  paint,          // one per exposure of the window
  destroyed,      // the window went away without the rules asking (its parent closed)
};

struct WindowEvent {
  EventKind kind = EventKind::paint;
  int x = 0, y = 0;
  bool button_held = false;
  int key = 0;
};

inline constexpr int kKeyEscape = 0x1B;
inline constexpr int kKeySpace = 0x20;

// Receives the events a pump delivers, one at a time.
class EventSink {
 public:
  virtual void on_event(const WindowEvent& e) = 0;

 protected:
  ~EventSink() = default;
};

// Text as the text commands draw it.
struct TextStyle {
  std::string face;   // empty: the stock fixed font
  int size = 20;      // the font size selector of the commands
  int cell_width = 0, cell_height = 0;  // the grid cell the stock font fills (0: its own)
  bool bold = false, italic = false, underline = false;
  int rotation = 0;   // degrees, counter-clockwise
  Colour foreground = 0xA9A9A9;
  Colour background = 0;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Opens the connection to the display (create_window does it too); on
  // failure answers false with a message for the script.
  virtual bool connect(std::string& error) = 0;
  // Opens the window; on failure answers false with a message for the script.
  virtual bool create_window(const WindowRequest& request, std::string& error) = 0;
  // Destroys the window (not the connection); drawing does nothing afterwards.
  virtual void destroy_window() = 0;
  virtual bool has_window() const = 0;
  // The window's id, as scripts see it.
  virtual long window_id() const = 0;
  // The window's size, zeros without a window.
  virtual void window_size(int& width, int& height) const = 0;
  virtual void screen_size(int& width, int& height) const = 0;
  virtual void move_window(int x, int y) = 0;
  // Makes the window a child of `parent` filling its area; false when there
  // is no such window.
  virtual bool reparent(long parent) = 0;
  virtual void set_title(const std::string& title) = 0;
  virtual void set_cursor_visible(bool visible) = 0;

  // Shows what was drawn since the last call, then delivers every waiting
  // event to `sink`, in order. Never blocks.
  virtual void pump(EventSink& sink) = 0;

  // Drawing, into the back buffer. Lines leave out their end point; shapes
  // cover their rectangle without its right and bottom edges.
  virtual void draw_line(int x1, int y1, int x2, int y2, const Pen& pen) = 0;
  // fill: null for an outline only.
  virtual void draw_ellipse(const Rect& r, const Pen& pen, const Colour* fill) = 0;
  virtual void draw_round_rect(const Rect& r, int corner, const Pen& pen, Colour fill) = 0;
  virtual void fill_rect(const Rect& r, Colour colour) = 0;
  virtual void set_pixel(int x, int y, Colour colour) = 0;
  // Text with its top-left corner at x, y on an opaque background; code points.
  // False when the text could not be drawn (no such font).
  virtual bool draw_text(int x, int y, const std::u32string& text, const TextStyle& style) = 0;
};

using WindowSystemFactory = std::unique_ptr<WindowSystem> (*)();

// The factory `win create` uses; null until an implementation installs one.
void set_window_system_factory(WindowSystemFactory factory);
WindowSystemFactory window_system_factory();

}  // namespace korva_win
