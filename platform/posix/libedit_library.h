// libedit, loaded when the first interactive session asks for it rather than
// linked into the program: a script run never maps it (nor the terminal
// libraries it brings along). The prototypes come from its header.
#pragma once

#include <histedit.h>

namespace platform {

// The functions of libedit the line editor calls.
struct LibeditLibrary {
  decltype(&::history_init) history_init;
  decltype(&::history) history;
  decltype(&::history_end) history_end;
  decltype(&::el_init) el_init;
  decltype(&::el_end) el_end;
  decltype(&::el_set) el_set;
  decltype(&::el_get) el_get;
  decltype(&::el_source) el_source;
  decltype(&::el_gets) el_gets;
};

// The library, loaded on the first call and kept for the rest of the process;
// null when it is not installed or lacks one of the functions.
const LibeditLibrary* libedit_library();

}  // namespace platform
