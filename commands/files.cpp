// The `file` command: one table of subcommands, most of them handing the call
// to the command of the same purpose with the argument vector starting at the
// subcommand word (so `file mkdir p` is `mkdir p`, word counts included).
#include <string>

#include "commands/families.h"
#include "commands/files_internal.h"
#include "commands/subcommands.h"
#include "platform/files.h"
#include "support/ascii_compare.h"
#include "support/list_text.h"

namespace {

int answer(interp* i, bool yes) {
  korvaSetResult(i, yes ? "1" : "0");
  return KORVA_OK;
}

int file_rename(interp* i, int, char** argv, void*) {
  return answer(i, platform::rename_path(script_path(argv[1]), script_path(argv[2])));
}

// A program file here is one with an execute permission, not an extension.
int file_executable(interp* i, int, char** argv, void*) {
  std::string path = script_path(argv[1]);
  platform::PathInfo info;
  return answer(i, platform::path_info(path, info) && !info.directory &&
                       platform::path_access(path, platform::Access::execute));
}

int file_readable(interp* i, int, char** argv, void*) {
  return answer(i, platform::path_access(script_path(argv[1]), platform::Access::read));
}

int file_writeable(interp* i, int, char** argv, void*) {
  return answer(i, platform::path_access(script_path(argv[1]), platform::Access::write));
}

// "link" for a symbolic link, "directory" or "file"; "0" when there is nothing.
int file_type(interp* i, int, char** argv, void*) {
  platform::PathInfo info;
  if (!platform::path_info(script_path(argv[1]), info, false)) return answer(i, false);
  korvaSetResult(i, info.link ? "link" : info.directory ? "directory" : "file");
  return KORVA_OK;
}

// The status as a list of name and value pairs (ready for `array set`), and
// into the array `varname` when one is given; "0" when there is nothing.
int file_stat(interp* i, int argc, char** argv, void*) {
  platform::PathInfo s;
  if (!platform::path_info(script_path(argv[1]), s)) return answer(i, false);
  const std::pair<const char*, std::string> items[] = {
      {"atime", std::to_string(s.atime)}, {"ctime", std::to_string(s.ctime)}, {"dev", std::to_string(s.dev)},
      {"gid", std::to_string(s.gid)},     {"ino", std::to_string(s.ino)},     {"mode", std::to_string(s.mode)},
      {"mtime", std::to_string(s.mtime)}, {"nlink", std::to_string(s.nlink)}, {"rdev", std::to_string(s.rdev)},
      {"size", std::to_string(s.size)},   {"uid", std::to_string(s.uid)},
      // The drive a file lies on is the device that holds it.
      {"drive", std::to_string(s.dev)},
  };
  std::string list;
  for (const auto& [name, value] : items) {
    korva::list_append_element(list, name);
    korva::list_append_element(list, value);
    if (argc > 2 && korvaArrayElementSet(i, argv[2], name, value.c_str(), false, false) != KORVA_OK)
      return KORVA_ERROR;
  }
  korvaSetResult(i, list);
  return KORVA_OK;
}

const SubcommandDef kFileSubcommands[] = {
    {"close", cmd_close, 2, 2, "close handle -- close an open file"},
    {"delete", cmd_unlink, 2, 2, "delete path -- delete a file; 1 on success"},
    {"dirname", file_dirname, 2, 2, "dirname path -- the path without its last part"},
    {"eof", cmd_eof, 2, 2, "eof handle -- 1 at the end of the file"},
    {"executable", file_executable, 2, 2, "executable path -- 1 for a file this process may run"},
    {"exists", file_exists, 2, 2, "exists path -- 1 when the path (or a wildcard match) exists"},
    {"extension", file_extension, 2, 2, "extension path -- the extension of the last part, dot included"},
    {"flush", cmd_flush, 1, 2, "flush ?handle? -- write out a stream's buffer"},
    {"gets", cmd_gets, 2, 5, "gets handle ?varname? ?-length n? -- read one line"},
    {"isdirectory", cmd_is_dir, 2, 2, "isdirectory path -- 1 for an existing folder"},
    {"isfile", cmd_is_file, 2, 2, "isfile path -- 1 for an existing file that is not a folder"},
    {"mkdir", cmd_mkdir, 2, 2, "mkdir path -- create one folder; 1 on success"},
    {"name", file_name, 2, 2, "name path -- the last part of the path"},
    {"normalize", file_normalize, 2, 2, "normalize path -- the absolute path with . and .. resolved"},
    {"open", cmd_open, 2, -1, "open path ?mode? ?retries? -- open a file; answers its handle"},
    {"readable", file_readable, 2, 2, "readable path -- 1 when this process may read the path"},
    {"rename", file_rename, 3, 3, "rename old new -- rename or move a file (never over an existing one)"},
    {"rewind", cmd_rewind, 2, 2, "rewind handle -- back to the start of the file"},
    {"seek", cmd_seek, 2, -1, "seek handle offset ?origin? -- move in the file (origin 0 start, 1 here, 2 end)"},
    {"size", cmd_filesize, 2, 2, "size path -- size of a file in bytes"},
    {"stat", file_stat, 2, 3, "stat path ?varname? -- the file's status as name and value pairs"},
    {"tell", cmd_tell, 2, 2, "tell handle -- the position in the file"},
    {"type", file_type, 2, 2, "type path -- link, directory or file"},
    {"unlink", cmd_unlink, 2, 2, "unlink path -- delete a file; 1 on success"},
    {"writeable", file_writeable, 2, 2, "writeable path -- 1 when this process may write the path"},
};

// Subcommands a plug-in provides: when it is loaded its command of the same
// name takes the call (argument vector from the subcommand word on, as for
// the built-in ones); until then the call fails naming the plug-in to load.
struct PluginSubcommand {
  const char* name;
  const char* library;
};
const PluginSubcommand kPluginSubcommands[] = {
    {"crc", "korva_crc"},
};

int run_plugin_subcommand(interp* i, const PluginSubcommand& sub, int argc, char** argv) {
  if (Command* c = korvaGetCommand(i, sub.name)) {
    int words = argc - 1;
    if (words < c->min_words || (c->max_words >= 0 && words > c->max_words)) return korvaWrongArgs(i, words, argv + 1);
    return c->handler(i, words, argv + 1, c->privdata);
  }
  korvaReportError(i, "file %s: lib %s is not loaded\r\n", sub.name, sub.library);
  return KORVA_ERROR;
}

// A word no built-in row names may be a plug-in's subcommand.
int file_miss(interp* i, int argc, char** argv) {
  for (const PluginSubcommand& sub : kPluginSubcommands)
    if (korva::text_equal(argv[1], sub.name, 0, true)) return run_plugin_subcommand(i, sub, argc, argv);
  return korvaError(i, argv[0], "Invalid command '%s'", argv[1]);
}

constexpr SubcommandTable kFileTable = korvaSubcommandTable(kFileSubcommands, SubcommandCase::ascii_insensitive,
                                                            SubcommandWords::from_subcommand, file_miss);

int cmd_file(interp* i, int argc, char** argv, void*) { return korvaDispatchSubcommand(i, kFileTable, argc, argv); }

const CommandDef kFileCommands[] = {
    {"file", cmd_file, 2, -1, "file subcommand ?arg ...? -- file and folder operations (exists, mkdir, open, ...)", KORVA_CMD_OUTSIDE},
};

}  // namespace

void register_file_commands(interp* i) {
  korvaRegisterCommands(i, kFileCommands, "Files");
  register_path_commands(i);
}
