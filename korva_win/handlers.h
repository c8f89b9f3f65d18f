// The plug-in's command handlers: exported under these exact names, each
// bound by the host to the command of the same index in the command list.
// Every file that defines one includes this header, so the definition
// carries the export mark.
#pragma once

#include "plugin_host/plugin_abi.h"

extern "C" {

KORVA_PLUGIN_EXPORT int naksoCommandWin(struct interp* i, int argc, char** argv, void* privdata);  // win
KORVA_PLUGIN_EXPORT int naksoGetCSIDL(struct interp* i, int argc, char** argv, void* privdata);    // get_csidl
KORVA_PLUGIN_EXPORT int naksoINI(struct interp* i, int argc, char** argv, void* privdata);         // ini
KORVA_PLUGIN_EXPORT int naksoCommandBellcode(struct interp* i, int argc, char** argv, void* privdata);  // bellcode
KORVA_PLUGIN_EXPORT int naksoCommandRGB(struct interp* i, int argc, char** argv, void* privdata);  // rgb

}  // extern "C"
