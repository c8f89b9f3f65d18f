// A private X server for a test: Xvfb on a display number it picks itself
// (-displayfd), so that tests run side by side; a connection of the test's own
// to read pixels back and send events; and xdotool run against that display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <X11/Xlib.h>

class XServer {
 public:
  // Starts Xvfb with one screen of width x height x 24 and waits until it
  // accepts connections. ok() tells whether it came up.
  XServer(int width = 640, int height = 480);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool ok() const { return dpy_ != nullptr; }
  const std::string& display_name() const { return name_; }
  Display* connection() const { return dpy_; }
  int pid() const { return pid_; }

  // The colour of one pixel of a window as 0xRRGGBB.
  uint32_t pixel(unsigned long window, int x, int y);
  // The pixels of a rectangle of a window, row by row, as 0xRRGGBB.
  std::vector<uint32_t> pixels(unsigned long window, int x, int y, int width, int height);
  // Polls until the pixel has the colour (what another client drew reaches
  // the screen on its own schedule); false after timeout_ms.
  bool wait_for_pixel(unsigned long window, int x, int y, uint32_t rgb, int timeout_ms = 3000);

  // Runs xdotool with the arguments on this display; its exit status.
  int xdotool(const std::vector<std::string>& args);
  // The window manager's close: WM_DELETE_WINDOW sent as a ClientMessage.
  void send_delete_window(unsigned long window);

 private:
  int pid_ = -1;
  std::string name_;
  Display* dpy_ = nullptr;
};
