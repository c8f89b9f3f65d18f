// The module list: every plug-in library loaded in this process, in load
// order. Names compare without regard to ASCII case; a module is listed once.
#pragma once

#include <string>
#include <vector>

#include "platform/dynlib.h"

struct LoadedModule {
  std::string name;                 // file name without folder and extension, as spelled
  platform::LibraryHandle handle = nullptr;
};

// The process's list (one per process, not per interpreter).
std::vector<LoadedModule>& korvaModules();
// The module of that name, or null.
LoadedModule* korvaFindModule(const std::string& name);
// Appends a module (the caller has checked it is not listed).
void korvaAddModule(const std::string& name, platform::LibraryHandle handle);
// Removes the module of that name; later entries move down by one.
void korvaRemoveModule(const std::string& name);
