// Dynamic libraries through dlopen/dlsym/dlclose.
#include "platform/dynlib.h"

#include <dlfcn.h>

#include "platform/process.h"

namespace platform {

LibraryHandle library_open(const std::string& path, std::string& reason) {
  // RTLD_LOCAL keeps one plug-in's names from resolving another's.
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // dlerror may return null when no message is waiting, so a fixed text keeps the reason
  // non-empty.
  if (!h) {
    const char* e = dlerror();
    reason = e ? e : "cannot load";
  }
  return h;
}

void* library_symbol(LibraryHandle handle, const char* name) {
  if (!handle || !name) return nullptr;
  return dlsym(handle, name);
}

// A null handle counts as failure and is never passed to dlclose.
bool library_close(LibraryHandle handle) { return handle && dlclose(handle) == 0; }

bool library_handle_valid(LibraryHandle handle) { return handle != nullptr; }

bool library_pin(const char* soname) {
  void* h = dlopen(soname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  if (!h) return false;
  dlclose(h);  // drops the reference just taken; RTLD_NODELETE stays
  return true;
}

// The folder part of the executable's path: "/usr/bin/prog" gives "/usr/bin", "/prog" gives "/",
// and a path with no slash gives ".".
std::string program_directory() {
  std::string exe = executable_path();
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : exe.substr(0, slash);
}

}  // namespace platform
