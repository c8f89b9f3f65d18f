/*
 * Keeps the one factory that win create calls, which is null until an implementation installs one.
 */
#include "korva_win/window_system.h"

namespace korva_win {

namespace {
WindowSystemFactory g_factory = nullptr;
}

void set_window_system_factory(WindowSystemFactory factory) { g_factory = factory; }
WindowSystemFactory window_system_factory() { return g_factory; }

}  // namespace korva_win
