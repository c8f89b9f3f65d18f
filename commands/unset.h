// Removing variables by name, for the commands that remove variables as part
// of their own work (`array unset`, `struct unset`, a failed `struct`): the
// same rules as the `unset` command, without building a script to run it.
#pragma once

#include "interp/korva.h"

struct UnsetOptions {
  bool nocomplain = false;  // a missing variable or element is no error
  bool constants = false;   // constants may be removed
  bool glob = false;        // names are patterns
  bool nocase = false;      // patterns ignore case
};

// Removes one variable or array element ("a(k)"); reports as `unset` does.
int korvaUnsetVariable(interp* i, const char* name, const UnsetOptions& options);
// The `unset` command's words: argv[1..] are names and options.
int korvaUnsetWords(interp* i, int argc, char** argv);
