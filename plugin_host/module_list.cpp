// The process's module list.
#include "plugin_host/module_list.h"

#include <algorithm>

#include "support/ascii_compare.h"

std::vector<LoadedModule>& korvaModules() {
  static std::vector<LoadedModule> modules;
  return modules;
}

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
