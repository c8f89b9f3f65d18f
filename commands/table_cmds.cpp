// Commands on the command table and the interpreter options: alias, rename,
// undef, cmdcount, commands, procs, is_command, autoexec, option, help.
#include <cstring>
#include <string>
#include <vector>

#include "commands/families.h"
#include "interp/korva.h"
#include "platform/console.h"
#include "support/glob.h"
#include "support/ascii_compare.h"

using platform::Stream;

namespace {

// Answers "ON" or "OFF" in capitals; `option name` with no further word uses it to report a flag.
int set_flag_result(interp* i, bool on) {
  korvaSetResult(i, on ? "ON" : "OFF");
  return KORVA_OK;
}

// ---- alias, rename, undef ----

int cmd_alias(interp* i, int argc, char** argv, void*) {
  // With the fourth word "-nocomplain", a missing source or a taken name answers "0" instead of
  // raising an error. The row allows at most four words, so that is the only place the flag can
  // be.
  bool quiet = argc > 3 && std::strcmp(argv[argc - 1], "-nocomplain") == 0;
  const char* fresh = argv[1];
  const char* existing = argv[2];
  Command* src = korvaGetCommand(i, existing);
  if (!src) {
    if (quiet) return korvaSetResult(i, "0"), KORVA_OK;
    return korvaError(i, argv[0], "Command '%s' not found", existing);
  }
  // An existing command is never overwritten; the new name must be free.
  if (korvaGetCommand(i, fresh)) {
    if (quiet) return korvaSetResult(i, "0"), KORVA_OK;
    return korvaError(i, "alias", "Alias '%s' already exists", fresh);
  }
  if (korvaAliasCommand(i, fresh, existing) != KORVA_OK)
    return korvaError(i, "alias", "Failed to register '%s' as alias for '%s'", fresh, existing);
  // "1" means the alias was made, so scripts can tell it apart from the quiet "0".
  korvaSetResult(i, "1");
  return KORVA_OK;
}

// The running procedure and its caller cannot be renamed or removed.
int active_check(interp* i, const char* cmd, const char* name, const char* verb) {
  // Only the current frame and its direct parent are compared. For example, inside proc `a` called
  // from `b`, `undef a` and `undef b` both fail, but a grandparent can be removed.
  Callframe* f = i->callframe;
  if (f && f->has_procname && f->procname == name)
    return korvaError(i, cmd, "Can't %s the active proc '%s'", verb, name);
  Callframe* parent = f ? f->parent : nullptr;
  if (parent && parent->has_procname && parent->procname == name) {
    if (std::strcmp(verb, "rename") == 0) return korvaError(i, cmd, "Can't rename active proc's parent: '%s'", name);
    return korvaError(i, cmd, "Can't undef active proc's parent:'%s'", name);
  }
  return KORVA_OK;
}

int cmd_rename(interp* i, int, char** argv, void*) {
  const char* old_name = argv[1];
  const char* new_name = argv[2];
  // Existence is checked before the active check, so renaming an unknown name always reports "not
  // found".
  if (!korvaGetCommand(i, old_name)) return korvaError(i, argv[0], "Command '%s' not found", old_name);
  if (active_check(i, argv[0], old_name, "rename") != KORVA_OK) return KORVA_ERROR;
  // An empty new name removes the command, as Tcl's rename does.
  if (!*new_name) {
    korvaUnregisterCommand(i, old_name);
    korvaSetResult(i, "", 0);
    return KORVA_OK;
  }
  int rc = korvaRenameCommand(i, old_name, new_name);
  // KORVA_DEFINED means the target name is already taken; any other failure gets the generic
  // report.
  if (rc == KORVA_DEFINED) return korvaError(i, argv[0], "Command '%s' already exists", new_name);
  if (rc != KORVA_OK) return korvaError(i, argv[0], "Failed to rename '%s'", old_name);
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

int cmd_undef(interp* i, int argc, char** argv, void*) {
  bool quiet = false, procs_only = false;
  const char* filter = nullptr;
  std::vector<std::string> names;
  // Options may come anywhere among the names; "-glob" takes the next word as its filter, whatever
  // that word is.
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "-nocomplain") == 0) quiet = true;
    else if (std::strcmp(argv[k], "-proc") == 0) procs_only = true;
    else if (std::strcmp(argv[k], "-glob") == 0) {
      if (k + 1 >= argc) return korvaError(i, argv[0], "-glob requires a filter argument");
      filter = argv[++k];
    } else names.push_back(argv[k]);
  }
  // Matching names are collected first and removed in the later loop, so the command table is not
  // changed while it is being walked.
  if (filter)
    for (const auto& c : i->commands)
      if (korva::glob_match(filter, c.name.c_str()) && (!procs_only || (c.flags & KORVA_CMD_PROC))) names.push_back(c.name);
  long removed = 0;
  // Each name is looked up again. In `undef a a` the second `a` is already gone and raises "not
  // found", unless -nocomplain or -glob was given.
  for (const auto& name : names) {
    Command* c = korvaGetCommand(i, name.c_str());
    // With -proc, a command that is not a procedure counts as missing even when it is named
    // outright.
    if (!c || (procs_only && !(c->flags & KORVA_CMD_PROC))) {
      if (quiet || filter) continue;
      return korvaError(i, argv[0], "Command '%s' not found", name.c_str());
    }
    // The active check uses the table's own name, which can differ from the word as written.
    if (active_check(i, argv[0], c->name.c_str(), "undef") != KORVA_OK) return KORVA_ERROR;
    korvaUnregisterCommand(i, name.c_str());
    ++removed;
  }
  korvaSetResult(i, std::to_string(removed));
  return KORVA_OK;
}

// ---- counters and queries ----

int cmd_cmdcount(interp* i, int argc, char** argv, void*) {
  // "-reset" anywhere wins. `cmdcount {puts x} -reset` zeroes the counter and answers 0 without
  // running the script.
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "-reset") == 0) {
      i->command_counter = 0;
      korvaSetResult(i, "0");
      return KORVA_OK;
    }
  }
  if (argc == 1) {
    korvaSetResult(i, std::to_string(i->command_counter));
    return KORVA_OK;
  }
  // The error variables are cleared before the script runs.
  set_var(i, "::errorInfo", "");
  set_var(i, "::errorCode", "0");
  set_var(i, "::errorLine", "0");
  const char* var = argc > 2 ? argv[2] : nullptr;
  // The variable is set to empty before the script runs, so it exists even if the script fails
  // before it is filled.
  if (var) korvaAccessVar(i, var, "", 0);
  long before = i->command_counter;
  int code = korvaEval(i, argv[1]);
  // Only the growth during the script is counted, nested commands included. For example, a counter
  // at 100 before and 105 after answers 5.
  long dispatched = i->command_counter - before;
  if (var) {
    std::string value;
    // The variable receives the script's result on success, otherwise ::errorMsg if that variable
    // exists, otherwise "cmdcount: Exception (Code N)". cmdcount itself still answers KORVA_OK
    // with the count.
    if (code == KORVA_OK) {
      value = i->result;
    } else if (Var* msg = korvaGetVar(i, "::errorMsg", -1)) {
      value = msg->value;
    } else {
      value = std::string(argv[0]) + ": Exception (Code " + std::to_string(code) + ")";
    }
    korvaAccessVar(i, var, value.c_str(), 0);
  }
  korvaSetResult(i, std::to_string(dispatched));
  return KORVA_OK;
}

// Names come out in table order, joined by single blanks, with nothing quoted. `procs` passes true
// to keep only rows flagged as procedures.
int list_commands(interp* i, int argc, char** argv, bool procs_only) {
  const char* pattern = argc > 1 ? argv[1] : nullptr;
  std::string out;
  for (const auto& c : i->commands) {
    if (procs_only && !(c.flags & KORVA_CMD_PROC)) continue;
    if (pattern && !korva::glob_match(pattern, c.name.c_str(), true)) continue;
    if (!out.empty()) out += ' ';
    out += c.name;
  }
  korvaSetResult(i, out);
  return KORVA_OK;
}

int cmd_commands(interp* i, int argc, char** argv, void*) { return list_commands(i, argc, argv, false); }
int cmd_procs(interp* i, int argc, char** argv, void*) { return list_commands(i, argc, argv, true); }

int cmd_is_command(interp* i, int, char** argv, void*) {
  korvaSetResult(i, korvaGetCommand(i, argv[1]) ? "1" : "0");
  return KORVA_OK;
}

// ---- options ----

struct OptionRow {
  const char* name;
  bool* flag;
  const char* listing;  // the option listing's line, "%3s" for on/off
};

// The order of these rows is the listing order and also the index into SavedOptions::values.
const OptionRow kOptions[] = {
    {"autoexec", &korvaOptions.autoexec, "autoexec      %3s: Autoexec unknown (disables CLI C-like escapes if ON)\r\n"},
    {"echo", &korvaOptions.console_echo, "echo          %3s: Echo command and error results\r\n"},
    {"escape", &korvaOptions.escape, "escape        %3s: C-like escapes. (Disabled in CLI by autoexec ON)\r\n"},
    {"expression", &korvaOptions.expression, "expression    %3s: Flow control uses %s\r\n"},
    {"preprocessor", &korvaOptions.preprocessor, "preprocessor  %3s: Macro preprocessor\r\n"},
    {"stacktrace", &korvaOptions.stacktrace, "stacktrace    %3s: Debug stack trace\r\n"},
    {"breakpoint", &korvaOptions.breakpoint, "breakpoint    %3s: Debugging Breakpoints\r\n"},
};
constexpr size_t kOptionCount = sizeof kOptions / sizeof kOptions[0];

// The values `push` saved; they start as the values current at the first use
// of `option`. Kept in the process record, like the options themselves.
struct SavedOptions {
  // Stays false until the first `option` call copies the current flags into values.
  bool ready = false;
  bool values[kOptionCount] = {};
};
// Only the address of this constant is used, as the key of the process slot; its value is never
// read here.
const char kSavedOptionsSlot = 0;
SavedOptions& saved_options() { return korvaProcessSlot<SavedOptions>(&kSavedOptionsSlot); }

// Applies a new value with the options that go with it.
void apply_option(size_t k, bool on) {
  *kOptions[k].flag = on;
  // Some options switch others. Turning escape on turns autoexec off, echo is copied into verbose
  // in both directions, and turning breakpoint on also turns echo and stacktrace on.
  std::string name = kOptions[k].name;
  if (name == "escape" && on) korvaOptions.autoexec = false;
  if (name == "echo") korvaOptions.verbose = on;
  if (name == "breakpoint" && on) korvaOptions.console_echo = korvaOptions.stacktrace = true;
}

void print_options() {
  platform::console_write(Stream::out, "Option Settings:\r\n\r\n");
  platform::console_write(Stream::out, "Subcommand    Arg  Comment\r\n");
  platform::console_write(Stream::out, std::string(75, '-') + "\r\n");
  for (const auto& row : kOptions) {
    const char* state = *row.flag ? "on" : "off";
    // The expression row's listing has a second %s, filled with "[expr]" when the option is on and
    // "[eval]" when it is off.
    if (std::strcmp(row.name, "expression") == 0)
      platform::console_printf(Stream::out, row.listing, state, *row.flag ? "[expr]" : "[eval]");
    else
      platform::console_printf(Stream::out, row.listing, state);
  }
}

int cmd_option(interp* i, int argc, char** argv, void*) {
  SavedOptions& saved = saved_options();
  // The snapshot is taken on the first call, so a pop with no earlier push restores the values
  // from that first use.
  if (!saved.ready) {
    for (size_t k = 0; k < kOptionCount; ++k) saved.values[k] = *kOptions[k].flag;
    saved.ready = true;
  }
  if (argc == 1) {
    print_options();
    return KORVA_OK;
  }
  size_t k = 0;
  while (k < kOptionCount && !korva::text_equal(kOptions[k].name, argv[1], 0, true)) ++k;
  if (k == kOptionCount) {
    // An unknown name is both reported and left as the result, line end included.
    std::string msg = std::string(argv[0]) + ": Unknown option '" + argv[1] + "'\r\n";
    korvaReportError(i, "%s", msg.c_str());
    korvaSetResult(i, msg);
    return KORVA_ERROR;
  }
  if (argc == 2) return set_flag_result(i, *kOptions[k].flag);
  bool push = false, pop = false, on = false, off = false, reset = false;
  // Several words may be combined. An unrecognised word ends the command at once, answering "ON"
  // with nothing changed. For example, `option echo push bogus` does not save anything.
  for (int w = 2; w < argc; ++w) {
    const char* word = argv[w];
    if (korva::text_equal(word, "push", 0, true)) push = true;
    else if (korva::text_equal(word, "pop", 0, true)) pop = true;
    else if (korva::text_equal(word, "on", 0, true)) on = true;
    else if (korva::text_equal(word, "off", 0, true)) off = true;
    else if (korva::text_equal(word, "reset", 0, true)) reset = true;
    else return korvaSetResult(i, "ON"), KORVA_OK;
  }
  // Push saves before pop restores, so `push pop` changes nothing. Reset outranks on, which
  // outranks off, and reset only affects breakpoint.
  if (push) saved.values[k] = *kOptions[k].flag;
  if (pop) apply_option(k, saved.values[k]);
  if (reset) {
    // No configuration file is named, so there is no stored value to reload;
    // `breakpoint` has none anyway and is switched on.
    if (std::strcmp(kOptions[k].name, "breakpoint") == 0) apply_option(k, true);
  } else if (on) {
    apply_option(k, true);
  } else if (off) {
    apply_option(k, false);
  }
  return KORVA_OK;
}

int cmd_autoexec(interp* i, int argc, char** argv, void*) {
  // Any word count other than exactly one argument just prints the setting, even with two extra
  // words.
  if (argc != 2) {
    platform::console_write(Stream::out, korvaOptions.autoexec ? "Autoexec is ON\r\n" : "Autoexec is OFF\r\n");
    return KORVA_OK;
  }
  // Any word that does not match "ON" switches autoexec off.
  korvaOptions.autoexec = korva::text_equal(argv[1], "ON", 0, true);
  // `escape` would be reloaded from the configuration key here; none is named.
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

// ---- help ----

std::string usage_of(const Command& c) {
  // The row's own usage comes first; a procedure without one gets a generic line, and anything
  // else gets "no help available".
  if (c.usage) return c.usage;
  if (c.flags & KORVA_CMD_PROC) return c.name + " ... -- procedure defined by the script";
  return c.name + " -- no help available";
}

int cmd_help(interp* i, int argc, char** argv, void*) {
  if (argc == 1) {
    // Every line is printed in table order, and the result is left as it was.
    for (const auto& c : i->commands) platform::console_write(Stream::out, usage_of(c) + "\r\n");
    return KORVA_OK;
  }
  Command* c = korvaGetCommand(i, argv[1]);
  if (!c) return korvaError(i, argv[0], "No help for '%s': there is no such command", argv[1]);
  std::string line = usage_of(*c);
  // A lookup under another name, such as an alias, gets "(as word)" appended. A word beginning
  // with ':' whose text after two characters is the name, like "::puts", gets no suffix.
  if (c->name != argv[1] && !(argv[1][0] == ':' && c->name == argv[1] + 2)) line += " (as " + std::string(argv[1]) + ")";
  platform::console_write(Stream::out, line + "\r\n");
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

// The word counts include the command word itself; for example, rename's 3,3 is exactly `rename
// old new`.
const CommandDef kTableCommands[] = {
    {"alias", cmd_alias, 3, 4, "alias new existing ?-nocomplain? -- make a second name for a command"},
    {"autoexec", cmd_autoexec, 1, -1, "autoexec ?ON|OFF? -- run unknown commands as system commands, or show the setting", KORVA_CMD_OUTSIDE},
    {"cmdcount", cmd_cmdcount, 1, -1,
     "cmdcount ?script ?varname?? ?-reset? -- commands dispatched so far, or by running a script"},
    {"commands", cmd_commands, 1, 2, "commands ?pattern? -- names of all commands"},
    {"help", cmd_help, 1, 2, "help ?command? -- one-line usage of a command, or of every command"},
    {"is_command", cmd_is_command, 2, 2, "is_command name -- 1 when a command of that name exists"},
    {"option", cmd_option, 1, -1,
     "option ?name ?on|off|push|pop|reset ...?? -- show or switch the interpreter options"},
    {"procs", cmd_procs, 1, 2, "procs ?pattern? -- names of the procedures defined by the script"},
    {"rename", cmd_rename, 3, 3, "rename old new -- rename a command (an empty new name removes it)"},
    {"undef", cmd_undef, 2, -1, "undef name ... ?-nocomplain? ?-proc? ?-glob filter? -- remove commands"},
};

}  // namespace

void register_table_commands(interp* i) { korvaRegisterCommands(i, kTableCommands, "Interpreter"); }
