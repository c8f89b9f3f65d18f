// The pumping sleep: waits while keeping the plug-in's window answering (its
// events handled, its back buffer shown). Every wait of the plug-in goes
// through here.
#pragma once

namespace korva_win {

void pumping_sleep(long ms);

}  // namespace korva_win
