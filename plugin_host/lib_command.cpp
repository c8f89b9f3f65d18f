// The `lib` command: loads a plug-in library, binds the commands it lists to
// the handlers it exports, hands it the common routines, answers queries on
// loaded modules and unloads them again.
#include "plugin_host/lib_command.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "interp/korva.h"
#include "platform/console.h"
#include "platform/dynlib.h"
#include "plugin_host/common_routines.h"
#include "plugin_host/module_list.h"
#include "support/ascii_compare.h"
#include "support/escape.h"

namespace {

struct LibOptions {
  bool list = false, nocomplain = false, verbose = false, unload = false, replace = false;
  bool info = false, modules = false, commands = false, description = false, loaded = false;
};

// Every argument from argv[1] on is compared exactly with each option word, so options may stand
// anywhere, even before the name; words matching none are ignored.
LibOptions scan_options(int argc, char** argv) {
  LibOptions o;
  const struct {
    const char* word;
    bool LibOptions::*flag;
  } kOptions[] = {{"-list", &LibOptions::list},       {"-nocomplain", &LibOptions::nocomplain},
                  {"-verbose", &LibOptions::verbose}, {"-unload", &LibOptions::unload},
                  {"-replace", &LibOptions::replace}, {"-info", &LibOptions::info},
                  {"-modules", &LibOptions::modules}, {"-commands", &LibOptions::commands},
                  {"-description", &LibOptions::description}, {"-loaded", &LibOptions::loaded}};
  for (int k = 1; k < argc; ++k)
    for (const auto& opt : kOptions)
      if (std::strcmp(argv[k], opt.word) == 0) o.*opt.flag = true;
  return o;
}

// The exports a plug-in offers, looked up by name.
struct Exports {
  korva_get_function_list_fn function_list = nullptr;
  korva_get_command_list_fn command_list = nullptr;
  korva_get_export_count_fn export_count = nullptr;
  korva_get_dll_version_fn version = nullptr;
  korva_get_dll_date_fn date = nullptr;
  korva_export_common_routines_fn common_routines = nullptr;

  // Each export is looked up by name; one the library lacks stays null.
  explicit Exports(platform::LibraryHandle h) {
    function_list = reinterpret_cast<korva_get_function_list_fn>(
        platform::library_symbol(h, KORVA_EXPORT_GET_FUNCTION_LIST));
    command_list = reinterpret_cast<korva_get_command_list_fn>(
        platform::library_symbol(h, KORVA_EXPORT_GET_COMMAND_LIST));
    export_count = reinterpret_cast<korva_get_export_count_fn>(
        platform::library_symbol(h, KORVA_EXPORT_GET_EXPORT_COUNT));
    version = reinterpret_cast<korva_get_dll_version_fn>(platform::library_symbol(h, KORVA_EXPORT_GET_DLL_VERSION));
    date = reinterpret_cast<korva_get_dll_date_fn>(platform::library_symbol(h, KORVA_EXPORT_GET_DLL_DATE));
    common_routines = reinterpret_cast<korva_export_common_routines_fn>(
        platform::library_symbol(h, KORVA_EXPORT_COMMON_ROUTINES));
  }
  // Binding needs the function list, the command list and the count; version, date and common
  // routines are optional.
  bool bindable() const { return function_list && command_list && export_count; }
};

template <typename Fn>
Fn symbol(platform::LibraryHandle h, const char* name) {
  return reinterpret_cast<Fn>(platform::library_symbol(h, name));
}

// The library path a name stands for, and the module name. A name with a
// folder is unescaped as a script path; without an extension the platform's
// library extension is added, and ".dll" names the same module's ".so".
struct LibraryName {
  std::string path;    // as given (unescaped), extension settled
  std::string module;  // file name without folder and extension
  bool has_folder = false;
};

// Examples: "net" gives path "net.so" and module "net"; "plugins/net.dll" gives "plugins/net.so"
// and "net"; in "a.b/c" the dot lies in the folder, giving "a.b/c.so" and "c".
LibraryName library_name(const char* arg) {
  LibraryName n;
  std::string text = arg;
  n.has_folder = text.find('/') != std::string::npos;
  if (n.has_folder) text = korva::unescape_text(text);
  size_t slash = text.rfind('/');
  size_t base = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = text.rfind('.');
  // A dot counts as an extension only when it lies in the file name, after the last slash.
  bool has_ext = dot != std::string::npos && dot >= base;
  if (has_ext && korva::text_equal(text.c_str() + dot, ".dll", 0, true)) text.replace(dot, std::string::npos, ".so");
  else if (!has_ext) text += ".so";
  n.path = text;
  // The dot is found again in the final path because the extension may just have been replaced or
  // added.
  dot = text.rfind('.');
  n.module = text.substr(base, dot == std::string::npos || dot < base ? std::string::npos : dot - base);
  return n;
}

// Loads a library: a name without a folder is looked for next to the running
// program, then in <program dir>/../lib/korva/, then by the system's search.
platform::LibraryHandle open_library(const LibraryName& n, std::string& reason) {
  if (n.has_folder) return platform::library_open(n.path, reason);
  const std::string dir = platform::program_directory();
  // Reasons from these two tries are dropped; only the system search's reason reaches the caller.
  for (const std::string& candidate : {dir + "/" + n.path, dir + "/../lib/korva/" + n.path}) {
    std::string why;
    if (platform::LibraryHandle h = platform::library_open(candidate, why)) return h;
  }
  return platform::library_open(n.path, reason);
}

bool chatty(const LibOptions& o) { return o.verbose || korvaDebugMode(); }

// With -nocomplain every failure answers KORVA_OK instead of code.
int fail(const LibOptions& o, int code = KORVA_ERROR) { return o.nocomplain ? KORVA_OK : code; }

// Deletes every command whose handler is `fn`; true when one was deleted or
// there was none to delete.
bool unbind_handler(interp* i, korvaCmdFunc fn) {
  // Names are gathered first and unregistered afterwards so the command container is not changed
  // while it is walked.
  std::vector<std::string> names;
  for (const Command& c : i->commands)
    if (c.handler == fn) names.push_back(c.name);
  for (const std::string& name : names) korvaUnregisterCommand(i, name.c_str());
  return true;
}

int answer_commands(interp* i, const char* cmd, const LibOptions& o, const LoadedModule& m) {
  Exports e(m.handle);
  const char** names = e.command_list ? e.command_list() : nullptr;
  if (!names || !e.export_count) {
    if (!o.nocomplain) korvaError(i, cmd, "Failed to link to exports in '%s'", m.name.c_str());
    return fail(o);
  }
  std::string text;
  // Stops at export_count or at the first null name, whichever comes first, joining names with
  // single spaces.
  for (int32_t k = 0, n = e.export_count(); k < n && names[k]; ++k) {
    if (k) text += ' ';
    text += names[k];
  }
  korvaSetResult(i, text);
  return KORVA_OK;
}

std::string info_line(const Exports& e, platform::LibraryHandle h) {
  const char* date = e.date();
  char buf[128];
  // The version is kept in hundredths, so 123 prints as 1.23; the handle prints in hex and the
  // line is cut to 42 characters.
  std::snprintf(buf, sizeof buf, "%.2f %s 0x%llx", e.version() / 100.0, date ? date : "",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(h)));
  return std::string(buf).substr(0, 42);
}

int answer_info(interp* i, const LibOptions& o, const LoadedModule& m) {
  Exports e(m.handle);
  // Both the version and the date export are needed.
  if (!e.version || !e.date) return o.nocomplain ? KORVA_OK : KORVA_ERROR;
  korvaSetResult(i, info_line(e, m.handle));
  return KORVA_OK;
}

int unload(interp* i, const char* cmd, const LibOptions& o, const LibraryName& n) {
  // lib_run calls this only after finding the module, so m is not null here.
  LoadedModule* m = korvaFindModule(n.module);
  platform::LibraryHandle h = m->handle;
  if (!platform::library_handle_valid(h)) {
    if (!o.nocomplain) korvaError(i, cmd, "Can't find or unload library '%s'", n.path.c_str());
    return fail(o);
  }
  Exports e(h);
  long unbound = 0;
  const char** functions = e.bindable() ? e.function_list() : nullptr;
  const char** commands = e.bindable() ? e.command_list() : nullptr;
  if (functions && commands) {
    // Commands are unbound by handler rather than by name, so every command bound to an exported
    // function goes, whatever it is called.
    for (int32_t k = 0, count = e.export_count(); k < count; ++k) {
      auto fn = symbol<korvaCmdFunc>(h, functions[k]);
      if (!fn) {
        if (!o.nocomplain)
          korvaError(i, cmd, "No exported DLL function '%s' in library %s", functions[k], n.path.c_str());
        continue;
      }
      if (unbind_handler(i, fn)) ++unbound;
    }
  }
  // Handlers are unbound before the library closes so no command is left pointing into unloaded
  // code; the module entry goes last.
  std::string module = m->name;
  platform::library_close(h);
  korvaRemoveModule(module);
  if (chatty(o)) platform::console_printf(platform::Stream::out, "%s: Unloaded '%s'\r\n", cmd, n.path.c_str());
  // The result counts the exported functions whose symbol was found.
  korvaSetResult(i, std::to_string(unbound));
  return KORVA_OK;
}

// Binds command k of the plug-in; true when it was bound.
bool bind_one(interp* i, const char* cmd, const LibOptions& o, const LibraryName& n, platform::LibraryHandle h,
              const char* command, const char* function) {
  auto fn = symbol<korvaCmdFunc>(h, function);
  if (!fn) {
    if (!o.nocomplain) korvaError(i, cmd, "No exported DLL function '%s' in library %s", function, n.path.c_str());
    return false;
  }
  // With -replace an existing command of that name is removed first; without it registration
  // answers KORVA_DEFINED and this command is skipped.
  if (o.replace) korvaUnregisterCommand(i, command);
  // Plug-in commands reach outside the process: a sandbox never takes them.
  auto usage = std::make_shared<std::string>(std::string(command) + " ?arg ...? -- command of the plug-in " +
                                             n.module);
  // def holds only the usage's c_str; the shared_ptr owning that text is passed to
  // korvaRegisterCommandDef along with it.
  CommandDef def{command, fn, 0, -1, usage->c_str(), KORVA_CMD_OUTSIDE, nullptr};
  int rc = korvaRegisterCommandDef(i, def, usage);
  if (rc == KORVA_DEFINED) {
    if (!o.nocomplain) korvaError(i, "lib", "Command '%s' already defined", command);
    return false;
  }
  if (rc != KORVA_OK) {
    if (!o.nocomplain) korvaError(i, cmd, "Failed to register command '%s' -> '%s'", command, function);
    return false;
  }
  if (chatty(o)) platform::console_printf(platform::Stream::out, "%s: Loaded command '%s'\r\n", cmd, command);
  return true;
}

int load(interp* i, const char* cmd, const LibOptions& o, const LibraryName& n) {
  platform::LibraryHandle h;
  // Reached with a listed module only under -replace, since lib_run answers before calling load
  // otherwise.
  if (LoadedModule* m = korvaFindModule(n.module)) {
    h = m->handle;  // -replace on a listed module binds again without loading again
  } else {
    std::string reason;
    h = open_library(n, reason);
    if (!h) {
      if (!o.nocomplain) korvaError(i, cmd, "Failed to link to library %s", n.path.c_str());
      if (chatty(o) && !reason.empty())
        platform::console_printf(platform::Stream::out, "%s: %s\r\n", cmd, reason.c_str());
      return fail(o);
    }
    // The module is listed as soon as the library opens.
    korvaAddModule(n.module, h);
  }
  if (!platform::library_handle_valid(h)) {
    if (!o.nocomplain) korvaError(i, cmd, "Can't load library '%s' (Bad handle 0x0)", n.path.c_str());
    return fail(o);
  }
  Exports e(h);
  // The optional init export runs on every load, a -replace rebind of a listed module included.
  if (auto init = symbol<korva_lib_init_fn>(h, KORVA_EXPORT_LIB_INIT)) init();
  long bound = 0;
  std::string list;
  int32_t count = e.bindable() ? e.export_count() : 0;
  const char** functions = nullptr;
  const char** commands = nullptr;
  if (e.bindable()) {
    functions = e.function_list();
    commands = e.command_list();
    if (!functions || !commands) {
      if (!o.nocomplain) korvaError(i, cmd, "No exported functions found");
    } else {
      for (int32_t k = 0; k < count; ++k) {
        // Entries with a null command or function name are skipped without an error.
        if (!commands[k] || !functions[k]) continue;
        if (!bind_one(i, cmd, o, n, h, commands[k], functions[k])) continue;
        if (o.list) list += std::string(commands[k]) + " ";
        ++bound;
      }
    }
  }
  // With -list the result is the bound names separated by spaces; otherwise it is their count.
  if (o.list) {
    while (!list.empty() && list.back() == ' ') list.pop_back();
    korvaSetResult(i, list);
  } else {
    if (chatty(o)) {
      platform::console_printf(platform::Stream::out, "%s: Loaded %s - %li command(s)'\r\n", cmd, n.path.c_str(),
                               bound);
      if (o.info && e.version && e.date) {
        platform::console_printf(platform::Stream::out, "v%.2f %s\r\n", e.version() / 100.0,
                                 e.date() ? e.date() : "");
      }
    }
    korvaSetResult(i, std::to_string(bound));
  }
  // A plug-in without the common-routines export keeps its commands; otherwise its answer to the
  // handshake must equal the host's routine count, or everything bound above is taken back.
  if (!e.common_routines) return KORVA_OK;
  int32_t received = korvaExportCommonRoutines(e.common_routines);
  if (received == KORVA_COMMON_ROUTINE_COUNT) return KORVA_OK;
  // The plug-in was built for another table: take everything back.
  if (functions && commands) {
    // Only commands whose function symbol resolves are unregistered, the same ones bind_one could
    // have bound.
    for (int32_t k = 0; k < count; ++k)
      if (commands[k] && functions[k] && platform::library_symbol(h, functions[k]))
        korvaUnregisterCommand(i, commands[k]);
  }
  std::string module = korvaFindModule(n.module) ? korvaFindModule(n.module)->name : n.module;
  platform::library_close(h);
  korvaRemoveModule(module);
  if (o.nocomplain) return KORVA_OK;
  korvaReportError(i, "lib: Error exporting common functions for '%s'. Check library version (%li export(s))\r\n",
                   module.c_str(), static_cast<long>(received));
  return KORVA_ERROR;
}

int lib_run(interp* i, int argc, char** argv) {
  const char* cmd = argv[0];
  LibOptions o = scan_options(argc, argv);
  // -loaded answers 1 or 0 for whichever of the first two arguments is not the option itself.
  if (o.loaded && argc >= 3) {
    const char* name = std::strcmp(argv[1], "-loaded") == 0 ? argv[2] : argv[1];
    korvaSetResult(i, korvaFindModule(library_name(name).module) ? "1" : "0");
    return KORVA_OK;
  }
  // -modules answers the loaded module names joined by spaces.
  if (o.modules) {
    std::string text;
    const auto& list = korvaModules();
    for (size_t k = 0; k < list.size(); ++k) {
      text += list[k].name;
      if (k + 1 < list.size()) text += ' ';
    }
    korvaSetResult(i, text);
    return KORVA_OK;
  }
  LibraryName n = library_name(argv[1]);
  LoadedModule* m = korvaFindModule(n.module);
  if (m && o.verbose && !o.unload)
    platform::console_printf(platform::Stream::out, "lib: Module %s already loaded\r\n", m->name.c_str());
  // The plug-in's cleanup export is asked first; KORVA_LIB_BUSY stops the unload with result 0
  // before any command is unbound.
  if (o.unload) {
    if (!m) {
      if (!o.nocomplain) korvaError(i, cmd, "Module '%s' is not loaded", n.module.c_str());
      return fail(o);
    }
    if (auto cleanup = symbol<korva_lib_cleanup_fn>(m->handle, KORVA_EXPORT_LIB_CLEANUP)) {
      if (cleanup(0) == KORVA_LIB_BUSY) {
        if (!o.nocomplain) korvaError(i, cmd, "Module %s is busy. Can't be unloaded", m->name.c_str());
        korvaSetResult(i, "0");
        return fail(o);
      }
    }
  }
  // These queries are checked before -unload acts, so with -unload as well they answer after
  // cleanup has run and nothing is unloaded.
  if (o.commands || o.info) {
    if (!m) {
      if (!o.nocomplain) korvaError(i, cmd, "Module '%s' is not loaded", n.module.c_str());
      return fail(o);
    }
    return o.commands ? answer_commands(i, cmd, o, *m) : answer_info(i, o, *m);
  }
  if (o.unload) return unload(i, cmd, o, n);
  // A loaded module is loaded again only with -replace; otherwise -description answers its comment
  // export or the empty string, and anything else is an error.
  if (m && !o.replace) {
    if (o.description) {
      auto comment = symbol<korva_get_dll_comment_fn>(m->handle, KORVA_EXPORT_GET_DLL_COMMENT);
      const char* text = comment ? comment() : nullptr;
      korvaSetResult(i, text ? text : "");
      return KORVA_OK;
    }
    if (!o.nocomplain) korvaError(i, cmd, "Library '%s' already loaded", m->name.c_str());
    return fail(o);
  }
  return load(i, cmd, o, n);
}

int cmd_lib(interp* i, int argc, char** argv, void*) {
  // The exception is reported and then rethrown, so it still reaches the caller.
  try {
    return lib_run(i, argc, argv);
  } catch (...) {
    std::string message = std::string(argv[0]) + ": Unhandled exception";
    korvaReportException(message.c_str(), argv[0]);
    throw;
  }
}

const CommandDef kPluginHostCommands[] = {
    {"lib", cmd_lib, 2, -1,
     "lib name ?-list? ?-nocomplain? ?-verbose? ?-unload? ?-replace? ?-info? ?-description? ?-commands? | "
     "lib name -loaded | lib -modules -- load, query or unload a plug-in library",
     KORVA_CMD_OUTSIDE},
};

}  // namespace

void korvaRegisterPluginHost(interp* i) { korvaRegisterCommands(i, kPluginHostCommands, "Plug-ins"); }
