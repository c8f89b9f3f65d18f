// Dynamic libraries: plug-ins and modules loaded at run time. The only place
// that opens, searches and closes them.
#pragma once

#include <string>

namespace platform {

// What the loader answers for a library; null is "no library".
using LibraryHandle = void*;

// Loads a library by path (a name without "/" goes through the system's
// search). Null with the loader's reason when it cannot be loaded.
LibraryHandle library_open(const std::string& path, std::string& reason);
// The address of an exported name, or null.
void* library_symbol(LibraryHandle handle, const char* name);
// Releases a library; true when the loader accepted it.
bool library_close(LibraryHandle handle);
// Whether a handle can name a loaded library at all (the loader's "valid
// handle" test; a null handle never does).
bool library_handle_valid(LibraryHandle handle);

// Keeps an already loaded library (by its file name, e.g. "libfontconfig.so.1")
// in memory for the rest of the process, even when the library that brought
// it in is released. For libraries that keep process-wide caches and must not
// be unloaded and loaded again. False when it is not loaded.
bool library_pin(const char* soname);

// The folder of the running program, without a trailing "/".
std::string program_directory();

}  // namespace platform
