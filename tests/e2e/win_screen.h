// The win tests' view of their X server: the shared fixture's Xvfb plus a
// connection of the test's own, for reading pixels of one spot or rectangle,
// waiting for a colour to arrive, and making windows of its own.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "x_server.h"

class WinScreen {
 public:
  WinScreen(int width = 640, int height = 480);
  ~WinScreen();
  WinScreen(const WinScreen&) = delete;
  WinScreen& operator=(const WinScreen&) = delete;

  bool ok() const { return server_.started() && dpy_ != nullptr; }
  const std::string& display_name() const { return server_.display(); }
  Display* connection() const { return dpy_; }

  // Pixels of a window as 0xRRGGBB, row by row.
  std::vector<uint32_t> pixels(unsigned long window, int x, int y, int width, int height);
  uint32_t pixel(unsigned long window, int x, int y);
  // Polls until the pixel has the colour; false after timeout_ms.
  bool wait_for_pixel(unsigned long window, int x, int y, uint32_t rgb, int timeout_ms = 3000);
  // xdotool's exit status.
  int xdotool(const std::vector<std::string>& args) { return server_.xdotool(args).status; }
  void send_delete_window(unsigned long window) { server_.close_window(window); }

 private:
  e2e::XServer server_;
  Display* dpy_ = nullptr;
};
