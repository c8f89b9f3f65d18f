// More file and folder commands: copying, moving and renaming, listing a
// folder, temporary files, the current folder, removing empty folders,
// reading links and tidying path texts. As with the other file commands, a
// file-system failure of an action is the answer "0", not an error.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/families.h"
#include "commands/files_internal.h"
#include "platform/files.h"
#include "support/glob.h"
#include "support/list_text.h"

namespace {

int answer(interp* i, const std::string& text) {
  korvaSetResult(i, text);
  return KORVA_OK;
}

int flag(interp* i, bool yes) { return answer(i, yes ? "1" : "0"); }

std::string last_part(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// A target that is an existing folder receives the source under its own name.
std::string into_folder(const std::string& from, const std::string& to) {
  platform::PathInfo info;
  if (!platform::path_info(to, info) || !info.directory) return to;
  return (to.back() == '/' ? to : to + "/") + last_part(from);
}

// The words after the two paths: "-force" or nothing; false for anything else.
bool force_option(interp* i, int argc, char** argv, bool& force) {
  force = false;
  if (argc < 4) return true;
  if (std::strcmp(argv[3], "-force") == 0) return force = true;
  korvaError(i, argv[0], "Unknown option '%s'", argv[3]);
  return false;
}

int cmd_copyfile(interp* i, int argc, char** argv, void*) {
  bool force = false;
  if (!force_option(i, argc, argv, force)) return KORVA_ERROR;
  std::string from = script_path(argv[1]), reason;
  return flag(i, platform::copy_file(from, into_folder(from, script_path(argv[2])), force, reason));
}

int cmd_movefile(interp* i, int argc, char** argv, void*) {
  bool force = false;
  if (!force_option(i, argc, argv, force)) return KORVA_ERROR;
  std::string from = script_path(argv[1]), reason;
  return flag(i, platform::move_path(from, into_folder(from, script_path(argv[2])), force, reason));
}

int cmd_ren(interp* i, int, char** argv, void*) {
  return flag(i, platform::rename_path(script_path(argv[1]), script_path(argv[2])));
}

// Only "*" and "?" are wildcards in the last part of an ls path.
std::string wildcard_pattern(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '[' || c == ']' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// ls ?-a? ?path?: the names in a folder, or those matching the wildcards of
// the path's last part; sorted; names beginning with "." only with -a (or a
// pattern that begins with "." itself).
int cmd_ls(interp* i, int argc, char** argv, void*) {
  bool all = false;
  int at = 1;
  if (at < argc && std::strcmp(argv[at], "-a") == 0) {
    all = true;
    ++at;
  }
  if (argc - at > 1) return korvaWrongArgs(i, argc, argv);
  std::string path = at < argc ? script_path(argv[at]) : ".";
  std::string folder = path, pattern;
  platform::PathInfo info;
  if (!platform::path_info(path, info) || !info.directory) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (name.find_first_of("*?") == std::string::npos) {
      if (!platform::path_info(path, info, false)) return korvaError(i, argv[0], "No such file or folder '%s'", path.c_str());
      std::string list;  // a file lists as itself, as ls shows it
      korva::list_append_read(list, path);
      return answer(i, list);
    }
    pattern = wildcard_pattern(name);
    all = all || name[0] == '.';
  }
  std::vector<std::string> names;
  if (!platform::list_directory(folder, names)) return korvaError(i, argv[0], "Cannot read folder '%s'", folder.c_str());
  std::vector<std::string> shown;
  for (auto& n : names) {
    if (!all && n[0] == '.') continue;
    if (!pattern.empty() && !korva::glob_match(pattern.c_str(), n.c_str())) continue;
    shown.push_back(std::move(n));
  }
  std::sort(shown.begin(), shown.end());
  if (shown.size() > i->max_elements) return korvaError(i, argv[0], "More than %lu names", static_cast<unsigned long>(i->max_elements));
  std::string list;
  for (const auto& n : shown) korva::list_append_read(list, n);
  return answer(i, list);
}

// mktemp ?-d? ?template?: a new file (with -d a folder) named after the
// template, whose trailing "XXXXXX" become unique characters; by default in
// the temporary folder. Answers its path.
int cmd_mktemp(interp* i, int argc, char** argv, void*) {
  bool folder = false;
  int at = 1;
  if (at < argc && std::strcmp(argv[at], "-d") == 0) {
    folder = true;
    ++at;
  }
  if (argc - at > 1) return korvaWrongArgs(i, argc, argv);
  std::string name = at < argc ? script_path(argv[at]) : platform::temp_directory() + "/korva.XXXXXX";
  std::string path, reason;
  if (!platform::make_temp(name, folder, path, reason))
    return korvaError(i, argv[0], "Cannot create '%s': %s", name.c_str(), reason.c_str());
  return answer(i, path);
}

// The path with "\" read as "/", doubled separators and "." parts dropped and
// each "name/.." pair taken out, from the text alone: a relative path stays
// relative (".." that climbs above its start stays), the root stays the root.
int cmd_normal_path(interp* i, int, char** argv, void*) {
  std::string p = script_path(argv[1]);
  std::replace(p.begin(), p.end(), '\\', '/');
  bool absolute = !p.empty() && p[0] == '/';
  std::vector<std::string> parts;
  size_t from = 0;
  while (from <= p.size()) {
    size_t slash = p.find('/', from);
    if (slash == std::string::npos) slash = p.size();
    std::string part = p.substr(from, slash - from);
    from = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (part != ".." || !absolute) {
      parts.push_back(part);
    }
  }
  std::string out = absolute ? "/" : "";
  for (size_t k = 0; k < parts.size(); ++k) out += (k ? "/" : "") + parts[k];
  return answer(i, out.empty() ? "." : out);
}

int cmd_pwd(interp* i, int, char** argv, void*) {
  std::string dir = platform::current_directory();
  if (dir.empty()) return korvaError(i, argv[0], "Cannot tell the current folder");
  return answer(i, dir);
}

int cmd_rmdir(interp* i, int, char** argv, void*) { return flag(i, platform::remove_directory(script_path(argv[1]))); }

// What a symbolic link points to, as it is written in the link; "" for a
// path that is no link.
int cmd_link_to_path(interp* i, int, char** argv, void*) {
  std::string target;
  return answer(i, platform::read_link(script_path(argv[1]), target) ? target : "");
}

const CommandDef kMoreFileCommands[] = {
    {"copyfile", cmd_copyfile, 3, 4,
     "copyfile from to ?-force? -- copy a file (into a folder when to is one; over a file only with -force); 1 on "
     "success",
     KORVA_CMD_OUTSIDE},
    {"getcwd", cmd_pwd, 1, 1, "getcwd -- the current folder", KORVA_CMD_OUTSIDE},
    {"link_to_path", cmd_link_to_path, 2, 2, "link_to_path path -- what a symbolic link points to (empty for no link)",
     KORVA_CMD_OUTSIDE},
    {"ls", cmd_ls, 1, 3,
     "ls ?-a? ?folder|pattern? -- the names in a folder (or matching * and ?), sorted; dot names only with -a",
     KORVA_CMD_OUTSIDE},
    {"mktemp", cmd_mktemp, 1, 3,
     "mktemp ?-d? ?template? -- create a new temporary file (-d: folder) from a name ending in XXXXXX; its path",
     KORVA_CMD_OUTSIDE},
    {"movefile", cmd_movefile, 3, 4,
     "movefile from to ?-force? -- move a file or folder (across file systems too); 1 on success", KORVA_CMD_OUTSIDE},
    {"normal_path", cmd_normal_path, 2, 2,
     "normal_path path -- the path with \\ as /, and . .. and doubled separators resolved in the text"},
    {"pwd", cmd_pwd, 1, 1, "pwd -- the current folder", KORVA_CMD_OUTSIDE},
    {"ren", cmd_ren, 3, 3, "ren old new -- rename or move a file or folder (never over an existing one); 1 on success",
     KORVA_CMD_OUTSIDE},
    {"rmdir", cmd_rmdir, 2, 2, "rmdir path -- remove an empty folder; 1 on success, 0 on failure", KORVA_CMD_OUTSIDE},
};

}  // namespace

void register_more_file_commands(interp* i) { korvaRegisterCommands(i, kMoreFileCommands, "Files"); }
