// The connection and the screen geometry.
#include "platform/x11/x11_session.h"

#include <X11/extensions/Xrandr.h>

namespace korva_x11 {
namespace {

// Set by the error handler; requests are synchronous enough for one flag.
bool g_error = false;

// Stands in for Xlib's default handler, which exits; it only records that an error came, and
// failed() reads and resets that flag.
int note_error(Display*, XErrorEvent*) {
  g_error = true;
  return 0;
}

}  // namespace

Session::Session() {
  dpy_ = XOpenDisplay(nullptr);
  // The handler is process-wide and installed only once a connection opened; the destructor
  // restores the previous one.
  if (dpy_) previous_ = XSetErrorHandler(note_error);
}

Session::~Session() {
  if (!dpy_) return;
  // XSync before closing lets errors from still-queued requests arrive while note_error is
  // installed.
  XSync(dpy_, False);
  XCloseDisplay(dpy_);
  XSetErrorHandler(previous_);
}

bool Session::failed() {
  // XSync waits until the server has answered every queued request, so their errors are in g_error
  // before it is read.
  XSync(dpy_, False);
  bool seen = g_error;
  g_error = false;
  return seen;
}

void primary_area(Display* d, int& x, int& y, int& width, int& height) {
  int screen = DefaultScreen(d);
  Window root = RootWindow(d, screen);
  x = y = 0;
  width = DisplayWidth(d, screen);
  height = DisplayHeight(d, screen);
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  // RandR below 1.3 has no primary-output request, so such servers keep the whole-screen values
  // set above.
  if (!XRRQueryExtension(d, &event_base, &error_base) || !XRRQueryVersion(d, &major, &minor) ||
      (major == 1 && minor < 3))
    return;
  RROutput primary = XRRGetOutputPrimary(d, root);
  if (!primary) return;
  XRRScreenResources* res = XRRGetScreenResourcesCurrent(d, root);
  if (!res) return;
  if (XRROutputInfo* out = XRRGetOutputInfo(d, res, primary)) {
    if (out->crtc) {
      if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(d, res, out->crtc)) {
        // A CRTC of zero size keeps the whole-screen values.
        if (crtc->width > 0 && crtc->height > 0) {
          x = crtc->x;
          y = crtc->y;
          width = static_cast<int>(crtc->width);
          height = static_cast<int>(crtc->height);
        }
        XRRFreeCrtcInfo(crtc);
      }
    }
    XRRFreeOutputInfo(out);
  }
  XRRFreeScreenResources(res);
}

}  // namespace korva_x11
