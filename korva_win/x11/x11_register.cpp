// Makes X11 the window system of the loaded module. Runs when the library is
// loaded; the unit tests, which do not link this file, install the recording
// window system instead.
#include <memory>

#include "korva_win/x11/x11_window_system.h"

namespace korva_win {

namespace {

std::unique_ptr<WindowSystem> make_x11() { return std::make_unique<X11WindowSystem>(); }

const bool g_registered = (set_window_system_factory(make_x11), true);

}  // namespace

}  // namespace korva_win
