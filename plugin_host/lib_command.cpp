// The `lib` command.
#include "plugin_host/lib_command.h"

#include "interp/korva.h"

void korvaRegisterPluginHost(interp*) {}
