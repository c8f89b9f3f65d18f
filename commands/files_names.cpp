// `file dirname`, `extension`, `name` and `normalize`: answers worked out from
// the path text alone ("/" separates its parts), so they hold for paths that
// do not exist (yet).
#include <string>
#include <vector>

#include "commands/files_internal.h"
#include "platform/files.h"

namespace {

// Trailing "/" go; the root itself stays.
std::string without_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string last_part(const std::string& path) {
  std::string p = without_trailing_slashes(path);
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

int answer(interp* i, const std::string& text) {
  korvaSetResult(i, text);
  return KORVA_OK;
}

}  // namespace

// "a/b" gives "a", "/a" gives "/", "a" gives ".".
int file_dirname(interp* i, int, char** argv, void*) {
  std::string p = without_trailing_slashes(script_path(argv[1]));
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return answer(i, ".");
  std::string head = without_trailing_slashes(p.substr(0, slash));
  return answer(i, head.empty() ? "/" : head);
}

// From the last "." of the last part, the dot included; a name that only
// begins with a dot (a hidden file) has none.
int file_extension(interp* i, int, char** argv, void*) {
  std::string name = last_part(script_path(argv[1]));
  size_t dot = name.rfind('.');
  return answer(i, dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot));
}

int file_name(interp* i, int, char** argv, void*) {
  std::string name = last_part(script_path(argv[1]));
  return answer(i, name == "/" ? std::string() : name);
}

// The absolute path with "." and ".." parts and doubled separators resolved;
// links are left as they are.
int file_normalize(interp* i, int, char** argv, void*) {
  std::string p = script_path(argv[1]);
  if (p.empty() || p[0] != '/') p = platform::current_directory() + "/" + p;
  std::vector<std::string> parts;
  size_t from = 0;
  while (from <= p.size()) {
    size_t slash = p.find('/', from);
    if (slash == std::string::npos) slash = p.size();
    std::string part = p.substr(from, slash - from);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    from = slash + 1;
  }
  std::string out;
  for (const auto& part : parts) out += "/" + part;
  return answer(i, out.empty() ? "/" : out);
}
