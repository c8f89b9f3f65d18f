// The syntax line the plug-in's commands print when called without the
// arguments they need.
#pragma once

#include "platform/console.h"

namespace korva_win {

inline void print_usage(const char* command) {
  platform::console_printf(platform::Stream::out, "%s %s: Syntax is: %s \n", command, "", command);
}

}  // namespace korva_win
