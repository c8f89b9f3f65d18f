/*
 * Reads pixels from windows on a private X server that the object starts and keeps a connection
 * to. pixels copies a rectangle row by row, and wait_for_pixel polls every 10 ms until a colour
 * appears.
 */
#include "win_screen.h"

#include <X11/Xutil.h>

#include <chrono>
#include <thread>

WinScreen::WinScreen(int width, int height) : server_(width, height) {
  if (server_.started()) dpy_ = XOpenDisplay(server_.display().c_str());
}

WinScreen::~WinScreen() {
  if (dpy_) XCloseDisplay(dpy_);
}

std::vector<uint32_t> WinScreen::pixels(unsigned long window, int x, int y, int width, int height) {
  std::vector<uint32_t> out;
  XImage* image = XGetImage(dpy_, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return out;
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) out.push_back(static_cast<uint32_t>(XGetPixel(image, col, row)) & 0xFFFFFF);
  XDestroyImage(image);
  return out;
}

uint32_t WinScreen::pixel(unsigned long window, int x, int y) {
  const std::vector<uint32_t> p = pixels(window, x, y, 1, 1);
  return p.empty() ? 0xFFFFFFFFu : p[0];
}

bool WinScreen::wait_for_pixel(unsigned long window, int x, int y, uint32_t rgb, int timeout_ms) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The loop checks at least once, even with a zero timeout.
  do {
    if (pixel(window, x, y) == rgb) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < give_up);
  return false;
}
