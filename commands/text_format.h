// The formatter behind `format` and `printf`: Tcl's format language (the
// conversions d i u o x X b c s f e E g G a A and %%, the flags - + space 0 #,
// widths and precisions given inline or as * arguments, XPG3 %n$ positions,
// the size modifiers h l ll).
#pragma once

#include <string>

#include "interp/korva.h"

// Formats `args[0..count)` by `format` into `out`. On a fault (a bad
// directive, too few arguments, an argument that is not the number asked for,
// a result past the interpreter's value limit) it reports the message in the
// name of `cmd` and returns KORVA_ERROR.
int korvaFormatText(interp* i, const char* cmd, const char* format, int count, char** args, std::string& out);
