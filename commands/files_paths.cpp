// The stand-alone file and folder commands that `file` hands work to: mkdir,
// md, mkdirs, is_dir, is_file, cd, chdir, unlink, filesize, and the test
// behind `file exists`. File-system failures are answers ("0"), not errors.
#include <string>
#include <vector>

#include "commands/files_internal.h"
#include "platform/files.h"
#include "support/ascii_compare.h"
#include "support/escape.h"
#include "support/glob.h"

namespace {

int answer(interp* i, bool yes) {
  korvaSetResult(i, yes ? "1" : "0");
  return KORVA_OK;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Trailing separators go; the root itself stays.
std::string strip_trailing_separators(std::string path) {
  size_t n = path.size();
  while (n > 1 && is_separator(path[n - 1])) --n;
  path.resize(n);
  return path;
}

// Only "*" and "?" are wildcards in a path; every other character of the
// name stands for itself, brackets and backslashes included.
std::string wildcard_pattern(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '[' || c == ']' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// True when the path names something, or when its last part holds wildcards
// that match a name in its folder (a folder only when `folders` is set).
bool path_matches(const std::string& path, bool folders) {
  platform::PathInfo info;
  if (platform::path_info(path, info, false)) {
    if (folders) return true;
    platform::PathInfo target;
    return !(platform::path_info(path, target) && target.directory);
  }
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.find_first_of("*?") == std::string::npos) return false;
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::vector<std::string> names;
  if (!platform::list_directory(dir, names)) return false;
  std::string pattern = wildcard_pattern(name);
  for (const auto& n : names) {
    if (!korva::glob_match(pattern.c_str(), n.c_str())) continue;
    if (folders) return true;
    platform::PathInfo target;
    std::string full = (dir == "/" ? "/" : dir + "/") + n;
    if (!(platform::path_info(full, target) && target.directory)) return true;
  }
  return false;
}

// is_dir and is_file take the path out of one pair of braces first.
std::string folder_test_path(const char* word) {
  std::string p = word;
  if (p.size() >= 2 && p.front() == '{' && p.back() == '}') p = p.substr(1, p.size() - 2);
  return korvaOptions.escape ? korva::unescape_text(p) : p;
}

bool is_folder(const std::string& path) {
  if (korva::text_equal(path.c_str(), "nul", 0, true)) return false;  // the null device
  platform::PathInfo info;
  return platform::path_info(strip_trailing_separators(path), info) && info.directory;
}

int cmd_mkdirs(interp* i, int, char** argv, void*) { return answer(i, platform::make_directories(script_path(argv[1]))); }

int cmd_cd(interp* i, int, char** argv, void*) { return answer(i, platform::change_directory(script_path(argv[1]))); }

const CommandDef kPathCommands[] = {
    {"cd", cmd_cd, 2, 2, "cd path -- change the current folder; 1 on success, 0 on failure", KORVA_CMD_OUTSIDE},
    {"chdir", cmd_cd, 2, 2, "chdir path -- change the current folder; 1 on success, 0 on failure", KORVA_CMD_OUTSIDE},
    {"filesize", cmd_filesize, 2, 2, "filesize path -- size of a file in bytes (0 when there is no such file)", KORVA_CMD_OUTSIDE},
    {"is_dir", cmd_is_dir, 2, 2, "is_dir path -- 1 when the path names an existing folder", KORVA_CMD_OUTSIDE},
    {"is_file", cmd_is_file, 2, 2, "is_file path -- 1 when the path names an existing file that is not a folder", KORVA_CMD_OUTSIDE},
    {"md", cmd_mkdir, 2, 2, "md path -- create one folder; 1 on success, 0 on failure (also when it exists)", KORVA_CMD_OUTSIDE},
    {"mkdir", cmd_mkdir, 2, 2, "mkdir path -- create one folder; 1 on success, 0 on failure (also when it exists)", KORVA_CMD_OUTSIDE},
    {"mkdirs", cmd_mkdirs, 2, 2, "mkdirs path -- create a folder and every missing folder above it; 1 on success", KORVA_CMD_OUTSIDE},
    {"unlink", cmd_unlink, 2, 2, "unlink path -- delete a file (not a folder); 1 on success, 0 on failure", KORVA_CMD_OUTSIDE},
};

}  // namespace

std::string script_path(const char* word) {
  return korvaOptions.escape ? korva::unescape_text(word) : std::string(word);
}

int cmd_mkdir(interp* i, int, char** argv, void*) { return answer(i, platform::make_directory(script_path(argv[1]))); }

int cmd_unlink(interp* i, int, char** argv, void*) { return answer(i, platform::remove_file(script_path(argv[1]))); }

int cmd_filesize(interp* i, int, char** argv, void*) {
  platform::PathInfo info;
  bool file = platform::path_info(script_path(argv[1]), info) && info.regular;
  korvaSetResult(i, std::to_string(file ? info.size : 0));
  return KORVA_OK;
}

int cmd_is_dir(interp* i, int, char** argv, void*) { return answer(i, is_folder(folder_test_path(argv[1]))); }

int cmd_is_file(interp* i, int, char** argv, void*) {
  std::string path = folder_test_path(argv[1]);
  return answer(i, !path.empty() && !is_folder(path) && path_matches(path, false));
}

int file_exists(interp* i, int, char** argv, void*) {
  std::string path = strip_trailing_separators(script_path(argv[1]));
  return answer(i, !path.empty() && path_matches(path, true));
}

void register_path_commands(interp* i) { korvaRegisterCommands(i, kPathCommands, "Files"); }
