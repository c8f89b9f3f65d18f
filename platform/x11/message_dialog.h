// The message box as an X11 window of its own: the text, and a row of
// buttons, drawn with Xft.
#pragma once

#include <X11/Xlib.h>

#include "platform/display_module.h"

namespace korva_x11 {

// Shows the box centred on the primary monitor and runs it until a button is
// pressed: its index, or KORVA_DISPLAY_NONE when no window could be made.
int run_message_dialog(Display* d, const korva_message_box& request);

}  // namespace korva_x11
