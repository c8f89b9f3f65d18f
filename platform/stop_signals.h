// Being told to stop: the termination and interrupt signals turned into a
// flag that a loop polls, for programs whose owner (a screensaver daemon)
// ends them with a signal and expects them to leave cleanly and quickly.
#pragma once

namespace platform {

// From now on the first SIGTERM or SIGINT only raises the flag; a second one
// ends the process at once (the default action is back after the first), so
// nothing can keep it from ending.
void stop_signals_watch();

// True once a watched signal arrived.
bool stop_signal_arrived();

}  // namespace platform
