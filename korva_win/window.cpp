#include "korva_win/window.h"

#include <cstdlib>
#include <exception>

#include "korva_win/plugin_state.h"
#include "platform/console.h"

namespace korva_win {

namespace {

// The window rules close the window: the script learns of it from the next
// `win active`; the handle and the window count stay until `win close`.
void close_window() {
  WindowState& w = window_state();
  w.active = false;
  if (w.ws) w.ws->destroy_window();
}

void on_mouse_move(const WindowEvent& e) {
  WindowState& w = window_state();
  if (e.button_held) {
    if (w.button_move_quits) {
      w.active = false;
      show_cursor(true);
      close_window();
    }
    return;
  }
  const bool first = w.last_mouse_x == 0 && w.last_mouse_y == 0;
  if (first || (std::abs(e.x - w.last_mouse_x) < 20 && std::abs(e.y - w.last_mouse_y) < 20)) {
    w.last_mouse_x = e.x;
    w.last_mouse_y = e.y;
    return;
  }
  // A jump of 20 pixels or more along either axis.
  show_cursor(true);
  if (w.move_quits) close_window();
}

void dispatch(const WindowEvent& e) {
  WindowState& w = window_state();
  switch (e.kind) {
    case EventKind::key_down:
      if (e.key == kKeyEscape || e.key == kKeySpace) {
        show_cursor(true);
        close_window();
      }
      return;
    case EventKind::mouse_move:
      on_mouse_move(e);
      return;
    case EventKind::focus_lost:
      if (w.close_on_lost_focus) {
        if (!w.preview_mode) close_window();
        show_cursor(true);
      }
      return;
    case EventKind::paint:
      ++w.paint_count;
      return;
    case EventKind::close_request:
      show_cursor(true);
      close_window();
      return;
    case EventKind::destroyed:
      // The window went with its parent: nothing is left to animate.
      w.active = false;
      return;
  }
}

class RulesSink final : public EventSink {
 public:
  void on_event(const WindowEvent& e) override { window_procedure(e); }
};

}  // namespace

WindowState& window_state() {
  static WindowState s;
  return s;
}

void show_cursor(bool show) {
  WindowState& w = window_state();
  w.cursor_counter += show ? 1 : -1;
  if (w.ws && w.ws->has_window()) w.ws->set_cursor_visible(w.cursor_counter >= 0);
}

void window_procedure(const WindowEvent& e) {
  window_state().last_event_was_close = e.kind == EventKind::close_request;
  // Nothing may escape into the pump: a fault is reported and the event dropped.
  try {
    dispatch(e);
  } catch (const std::exception&) {
    platform::console_printf(platform::Stream::err, "korva_win: Exception near line %li\n",
                             state().progress_marker);
  }
}

void pump_messages() {
  WindowState& w = window_state();
  if (!w.ws) return;
  RulesSink sink;
  w.ws->pump(sink);
}

WindowSystem* live_window() {
  WindowState& w = window_state();
  return (w.ws && w.ws->has_window()) ? w.ws.get() : nullptr;
}

}  // namespace korva_win
