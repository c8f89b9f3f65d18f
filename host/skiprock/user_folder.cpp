/*
 * Builds the folder <local data folder>/skiprock/ with any missing parents, then answers its path.
 * It answers "" when the base folder is unknown or cannot be made.
 */
#include "host/skiprock/user_folder.h"

#include "platform/files.h"
#include "platform/user_folders.h"

namespace skiprock {

std::string make_user_folder() {
  const std::string base = platform::user_folder_path(platform::kFolderLocalAppData);
  if (base.empty()) return "";
  const std::string folder = base + "/skiprock/";
  return platform::make_directories(folder) ? folder : "";
}

}  // namespace skiprock
