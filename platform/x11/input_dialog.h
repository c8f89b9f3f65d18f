// The input box as an X11 window of its own: a label, an edit field, Ok and
// Cancel, drawn with Xft.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "platform/display_module.h"

namespace korva_x11 {

// Shows the dialog on `d` and runs it until it is answered: Ok or Enter
// confirm, Cancel, Escape and the close box cancel. Answers
// KORVA_DISPLAY_CONFIRMED with `answer` set, or KORVA_DISPLAY_CANCELLED.
int run_input_dialog(Display* d, const korva_input_box& request, std::string& answer);

}  // namespace korva_x11
