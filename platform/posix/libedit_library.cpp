// Loading libedit through the dynamic library service.
#include "platform/posix/libedit_library.h"

#include <string>

#include "platform/dynlib.h"

namespace platform {
namespace {

// The library's file name of the interface these prototypes describe.
constexpr const char* kLibeditFile = "libedit.so.2";

template <typename Fn>
bool find(LibraryHandle h, const char* name, Fn& slot) {
  slot = reinterpret_cast<Fn>(library_symbol(h, name));
  return slot != nullptr;
}

const LibeditLibrary* load() {
  std::string reason;
  LibraryHandle h = library_open(kLibeditFile, reason);
  if (!h) return nullptr;  // not installed: the lines are read plainly
  static LibeditLibrary lib;
  bool complete = find(h, "history_init", lib.history_init) && find(h, "history", lib.history) &&
                  find(h, "history_end", lib.history_end) && find(h, "el_init", lib.el_init) &&
                  find(h, "el_end", lib.el_end) && find(h, "el_set", lib.el_set) && find(h, "el_get", lib.el_get) &&
                  find(h, "el_source", lib.el_source) && find(h, "el_gets", lib.el_gets);
  if (!complete) {
    library_close(h);
    return nullptr;
  }
  return &lib;  // kept loaded: an editor may live until the process ends
}

}  // namespace

const LibeditLibrary* libedit_library() {
  static const LibeditLibrary* lib = load();
  return lib;
}

}  // namespace platform
