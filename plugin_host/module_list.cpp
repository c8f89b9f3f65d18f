// The process's module list.
#include "plugin_host/module_list.h"

#include <algorithm>

#include "interp/korva.h"
#include "support/ascii_compare.h"

namespace {
const char kModulesSlot = 0;
}  // namespace

// Kept in the process record. A reset forgets the list but leaves the
// libraries mapped: closing one whose commands an interpreter may still hold
// would not be safe.
std::vector<LoadedModule>& korvaModules() { return korvaProcessSlot<std::vector<LoadedModule>>(&kModulesSlot); }

LoadedModule* korvaFindModule(const std::string& name) {
  for (auto& m : korvaModules())
    if (!m.name.empty() && korva::text_equal(m.name.c_str(), name.c_str(), 0, true)) return &m;
  return nullptr;
}

void korvaAddModule(const std::string& name, platform::LibraryHandle handle) {
  korvaModules().push_back(LoadedModule{name, handle});
}

void korvaRemoveModule(const std::string& name) {
  auto& list = korvaModules();
  auto it = std::find_if(list.begin(), list.end(), [&](const LoadedModule& m) {
    return korva::text_equal(m.name.c_str(), name.c_str(), 0, true);
  });
  if (it != list.end()) list.erase(it);
  if (list.empty()) list.shrink_to_fit();
}
