#include "host/skiprock/user_folder.h"

#include <cstdlib>

#include "platform/files.h"

namespace skiprock {
namespace {

// The local application-data folder: $XDG_DATA_HOME, else ~/.local/share.
std::string local_data_folder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return data;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share";
  return "";
}

}  // namespace

std::string make_user_folder() {
  const std::string base = local_data_folder();
  if (base.empty()) return "";
  const std::string folder = base + "/skiprock/";
  return platform::make_directories(folder) ? folder : "";
}

}  // namespace skiprock
