// The message box's button sets, read apart from the dialog so that the
// rules can be checked without a display.
#pragma once

#include "platform/display.h"

// Fills the buttons of `request` for a msgbox type: a name (ok, okcancel,
// abortretryignore, yesnocancel, yesno, retrycancel, any case) or the
// number of the same set in the Windows numbering, 0 to 5 (bits above the
// low four, which choose icons and the like there, are ignored). Escape
// stands for the last button. False for any other word.
bool korvaMessageBoxButtons(const char* type, platform::MessageBoxRequest& request);
