// The user's folders on POSIX: the XDG base and user directories.
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/files.h"

namespace platform {
namespace {

// Drops trailing slashes but keeps a lone "/"; "/home/u//" gives "/home/u".
std::string without_trailing_slash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// An XDG variable counts only when it holds an absolute path.
std::string xdg_base(const char* variable, const char* fallback_below_home) {
  const char* v = std::getenv(variable);
  if (v && v[0] == '/') return without_trailing_slash(v);
  // Otherwise the fallback lies below the home folder, or is empty when no home is known; with
  // XDG_DATA_HOME=rel/dir and home /home/u, the result is /home/u/.local/share.
  std::string home = home_folder();
  return home.empty() ? std::string() : home + "/" + fallback_below_home;
}

// The value of one line of user-dirs.dirs, NAME="$HOME/sub" or NAME="/abs":
// a quoted shell word whose backslashes escape the next character.
bool user_dir_value(const std::string& line, const std::string& name, std::string& path) {
  // Spaces or tabs may come before the name, but the name must be followed at once by =" with no
  // space between.
  size_t p = line.find_first_not_of(" \t");
  if (p == std::string::npos || line.compare(p, name.size(), name) != 0) return false;
  p += name.size();
  if (line.compare(p, 2, "=\"") != 0) return false;
  std::string value;
  for (p += 2; p < line.size() && line[p] != '"'; ++p) {
    // A backslash makes the next character literal, so \" keeps a quote inside the value; a lone
    // backslash at the end of the line stays as itself.
    if (line[p] == '\\' && p + 1 < line.size()) ++p;
    value += line[p];
  }
  // A line with no closing quote gives nothing.
  if (p >= line.size()) return false;
  // Only "$HOME" alone or followed by "/" is expanded; "$HOMEX" counts as relative and is refused
  // below.
  if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
    std::string home = home_folder();
    if (home.empty()) return false;
    path = without_trailing_slash(home + value.substr(5));
    return true;
  }
  if (value.empty() || value[0] != '/') return false;
  path = without_trailing_slash(value);
  return true;
}

std::string user_dir(const char* name, const char* fallback_below_home) {
  std::string config = xdg_base("XDG_CONFIG_HOME", ".config");
  std::string text, reason, path, found;
  // With no config base or no readable file, the home subfolder fallback is used.
  if (!config.empty() && read_file(config + "/user-dirs.dirs", text, reason)) {
    // The file is shell text: a later line for the same name wins.
    size_t start = 0;
    while (start <= text.size()) {
      size_t nl = text.find('\n', start);
      std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      if (user_dir_value(line, name, path)) found = path;
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
  if (!found.empty()) return found;
  std::string home = home_folder();
  return home.empty() ? std::string() : home + "/" + fallback_below_home;
}

}  // namespace

std::string home_folder() {
  const char* v = std::getenv("HOME");
  if (v && *v) return without_trailing_slash(v);
  // Without HOME, the effective user's password-database entry is used; its buffer is sized from
  // sysconf, or 16384 bytes when no limit is given.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      *found->pw_dir)
    return without_trailing_slash(found->pw_dir);
  return std::string();
}

std::string state_folder() { return xdg_base("XDG_STATE_HOME", ".local/state"); }

std::string user_folder_path(int folder) {
  // Only the low byte selects the folder, and higher bits are ignored here.
  switch (folder & 0xFF) {
    case kFolderLocalAppData:
      return xdg_base("XDG_DATA_HOME", ".local/share");
    case kFolderAppData:
      return xdg_base("XDG_CONFIG_HOME", ".config");
    case kFolderDocuments:
      return user_dir("XDG_DOCUMENTS_DIR", "Documents");
    case kFolderDesktop:
      return user_dir("XDG_DESKTOP_DIR", "Desktop");
    case kFolderMusic:
      return user_dir("XDG_MUSIC_DIR", "Music");
    case kFolderPictures:
      return user_dir("XDG_PICTURES_DIR", "Pictures");
    case kFolderVideos:
      return user_dir("XDG_VIDEOS_DIR", "Videos");
    case kFolderProfile:
      return home_folder();
    // An unknown folder number gives an empty path.
    default:
      return std::string();
  }
}

}  // namespace platform
