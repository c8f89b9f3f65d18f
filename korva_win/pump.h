// The pumping sleep: waits while keeping the plug-in's window answering (its
// events handled, its back buffer shown). Every wait of the plug-in goes
// through here.
#pragma once

namespace korva_win {

// Sleeps `ms` milliseconds in steps of 10, running the window's events and
// showing what was drawn between the steps; ends early after the window
// manager's close.
void pumping_sleep(long ms);

}  // namespace korva_win
