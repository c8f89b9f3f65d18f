/*
 * Records each window and drawing call of a displayless window system as one formatted line in
 * `calls`, for tests to compare. make() keeps a pointer to the object it creates in `last`, while
 * the returned unique_ptr owns it. create_window sets the id and size that has_window, window_size
 * and pump depend on. Every drawing call marks the buffer dirty, and the next pump counts one
 * present and then hands the queued events to the sink until the window is gone. Tests therefore
 * queue events with push before the pump that should deliver them.
 */
#include "korva_win/recording_window_system.h"

#include <cstdarg>
#include <cstdio>

namespace korva_win {

namespace {

// Any value outside the four styles is shown as "?".
const char* style_name(PenStyle s) {
  switch (s) {
    case PenStyle::solid: return "solid";
    case PenStyle::dash: return "dash";
    case PenStyle::dot: return "dot";
    case PenStyle::dashdot: return "dashdot";
  }
  return "?";
}

}  // namespace

RecordingWindowSystem* RecordingWindowSystem::last = nullptr;

std::unique_ptr<WindowSystem> RecordingWindowSystem::make() {
  auto ws = std::make_unique<RecordingWindowSystem>();
  last = ws.get();
  return ws;
}

// vsnprintf cuts lines longer than 511 characters to fit the buffer.
void RecordingWindowSystem::record(const char* fmt, ...) {
  char line[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  calls.emplace_back(line);
}

// fail_create makes connect, and through it create_window, fail with the display message.
bool RecordingWindowSystem::connect(std::string& error) {
  if (fail_create) error = "Cannot open display ':99'";
  return !fail_create;
}

bool RecordingWindowSystem::create_window(const WindowRequest& s, std::string& error) {
  if (!connect(error)) return false;
  request = s;
  cursor_visible = s.cursor_visible;
  if (s.placement == Placement::inside) {
    // The foreign windows the tests know: 77 (320 by 240) and the root (0).
    if (s.parent != 77 && s.parent != 0) {
      // Example: parent 5 fails with "No window 5" and leaves the window as it was.
      error = "No window " + std::to_string(s.parent);
      return false;
    }
    id_ = next_id;
    // The root takes the screen size, so with the defaults 1024 by 768.
    width_ = s.parent == 0 ? screen_width : 320;
    height_ = s.parent == 0 ? screen_height : 240;
    record("create inside %ld %dx%d", s.parent, width_, height_);
    return true;
  }
  id_ = next_id;
  width_ = s.width;
  height_ = s.height;
  record("create %s %d,%d %dx%d", s.placement == Placement::fullscreen ? "fullscreen" : "windowed", s.x, s.y,
         s.width, s.height);
  return true;
}

void RecordingWindowSystem::destroy_window() {
  // Only a live window records "destroy"; a second call just zeroes the fields again.
  if (id_ != 0) record("destroy");
  id_ = 0;
  width_ = height_ = 0;
}

void RecordingWindowSystem::window_size(int& width, int& height) const {
  width = width_;
  height = height_;
}

void RecordingWindowSystem::screen_size(int& width, int& height) const {
  width = screen_width;
  height = screen_height;
}

void RecordingWindowSystem::move_window(int x, int y) { record("move %d,%d", x, y); }

bool RecordingWindowSystem::reparent(long parent) {
  if (parent != 77) return false;  // the one foreign window the tests know: 77, 320 by 240
  width_ = 320;
  height_ = 240;
  record("reparent %ld", parent);
  return true;
}

void RecordingWindowSystem::set_title(const std::string& title) { record("title %s", title.c_str()); }

void RecordingWindowSystem::set_cursor_visible(bool visible) { cursor_visible = visible; }

void RecordingWindowSystem::pump(EventSink& sink) {
  // Counted before the events: a pump after any drawing counts one present even if its events then
  // destroy the window.
  if (dirty_ && id_ != 0) ++presents;
  dirty_ = false;
  while (!events.empty() && id_ != 0) {
    WindowEvent e = events.front();
    events.pop_front();
    // Cleared before the sink sees the event, and the loop then stops, so any later events stay
    // queued.
    if (e.kind == EventKind::destroyed) id_ = 0;  // as when a parent takes its children along
    sink.on_event(e);
  }
}

void RecordingWindowSystem::draw_line(int x1, int y1, int x2, int y2, const Pen& pen) {
  dirty_ = true;
  record("line %d,%d-%d,%d %s/%d/0x%06x", x1, y1, x2, y2, style_name(pen.style), pen.width, pen.colour);
}

void RecordingWindowSystem::draw_ellipse(const Rect& r, const Pen& pen, const Colour* fill) {
  dirty_ = true;
  char f[16] = "hollow";
  // A null fill is recorded as "hollow".
  if (fill) std::snprintf(f, sizeof f, "0x%06x", *fill);
  record("ellipse %d,%d-%d,%d %s/%d/0x%06x fill %s", r.left, r.top, r.right, r.bottom, style_name(pen.style),
         pen.width, pen.colour, f);
}

void RecordingWindowSystem::draw_round_rect(const Rect& r, int corner, const Pen& pen, Colour fill) {
  dirty_ = true;
  record("roundrect %d,%d-%d,%d r%d %s/%d/0x%06x fill 0x%06x", r.left, r.top, r.right, r.bottom, corner,
         style_name(pen.style), pen.width, pen.colour, fill);
}

void RecordingWindowSystem::fill_rect(const Rect& r, Colour colour) {
  dirty_ = true;
  record("fill %d,%d-%d,%d 0x%06x", r.left, r.top, r.right, r.bottom, colour);
}

void RecordingWindowSystem::set_pixel(int x, int y, Colour colour) {
  dirty_ = true;
  record("pixel %d,%d 0x%06x", x, y, colour);
}

bool RecordingWindowSystem::draw_text(int x, int y, const std::u32string& text, const TextStyle& s) {
  dirty_ = true;
  std::string shown;
  for (char32_t c : text) {
    // ASCII passes through; other characters become their hex code point, e.g. U+00E9 as "<00E9>".
    if (c < 0x80) {
      shown += static_cast<char>(c);
    } else {
      char u[12];
      std::snprintf(u, sizeof u, "<%04X>", static_cast<unsigned>(c));
      shown += u;
    }
  }
  record("text %d,%d \"%s\" face=%s size=%d cell=%dx%d%s%s%s rot=%d 0x%06x on 0x%06x", x, y, shown.c_str(),
         s.face.empty() ? "-" : s.face.c_str(), s.size, s.cell_width, s.cell_height, s.bold ? " bold" : "",
         s.italic ? " italic" : "", s.underline ? " underline" : "", s.rotation, s.foreground, s.background);
  return true;
}

}  // namespace korva_win
