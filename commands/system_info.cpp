// What the system tells about itself and the process: the environment, ids,
// names, disks, memory and the user's rights.
#include <string>

#include "commands/families.h"
#include "commands/files_internal.h"
#include "commands/system_words.h"
#include "commands/unavailable.h"
#include "interp/korva.h"
#include "platform/files.h"
#include "platform/identity.h"
#include "platform/process.h"
#include "support/escape.h"
#include "support/list_text.h"

namespace {

int answer(interp* i, const std::string& text) {
  korvaSetResult(i, text);
  return KORVA_OK;
}

int flag(interp* i, bool yes) { return answer(i, yes ? "1" : "0"); }

// getenv ?name? ?default?: one variable, or every one as a name and value list.
int cmd_getenv(interp* i, int argc, char** argv, void*) {
  if (argc == 1) {
    std::string list;
    for (const auto& [name, value] : platform::environment()) {
      korva::list_append_element(list, name);
      korva::list_append_element(list, value);
    }
    return answer(i, list);
  }
  std::string value;
  if (platform::environment_value(argv[1], value)) return answer(i, value);
  return answer(i, argc > 2 ? argv[2] : "");
}

// The `env` array published at start-up follows the environment, in the
// escaped form it was published in.
void mirror_in_env_array(interp* i, const char* name, const std::string* value) {
  Var* env = korvaGetVar(i, "::env", -1);
  if (!env || env->type != VT_ARRAY) return;
  if (value) korvaArraySet(i, env, name, korva::escape_text(*value).c_str());
  else korvaArrayUnset(i, env, name);
}

// setenv name ?value?: sets the variable for this process and the programs it
// starts; without a value it is removed.
int cmd_setenv(interp* i, int argc, char** argv, void*) {
  std::string value = argc > 2 ? argv[2] : "";
  const std::string* v = argc > 2 ? &value : nullptr;
  if (!platform::set_environment(argv[1], v)) return korvaError(i, argv[0], "Invalid variable name '%s'", argv[1]);
  mirror_in_env_array(i, argv[1], v);
  return answer(i, value);
}

// pid ?handle?: as Tcl's; an open file is never a pipeline of processes here,
// so a handle answers the empty list.
int cmd_pid(interp* i, int argc, char** argv, void*) {
  if (argc == 1) return answer(i, std::to_string(platform::process_id()));
  int64_t handle = 0;
  if (!korvaWholeNumber(argv[1], handle) || !open_file_of(i, handle))
    return korvaError(i, argv[0], "Invalid stream handle '%s'", argv[1]);
  return answer(i, "");
}
int cmd_tid(interp* i, int, char**, void*) { return answer(i, std::to_string(platform::thread_id())); }
int cmd_hostname(interp* i, int, char**, void*) { return answer(i, platform::host_name()); }
int cmd_username(interp* i, int, char**, void*) { return answer(i, platform::user_name()); }

// The folder a disk query looks at: the one named, else the current one.
std::string disk_path(int argc, char** argv) { return argc > 1 ? script_path(argv[1]) : std::string("."); }

bool disk(interp* i, int argc, char** argv, platform::DiskSpace& space) {
  std::string path = disk_path(argc, argv), reason;
  if (platform::disk_space(path, space, reason)) return true;
  korvaError(i, argv[0], "Cannot examine '%s': %s", path.c_str(), reason.c_str());
  return false;
}

int cmd_diskfree(interp* i, int argc, char** argv, void*) {
  platform::DiskSpace space;
  if (!disk(i, argc, argv, space)) return KORVA_ERROR;
  return answer(i, std::to_string(space.available));
}

int cmd_diskstat(interp* i, int argc, char** argv, void*) {
  platform::DiskSpace space;
  if (!disk(i, argc, argv, space)) return KORVA_ERROR;
  std::string list;
  const std::pair<const char*, uint64_t> items[] = {
      {"total", space.total},
      {"free", space.free},
      {"available", space.available},
      {"used", space.total - space.free},
  };
  for (const auto& [name, bytes] : items) {
    korva::list_append_element(list, name);
    korva::list_append_element(list, std::to_string(bytes));
  }
  return answer(i, list);
}

int cmd_disktype(interp* i, int argc, char** argv, void*) {
  std::string path = disk_path(argc, argv), type, reason;
  if (!platform::file_system_type(path, type, reason))
    return korvaError(i, argv[0], "Cannot examine '%s': %s", path.c_str(), reason.c_str());
  return answer(i, type);
}

int cmd_mem_used(interp* i, int, char**, void*) { return answer(i, std::to_string(platform::process_memory_used())); }

int cmd_sysfree(interp* i, int, char** argv, void*) {
  uint64_t bytes = 0;
  if (!platform::system_memory_available(bytes)) return korvaError(i, argv[0], "Cannot read the system's memory");
  return answer(i, std::to_string(bytes));
}

// Administrator rights here are the superuser's; a process either has them
// or not, so "elevated" is the same question.
int cmd_is_admin(interp* i, int, char**, void*) { return flag(i, platform::user_is_superuser()); }

const CommandDef kSystemCommands[] = {
    {"diskfree", cmd_diskfree, 1, 2,
     "diskfree ?path? -- bytes this user may still write on the file system holding path (default .)",
     KORVA_CMD_OUTSIDE},
    {"diskstat", cmd_diskstat, 1, 2,
     "diskstat ?path? -- {total N free N available N used N} in bytes for the file system holding path",
     KORVA_CMD_OUTSIDE},
    {"disktype", cmd_disktype, 1, 2, "disktype ?path? -- the file system type holding path (ext4, tmpfs, nfs ...)",
     KORVA_CMD_OUTSIDE},
    {"elevate", korvaNotAvailable, 1, -1, "elevate ... -- not available in this build",
     KORVA_CMD_OUTSIDE | KORVA_CMD_UNAVAILABLE},
    {"getenv", cmd_getenv, 1, 3,
     "getenv ?name? ?default? -- an environment variable (default, else empty, when unset); all as a name value "
     "list",
     KORVA_CMD_OUTSIDE},
    {"getsid", korvaNotAvailable, 1, -1, "getsid ... -- not available in this build",
     KORVA_CMD_OUTSIDE | KORVA_CMD_UNAVAILABLE},
    {"hostname", cmd_hostname, 1, 1, "hostname -- the machine's network name", KORVA_CMD_OUTSIDE},
    {"is_admin", cmd_is_admin, 1, 1, "is_admin -- 1 when the process runs as the superuser (effective user id 0)",
     KORVA_CMD_OUTSIDE},
    {"is_elevated", cmd_is_admin, 1, 1, "is_elevated -- 1 when the process runs with the superuser's rights",
     KORVA_CMD_OUTSIDE},
    {"mem_used", cmd_mem_used, 1, 1, "mem_used -- bytes of memory this process holds in RAM", KORVA_CMD_OUTSIDE},
    {"pid", cmd_pid, 1, 2, "pid ?handle? -- this process's id (a file handle, no pipeline: empty)", KORVA_CMD_OUTSIDE},
    {"setenv", cmd_setenv, 2, 3,
     "setenv name ?value? -- set an environment variable (and env(name)); without value remove it; answers the value",
     KORVA_CMD_OUTSIDE},
    {"sysfree", cmd_sysfree, 1, 1, "sysfree -- bytes of memory the system can still give to programs",
     KORVA_CMD_OUTSIDE},
    {"tid", cmd_tid, 1, 1, "tid -- the id of the thread running the script", KORVA_CMD_OUTSIDE},
    {"username", cmd_username, 1, 1, "username -- the login name of the user running the process", KORVA_CMD_OUTSIDE},
};

}  // namespace

void register_system_info_commands(interp* i) { korvaRegisterCommands(i, kSystemCommands, "System"); }
