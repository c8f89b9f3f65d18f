// `glob`, as Tcl has it (without -path and -join): the names of files that
// match patterns. A pattern is cut at "/" into parts; each part with a
// wildcard (* ? [set] \x, see support/glob.h) is matched against the names
// in its folder, the others are taken as they are; {a,b} offers
// alternatives. Tcl leaves the order of the names open; here the names of
// each pattern come sorted, so that a script sees the same order everywhere.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/families.h"
#include "commands/files_internal.h"
#include "platform/files.h"
#include "platform/user_folders.h"
#include "support/glob.h"
#include "support/list_text.h"

namespace {

// The most patterns one pattern's {a,b} groups may expand to.
constexpr size_t kMaxAlternatives = 4096;

enum : unsigned { kTypeDir = 1, kTypeFile = 2, kTypeLink = 4 };

struct GlobOptions {
  bool nocomplain = false;
  bool tails = false;
  bool has_directory = false;
  std::string directory;
  unsigned types = 0;  // none: every kind
};

// Expands the first {a,b,...} group (braces may nest; a backslash protects
// the next character) and then the rest; false past the limit.
bool expand_braces(const std::string& pattern, std::vector<std::string>& out) {
  size_t open = std::string::npos;
  for (size_t k = 0; k < pattern.size(); ++k) {
    if (pattern[k] == '\\') {
      ++k;
    } else if (pattern[k] == '{') {
      open = k;
      break;
    }
  }
  if (open == std::string::npos) {
    if (out.size() >= kMaxAlternatives) return false;
    out.push_back(pattern);
    return true;
  }
  std::vector<std::string> choices;
  int depth = 0;
  size_t from = open + 1;
  for (size_t k = open + 1; k < pattern.size(); ++k) {
    char c = pattern[k];
    if (c == '\\') {
      ++k;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && depth > 0) {
      --depth;
    } else if ((c == ',' || c == '}') && depth == 0) {
      choices.push_back(pattern.substr(from, k - from));
      from = k + 1;
      if (c == '}') {
        std::string head = pattern.substr(0, open), tail = pattern.substr(k + 1);
        for (const auto& choice : choices)
          if (!expand_braces(head + choice + tail, out)) return false;
        return true;
      }
    }
  }
  // An unclosed brace is no group: it stands for itself.
  if (out.size() >= kMaxAlternatives) return false;
  out.push_back(pattern);
  return true;
}

bool has_wildcard(const std::string& part) { return part.find_first_of("*?[\\") != std::string::npos; }

std::string without_backslashes(const std::string& part) {
  std::string out;
  for (size_t k = 0; k < part.size(); ++k) {
    if (part[k] == '\\' && k + 1 < part.size()) ++k;
    out += part[k];
  }
  return out;
}

struct Walk {
  const GlobOptions& options;
  std::vector<std::string> parts;
  bool folders_only;  // the pattern ended in "/"
  std::vector<std::string>& found;
};

bool is_kind(const std::string& path, unsigned types, bool folders_only) {
  platform::PathInfo own, target;
  if (!platform::path_info(path, own, false)) return false;
  bool followed = platform::path_info(path, target);
  if (folders_only && !(followed && target.directory)) return false;
  if (types == 0) return true;
  return ((types & kTypeDir) && followed && target.directory) || ((types & kTypeFile) && followed && target.regular) ||
         ((types & kTypeLink) && own.link);
}

bool is_folder(const std::string& path) {
  platform::PathInfo info;
  return platform::path_info(path, info) && info.directory;
}

// `fs` is the folder reached so far as the file system sees it (with a
// trailing "/", or empty for the current one), `shown` the same as the
// answer spells it.
void walk(Walk& w, const std::string& fs, const std::string& shown, size_t k) {
  const std::string& part = w.parts[k];
  bool last = k + 1 == w.parts.size();
  auto reach = [&](const std::string& name) {
    std::string next_fs = fs + name, next_shown = shown + name;
    if (!last) {
      if (is_folder(next_fs)) walk(w, next_fs + "/", next_shown + "/", k + 1);
    } else if (is_kind(next_fs, w.options.types, w.folders_only)) {
      w.found.push_back(w.folders_only ? next_shown + "/" : next_shown);
    }
  };
  if (!has_wildcard(part)) return reach(without_backslashes(part));
  std::vector<std::string> names;
  if (!platform::list_directory(fs.empty() ? "." : fs, names)) return;
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    // A name that begins with a dot matches only a part that does too.
    if (name[0] == '.' && part[0] != '.') continue;
    if (korva::glob_match(part.c_str(), name.c_str())) reach(name);
  }
}

void glob_one(const GlobOptions& options, const std::string& pattern, std::vector<std::string>& found) {
  std::string p = pattern;
  // "~" alone or before "/" is the home folder (another user's "~name" is not offered).
  if (p[0] == '~' && (p.size() == 1 || p[1] == '/')) p = platform::home_folder() + p.substr(1);
  std::string fs, shown;
  if (!p.empty() && p[0] == '/') {
    fs = shown = "/";
  } else if (options.has_directory) {
    fs = options.directory.empty() || options.directory.back() == '/' ? options.directory : options.directory + "/";
    if (!options.tails) shown = fs;
  }
  bool folders_only = !p.empty() && p.back() == '/';
  Walk w{options, {}, folders_only, found};
  size_t from = 0;
  while (from < p.size()) {
    size_t slash = p.find('/', from);
    if (slash == std::string::npos) slash = p.size();
    if (slash > from) w.parts.push_back(p.substr(from, slash - from));
    from = slash + 1;
  }
  if (w.parts.empty()) {
    if (fs == "/" && is_kind("/", options.types, false)) found.push_back("/");
    return;
  }
  walk(w, fs, shown, 0);
}

int bad_option(interp* i, const char* cmd, const char* word) {
  return korvaError(i, cmd, "bad option \"%s\": must be -directory, -nocomplain, -tails, -types, or --", word);
}

bool read_types(interp* i, const char* cmd, const char* word, unsigned& types) {
  std::vector<std::string> kinds;
  korva::list_split_elements(word, kinds);
  for (const auto& kind : kinds) {
    if (kind == "d") types |= kTypeDir;
    else if (kind == "f") types |= kTypeFile;
    else if (kind == "l") types |= kTypeLink;
    else return korvaError(i, cmd, "bad argument to \"-types\": %s", kind.c_str()), false;
  }
  return true;
}

int cmd_glob(interp* i, int argc, char** argv, void*) {
  GlobOptions options;
  int at = 1;
  for (; at < argc && argv[at][0] == '-'; ++at) {
    const char* w = argv[at];
    if (std::strcmp(w, "--") == 0) {
      ++at;
      break;
    }
    bool takes_value = std::strcmp(w, "-directory") == 0 || std::strcmp(w, "-types") == 0;
    if (takes_value && at + 1 >= argc) return korvaError(i, argv[0], "missing argument to \"%s\"", w);
    if (std::strcmp(w, "-nocomplain") == 0) options.nocomplain = true;
    else if (std::strcmp(w, "-tails") == 0) options.tails = true;
    else if (std::strcmp(w, "-directory") == 0) options.has_directory = true, options.directory = script_path(argv[++at]);
    else if (std::strcmp(w, "-types") == 0) {
      if (!read_types(i, argv[0], argv[++at], options.types)) return KORVA_ERROR;
    } else return bad_option(i, argv[0], w);
  }
  if (at >= argc) return korvaWrongArgs(i, argc, argv);
  if (options.tails && !options.has_directory)
    return korvaError(i, argv[0], "\"-tails\" must be used with either \"-directory\" or \"-path\"");
  std::vector<std::string> all;
  std::string patterns;
  for (int k = at; k < argc; ++k) {
    std::vector<std::string> expanded, found;
    if (!expand_braces(argv[k], expanded))
      return korvaError(i, argv[0], "Pattern '%s' has more than %lu alternatives", argv[k],
                        static_cast<unsigned long>(kMaxAlternatives));
    for (const auto& p : expanded) glob_one(options, p, found);
    std::sort(found.begin(), found.end());
    all.insert(all.end(), found.begin(), found.end());
    if (all.size() > i->max_elements)
      return korvaError(i, argv[0], "More than %lu names", static_cast<unsigned long>(i->max_elements));
    if (k > at) patterns += ' ';
    patterns += argv[k];
  }
  if (all.empty() && !options.nocomplain)
    return korvaError(i, argv[0], "no files matched glob pattern%s \"%s\"", argc - at > 1 ? "s" : "", patterns.c_str());
  std::string list;
  for (const auto& name : all) korva::list_append_read(list, name);
  korvaSetResult(i, list);
  return KORVA_OK;
}

const CommandDef kGlobCommands[] = {
    {"glob", cmd_glob, 2, -1,
     "glob ?-nocomplain? ?-directory dir? ?-types {d f l}? ?-tails? ?--? pattern ?pattern ...? -- the names that "
     "match (* ? [set] \\x {a,b}, ~ for home), sorted per pattern",
     KORVA_CMD_OUTSIDE},
};

}  // namespace

void register_glob_commands(interp* i) { korvaRegisterCommands(i, kGlobCommands, "Files"); }
