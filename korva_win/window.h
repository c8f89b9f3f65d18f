// The plug-in window's state and the rules that end the screensaver: the
// window procedure run for every event a pump delivers, the cursor's display
// counter and the pumps the commands use.
#pragma once

#include <memory>
#include <string>

#include "korva_win/window_system.h"

namespace korva_win {

struct WindowState {
  long hwnd = 0;                     // the window's id; kept after the user closed it
  bool active = false;               // from a successful create until the window is told to close
  std::string class_name = "WindowsScreenSaverClass";  // "Korva" for good after a full-screen create
  int x = 0, y = 0;                  // window position
  int width = 800, height = 600;     // window size asked for
  bool windowed = true;              // false after a full-screen create
  int font_size = 20;                // 12, 20 or 88 from create, or win font -size
  int columns = 0, rows = 0;         // text grid size
  int paint_count = 0;               // paint events since the last reset
  int last_mouse_x = 0, last_mouse_y = 0;  // last recorded mouse position
  bool move_quits = false;           // -movequit
  bool close_on_lost_focus = false;  // -closeonlostfocus
  bool preview_mode = false;         // after win preview
  bool button_move_quits = true;     // cleared by win preview
  long win_call_count = 0;           // win commands so far
  int cursor_counter = 0;            // the cursor shows while this is 0 or more

  // Drawing and text.
  int text_x = 0, text_y = 0;        // text and line-drawing position
  bool grid_mode = true;             // puts positions are text cells
  Colour text_colour = 0xA9A9A9;
  Colour text_background = 0x000000;
  std::string font_name;             // empty: none set
  bool bold = false, italic = false, underline = false;

  // The window system that holds the window; made by win create, released by win close.
  std::unique_ptr<WindowSystem> ws;
  // The last event the pump delivered was the window manager's close.
  bool last_event_was_close = false;
};

// The one window state of this loaded library.
WindowState& window_state();

// The cursor's display counter: show adds one, hide takes one away.
void show_cursor(bool show);

// The window rules, run for each event of a pump.
void window_procedure(const WindowEvent& e);

// Shows what was drawn and runs the window rules on every waiting event.
void pump_messages();

// The window system holding a live window, or null.
WindowSystem* live_window();

}  // namespace korva_win
