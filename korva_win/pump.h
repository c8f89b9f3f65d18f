// The pumping sleep: waits while the plug-in window keeps answering.
#pragma once

namespace korva_win {

// Sleeps `ms` milliseconds in steps of 10, running the window's events and
// showing what was drawn between the steps; ends early after the window
// manager's close.
void pumping_sleep(long ms);

}  // namespace korva_win
