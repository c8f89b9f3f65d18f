// One connection to the X server for the length of a request, with X errors
// caught instead of ending the process (Xlib's default handler exits).
#pragma once

#include <X11/Xlib.h>

namespace korva_x11 {

class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Display* display() const { return dpy_; }
  // Sends what is queued and answers whether an error came back since the
  // last call.
  bool failed();

 private:
  Display* dpy_ = nullptr;
  XErrorHandler previous_ = nullptr;
};

// The primary monitor of the default screen (the whole screen when RandR
// names none).
void primary_area(Display* d, int& x, int& y, int& width, int& height);

}  // namespace korva_x11
