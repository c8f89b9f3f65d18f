// The subcommands of `win` that make, place, pump and query the window.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "korva_win/geometry.h"
#include "korva_win/plugin_state.h"
#include "korva_win/pump.h"
#include "korva_win/win_command.h"
#include "korva_win/window.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/stop_signals.h"

namespace korva_win {

namespace {

using platform::Stream;

// These options last for one call only, and parent matters only when inside is set.
struct CreateOptions {
  bool fullscreen = false, small_font = false, large_font = false, center = false;
  bool inside = false;  // -into: fill another program's window
  long parent = 0;
};

// Declared ahead because scan_create_options needs it for -into.
long parse_window_id(const char* word);

// Options from the second argument on; unknown words are skipped, and the
// flags set here stay set for later creates.
CreateOptions scan_create_options(const WinCall& c, WindowState& w) {
  CreateOptions o;
  for (int k = 2; k < c.argc; ++k) {
    const char* a = c.argv[k];
    if (std::strcmp(a, "-fullscreen") == 0) o.fullscreen = true;
    else if (std::strcmp(a, "-smallfont") == 0) o.small_font = true;
    else if (std::strcmp(a, "-largefont") == 0) o.large_font = true;
    else if (std::strcmp(a, "-movequit") == 0) w.move_quits = true;
    else if (std::strcmp(a, "-closeonlostfocus") == 0) w.close_on_lost_focus = true;
    else if (std::strcmp(a, "-center") == 0) o.center = true;
    else if (std::strcmp(a, "-into") == 0 && c.has(k + 1)) o.inside = true, o.parent = parse_window_id(c.argv[++k]);
    else if (std::strcmp(a, "-x") == 0 && c.has(k + 1)) w.x = arg_at_least(c.argv[++k], 0);
    else if (std::strcmp(a, "-y") == 0 && c.has(k + 1)) w.y = arg_at_least(c.argv[++k], 0);
    else if (std::strcmp(a, "-w") == 0 && c.has(k + 1)) w.width = arg_at_least(c.argv[++k], 1);
    else if (std::strcmp(a, "-h") == 0 && c.has(k + 1)) w.height = arg_at_least(c.argv[++k], 1);
  }
  return o;
}

// Drops the half-made window system so that a retry starts fresh. window_count is still 0, so
// another create is allowed. It prints the reason and a general failure line, answers 0 and
// returns 1.
int create_failed(const WinCall& c, const std::string& why) {
  WindowState& w = window_state();
  w.ws.reset();
  platform::console_printf(Stream::out, "%s %s: %s\r\n", c.argv[0], c.argv[1], why.c_str());
  platform::console_printf(Stream::out, "%s %s: Failed to create a window\r\n", c.argv[0], c.argv[1]);
  c.result("0");
  return 1;
}

// A window id as decimal or 0x hexadecimal ("root" and 0: the root window).
long parse_window_id(const char* word) {
  // 0x1A00003 is read as hexadecimal and 1234 as decimal. A word with no leading digits, such as
  // root, gives 0 because strtol returns 0 when it reads no digits.
  if (word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) return std::strtol(word + 2, nullptr, 16);
  return std::strtol(word, nullptr, 10);
}

}  // namespace

int win_create(const WinCall& c) {
  WindowState& w = window_state();
  // Only one window is allowed. window_count becomes 1 on success and goes back to 0 only through
  // win close.
  if (state().window_count != 0) {
    c.result("");
    platform::console_printf(Stream::out, "%s %s: A window is already open\r\n", c.argv[0], c.argv[1]);
    return 1;
  }
  mark(1100);
  const CreateOptions o = scan_create_options(c, w);
  WindowSystemFactory factory = window_system_factory();
  if (factory == nullptr) return create_failed(c, "No window system");
  w.ws = factory();
  std::string error;
  WindowRequest request;
  // Full screen needs the screen size before create_window, so the connection is opened here. The
  // position, size and class name it sets override -x, -y, -w and -h and stay for later creates.
  if (o.fullscreen) {
    int sw = 0, sh = 0;
    if (!w.ws->connect(error)) return create_failed(c, error);
    w.ws->screen_size(sw, sh);
    w.x = 0, w.y = 0, w.width = sw, w.height = sh;
    w.class_name = "Korva";
  }
  w.windowed = !o.fullscreen && !o.inside;
  // -smallfont wins when both font options are given. With neither, the earlier font size is kept.
  if (o.small_font) w.font_size = 12;
  else if (o.large_font) w.font_size = 88;

  mark(1101);
  request.placement = o.inside ? Placement::inside : o.fullscreen ? Placement::fullscreen : Placement::windowed;
  request.parent = o.parent;
  request.x = w.x, request.y = w.y, request.width = w.width, request.height = w.height;
  request.title = "Korva Window";
  request.class_name = w.class_name;
  // The counter carries over from earlier hides, so a window created after win cursor hide starts
  // with its cursor hidden.
  request.cursor_visible = w.cursor_counter >= 0;
  if (!w.ws->create_window(request, error)) return create_failed(c, error);

  mark(1102);
  w.hwnd = w.ws->window_id();
  w.last_mouse_x = w.last_mouse_y = 0;
  int cw = 0, ch = 0;
  w.ws->window_size(cw, ch);
  // The grid follows the window's actual size, which can differ from the request, for example with
  // full screen or -into.
  grid_size(w.font_size, cw, ch, w.columns, w.rows);
  if (o.center) {
    int sw = 0, sh = 0;
    w.ws->screen_size(sw, sh);
    // cw and ch still hold the window size here. An 800 by 600 window on a 1920 by 1080 screen
    // therefore moves to 560, 240.
    w.ws->move_window(sw / 2 - cw / 2, sh / 2 - ch / 2);
  }
  if (o.inside) {
    // The daemon that owns the window ends us with a signal: from now on the
    // first one makes `win active` answer 0, so the script leaves its own way.
    platform::stop_signals_watch();
  }
  // Paints counted before this create are dropped. active becomes true only here, after every step
  // that can fail.
  w.paint_count = 0;
  w.active = true;
  state().window_count = 1;
  c.result_number(w.hwnd);
  return 0;
}

int win_close(const WinCall&) {
  WindowState& w = window_state();
  mark(1110);
  // Works with or without a window and resets the state so that win create can run again.
  // show_cursor(true) adds one to the counter rather than forcing the cursor to show.
  if (w.ws) w.ws->destroy_window();
  w.ws.reset();
  w.hwnd = 0;
  show_cursor(true);
  w.active = false;
  state().window_count = 0;
  return 0;
}

int win_active(const WinCall& c) {
  WindowState& w = window_state();
  // The answer reflects the state before this call's pump, so an Escape delivered by the pump
  // below shows up on the next call.
  if (platform::stop_signal_arrived()) w.active = false;
  c.result(w.active ? "1" : "0");
  mark(1120);
  pump_messages();
  return 0;
}

int win_preview(const WinCall& c) {
  if (!c.has(2)) {
    c.result("korva_win: Unknown error");
    return 1;
  }
  WindowState& w = window_state();
  w.preview_mode = true;
  // Preview turns off both mouse-movement rules, and the focus rule then leaves the window open.
  w.button_move_quits = false;
  w.move_quits = false;
  const long parent = parse_window_id(c.argv[2]);
  mark(1130);
  // A parent of 0, or a word that does not parse, only switches the modes. Reparenting happens
  // only with a live window, and a failure returns 1.
  if (parent != 0) {
    if (WindowSystem* ws = live_window()) {
      if (!ws->reparent(parent)) {
        platform::console_printf(Stream::out, "%s %s: No window %s\r\n", c.argv[0], c.argv[1], c.argv[2]);
        c.result("");
        return 1;
      }
      ws->set_title("Preview");
    }
  }
  c.result("");
  return 0;
}

int win_cursor(const WinCall& c) {
  if (c.has(2) && std::strcmp(c.argv[2], "show") == 0) {
    show_cursor(true);
    return 0;
  }
  if (c.has(2) && std::strcmp(c.argv[2], "hide") == 0) {
    show_cursor(false);
    show_cursor(false);
    return 0;
  }
  print_unknown_subcommand(c);
  return 1;
}

// Argument words set the number of paint events needed. -poll answers 1 at once when any paint is
// pending and does not reset the count. With 3 paints counted, win paint 2 answers 1 and resets to
// 0, while win paint 5 answers 0 and keeps 3.
int win_paint(const WinCall& c) {
  WindowState& w = window_state();
  int threshold = 1;
  for (int k = 2; k < c.argc; ++k) {
    if (std::strcmp(c.argv[k], "-poll") == 0) {
      if (w.paint_count > 0) {
        c.result("1");
        return 0;
      }
      continue;
    }
    threshold = arg_at_least(c.argv[k], 1);
  }
  if (w.paint_count >= threshold) {
    w.paint_count = 0;
    c.result("1");
  } else {
    c.result("0");
  }
  return 0;
}

int win_width(const WinCall& c) {
  int width = 0, height = 0;
  // Without a live window, the width and height stay 0.
  if (WindowSystem* ws = live_window()) ws->window_size(width, height);
  c.result_number(width);
  return 0;
}

int win_height(const WinCall& c) {
  int width = 0, height = 0;
  if (WindowSystem* ws = live_window()) ws->window_size(width, height);
  c.result_number(height);
  return 0;
}

int win_snooze(const WinCall& c) {
  WindowState& w = window_state();
  // A missing argument means 1000 ms, and negative values count as 0.
  const long ms = c.has(2) ? std::max(arg_int(c.argv[2]), 0) : 1000;
  const uint64_t start = platform::monotonic_ms();
  mark(1140);
  // Waits of 0 to 100 ms always sleep 100 ms and answer 0 without checking for keys.
  if (ms <= 100) {
    pumping_sleep(100);
    c.result("0");
    return 0;
  }
  int last_key = -1;
  // For 250 ms there are 2 rounds. The first round polls the console key, then sleeps in 100 ms
  // steps and answers 0 once 250 ms have passed, after about 300 ms. Escape or Space on the
  // console, or active turning false, answers 1.
  for (long round = 0; round < ms / 100; ++round) {
    const int key = platform::console_poll_key();
    if (key >= 0) last_key = key;
    if (last_key == kKeyEscape || last_key == kKeySpace || !w.active) {
      c.result("1");
      return 0;
    }
    for (int k = 0; k < 5; ++k) {
      pumping_sleep(100);
      if (platform::monotonic_ms() - start >= static_cast<uint64_t>(ms)) {
        c.result("0");
        return 0;
      }
    }
  }
  c.result("0");
  return 0;
}

int win_instances(const WinCall& c) {
  c.result_number(window_state().win_call_count);
  return 0;
}

}  // namespace korva_win
