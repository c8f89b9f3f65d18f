// The plug-in host: the `lib` command that loads plug-in libraries and binds
// their commands.
#pragma once

struct interp;

// Registers `lib`.
void korvaRegisterPluginHost(interp* i);
