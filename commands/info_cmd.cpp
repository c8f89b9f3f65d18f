// `info`: what the interpreter knows about its commands, procedures,
// variables and frames. The subset of Tcl 8.6's command that fits a language
// without namespaces: exists, commands, procs, body, args, default, level,
// vars, globals, locals, script, cmdcount, complete, patchlevel, tclversion,
// hostname, nameofexecutable, sharedlibextension.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "commands/families.h"
#include "commands/startup_vars.h"
#include "commands/subcommands.h"
#include "commands/whole_number.h"
#include "expr/infix.h"
#include "interp/korva.h"
#include "platform/identity.h"
#include "platform/process.h"
#include "preproc/preprocess.h"
#include "support/glob.h"
#include "support/list_text.h"

namespace {

// Sets the result to the text and returns KORVA_OK, so each subcommand can end in a single return.
int text_result(interp* i, const std::string& text) {
  korvaSetResult(i, text);
  return KORVA_OK;
}

// Truth values come back as the texts 1 and 0.
int flag_result(interp* i, bool flag) { return text_result(i, flag ? "1" : "0"); }

// A plain name is a direct lookup. An element name such as a(x) goes through korvaAccessVar, and
// whatever that call leaves in the result is replaced by the text saved before it, so asking never
// changes the result the caller sees and never fails.
bool variable_exists(interp* i, const char* name) {
  if (!korvaIsElementName(name)) return korvaGetVar(i, name, -1) != nullptr;
  std::string saved = i->result;
  bool found = korvaAccessVar(i, name, nullptr, 0) == KORVA_OK;
  korvaSetResult(i, saved);
  return found;
}

// The words are those of the whole command, so argv[2] is the name that follows info exists.
int sub_exists(interp* i, int, char** argv, void*) { return flag_result(i, variable_exists(i, argv[2])); }

// commands and procs: the table's names (procedures only for procs).
int command_names(interp* i, int argc, char** argv, bool procs_only) {
  std::string out;
  // Names come in the order the command table yields them; the optional pattern is the third word,
  // as in info procs p*.
  for (const auto& c : i->commands) {
    if (procs_only && !(c.flags & KORVA_CMD_PROC)) continue;
    if (argc > 2 && !korva::glob_match(argv[2], c.name.c_str())) continue;
    korva::list_append_element(out, c.name);
  }
  return text_result(i, out);
}

int sub_commands(interp* i, int argc, char** argv, void*) { return command_names(i, argc, argv, false); }
int sub_procs(interp* i, int argc, char** argv, void*) { return command_names(i, argc, argv, true); }

// Fills params and body for a procedure; for any other name it sets the error message and gives
// false, so callers only need to return KORVA_ERROR.
bool describe(interp* i, const char* name, std::vector<korvaProcParam>& params, std::string& body) {
  if (korvaProcDescription(i, name, params, body)) return true;
  korvaError(i, "info", "\"%s\" isn't a procedure", name);
  return false;
}

int sub_body(interp* i, int, char** argv, void*) {
  std::vector<korvaProcParam> params;
  std::string body;
  if (!describe(i, argv[2], params, body)) return KORVA_ERROR;
  return text_result(i, body);
}

int sub_args(interp* i, int, char** argv, void*) {
  std::vector<korvaProcParam> params;
  std::string body;
  if (!describe(i, argv[2], params, body)) return KORVA_ERROR;
  std::string out;
  for (const auto& p : params) korva::list_append_element(out, p.name);
  return text_result(i, out);
}

int sub_default(interp* i, int, char** argv, void*) {
  std::vector<korvaProcParam> params;
  std::string body;
  if (!describe(i, argv[2], params, body)) return KORVA_ERROR;
  for (const auto& p : params) {
    if (p.name != argv[3]) continue;
    // The variable named by the fifth word gets the default, or empty text when there is none, and
    // the result says which: for a procedure p with parameters a and {b 5}, info default p b v
    // sets v to 5 and gives 1, while info default p a v sets v to empty and gives 0.
    if (korvaAccessVar(i, argv[4], p.has_default ? p.def.c_str() : "", 1) != KORVA_OK) return KORVA_ERROR;
    return flag_result(i, p.has_default);
  }
  // Reached only when no parameter has that name.
  return korvaError(i, "info", "procedure \"%s\" doesn't have an argument \"%s\"", argv[2], argv[3]);
}

// Without a number, the current level. With one (absolute when positive,
// relative to the current level otherwise), the name the procedure running
// at that level was called by: the words of the call are not kept.
int sub_level(interp* i, int argc, char** argv, void*) {
  int current = korvaLevel(i);
  if (argc == 2) return text_result(i, std::to_string(current));
  int64_t n = 0;
  if (!whole_number::read_int(argv[2], n)) return korvaError(i, "info", "expected integer but got \"%s\"", argv[2]);
  // At level 3, the number 2 asks for level 2, -1 gives 3 - 1 = 2 as well, and 0 gives the current
  // level 3.
  int64_t level = n > 0 ? n : current + n;
  // At the global level current is 0, so every number is refused there.
  if (level < 1 || level > current) return korvaError(i, "info", "bad level \"%s\"", argv[2]);
  // Frames are searched outward from the running one; a frame without a recorded procedure name
  // gives empty text.
  for (Callframe* f = i->callframe; f; f = f->parent)
    if (f->level == level) return text_result(i, f->has_procname ? f->procname : "");
  // Reached when no frame on the chain carries the asked level.
  return korvaError(i, "info", "bad level \"%s\"", argv[2]);
}

// The variable names of one frame, each once, in creation order.
int frame_vars(interp* i, Callframe* f, const char* pattern, bool skip_links) {
  std::set<std::string> seen;
  std::string out;
  for (const auto& v : f->variables) {
    // Links are skipped only for locals; vars and globals list them like any other variable.
    if (skip_links && v->link) continue;
    if (pattern && !korva::glob_match(pattern, v->name.c_str())) continue;
    // insert reports true only for a name's first appearance, so a name held twice is listed once.
    if (seen.insert(v->name).second) korva::list_append_element(out, v->name);
  }
  return text_result(i, out);
}

// A null pattern lets every name through.
const char* pattern_of(int argc, char** argv) { return argc > 2 ? argv[2] : nullptr; }

int sub_vars(interp* i, int argc, char** argv, void*) { return frame_vars(i, i->callframe, pattern_of(argc, argv), false); }
int sub_globals(interp* i, int argc, char** argv, void*) {
  // The first frame in i->frames is taken as the global one, whichever frame is running.
  return frame_vars(i, i->frames.front().get(), pattern_of(argc, argv), false);
}
// The current frame's own variables: not the links to other frames' ones,
// and none at the global level (Tcl's rule).
int sub_locals(interp* i, int argc, char** argv, void*) {
  if (korvaLevel(i) == 0) return text_result(i, "");
  return frame_vars(i, i->callframe, pattern_of(argc, argv), true);
}

int sub_script(interp* i, int, char**, void*) { return text_result(i, korvaPreprocessor().script_file); }
int sub_cmdcount(interp* i, int, char**, void*) { return text_result(i, std::to_string(i->command_counter)); }
// Whether the text reads as a whole command, given as 1 or 0.
int sub_complete(interp* i, int, char** argv, void*) { return flag_result(i, korvaCommandComplete(argv[2])); }
// patchlevel and tclversion both answer with this one version text.
int sub_version(interp* i, int, char**, void*) { return text_result(i, kKorvaVersion); }
// The machine's names stay outside a sandboxed interpreter.
int sub_executable(interp* i, int, char** argv, void*) {
  // argv[1] is the subcommand word, so the message names what was asked for.
  if (i->sandboxed) return korvaError(i, "info", "%s is not available in a sandboxed interpreter", argv[1]);
  return text_result(i, platform::executable_path());
}
int sub_hostname(interp* i, int, char** argv, void*) {
  if (i->sandboxed) return korvaError(i, "info", "%s is not available in a sandboxed interpreter", argv[1]);
  return text_result(i, platform::host_name());
}
// Plug-in modules are shared objects here (`lib` maps ".dll" to it).
int sub_library_extension(interp* i, int, char**, void*) { return text_result(i, ".so"); }

// The minimum and maximum counts take in the words info and the subcommand, since the dispatch
// passes the whole command: info args p is three words.
const SubcommandDef kInfoSubcommands[] = {
    {"args", sub_args, 3, 3, "args procname"},
    {"body", sub_body, 3, 3, "body procname"},
    {"cmdcount", sub_cmdcount, 2, 2, "cmdcount"},
    {"commands", sub_commands, 2, 3, "commands ?pattern?"},
    {"complete", sub_complete, 3, 3, "complete script"},
    {"default", sub_default, 5, 5, "default procname parameter varname"},
    {"exists", sub_exists, 3, 3, "exists varname"},
    {"globals", sub_globals, 2, 3, "globals ?pattern?"},
    {"hostname", sub_hostname, 2, 2, "hostname"},
    {"level", sub_level, 2, 3, "level ?number?"},
    {"locals", sub_locals, 2, 3, "locals ?pattern?"},
    {"nameofexecutable", sub_executable, 2, 2, "nameofexecutable"},
    {"patchlevel", sub_version, 2, 2, "patchlevel"},
    {"procs", sub_procs, 2, 3, "procs ?pattern?"},
    {"script", sub_script, 2, 2, "script"},
    {"sharedlibextension", sub_library_extension, 2, 2, "sharedlibextension"},
    {"tclversion", sub_version, 2, 2, "tclversion"},
    {"vars", sub_vars, 2, 3, "vars ?pattern?"},
};

// SubcommandCase::exact sets how names are matched, and whole_command passes each handler every
// word, info included.
constexpr SubcommandTable kInfoTable =
    korvaSubcommandTable(kInfoSubcommands, SubcommandCase::exact, SubcommandWords::whole_command);

int cmd_info(interp* i, int argc, char** argv, void*) { return korvaDispatchSubcommand(i, kInfoTable, argc, argv); }

// ---- the stand-alone questions ----

int cmd_is_proc(interp* i, int, char** argv, void*) {
  // A name that is no command gives 0, not an error.
  Command* c = korvaGetCommand(i, argv[1]);
  return flag_result(i, c && (c->flags & KORVA_CMD_PROC));
}

int cmd_is_set(interp* i, int, char** argv, void*) { return flag_result(i, variable_exists(i, argv[1])); }

int cmd_defined(interp* i, int, char** argv, void*) {
  // Variables are checked first; the command table only when no variable of that name exists.
  return flag_result(i, variable_exists(i, argv[1]) || korvaGetCommand(i, argv[1]) != nullptr);
}

int cmd_args(interp* i, int, char** argv, void*) {
  // sub_args reads only the third word, so the command word fills the first two places of an info
  // args call.
  char* words[3] = {argv[0], argv[0], argv[1]};
  return sub_args(i, 3, words, nullptr);
}

// Arguments a command takes, without the command word: "min max", max -1
// for no limit. A procedure's minimum counts its parameters without a
// default (a call never fails for want of one: they read as empty).
int cmd_arity(interp* i, int, char** argv, void*) {
  std::vector<korvaProcParam> params;
  std::string body;
  if (korvaProcDescription(i, argv[1], params, body)) {
    // The maximum starts at the number of parameters and becomes -1 when the last one is args.
    long min = 0, max = static_cast<long>(params.size());
    for (const auto& p : params)
      if (!p.has_default && p.name != "args") ++min;
    if (!params.empty() && params.back().name == "args") max = -1;
    return text_result(i, std::to_string(min) + " " + std::to_string(max));
  }
  Command* c = korvaGetCommand(i, argv[1]);
  if (!c) return korvaError(i, argv[0], "Command '%s' not found", argv[1]);
  // A registered command's counts include its own word, so one is taken off each: an entry of 2
  // and -1 gives 1 -1, and a minimum of 0 stays 0.
  long min = c->min_words > 0 ? c->min_words - 1 : 0;
  long max = c->max_words >= 0 ? c->max_words - 1 : -1;
  return text_result(i, std::to_string(min) + " " + std::to_string(max));
}

int cmd_functions(interp* i, int argc, char** argv, void*) {
  std::string out;
  // Every expression function name, filtered by the optional pattern.
  for (std::string_view name : korvaFunctionNames()) {
    std::string n(name);
    if (argc > 1 && !korva::glob_match(argv[1], n.c_str(), true)) continue;
    korva::list_append_element(out, n);
  }
  return text_result(i, out);
}

const CommandDef kQueryCommands[] = {
    {"args", cmd_args, 2, 2, "args procname -- the parameter names of a procedure (info args)"},
    {"arity", cmd_arity, 2, 2,
     "arity name -- the arguments a command takes as \"min max\" (max -1: no limit; a procedure's minimum counts "
     "parameters without a default)"},
    {"defined", cmd_defined, 2, 2, "defined name -- 1 when a variable or a command of that name exists"},
    {"functions", cmd_functions, 1, 2, "functions ?pattern? -- the names of the expression functions"},
    {"is_proc", cmd_is_proc, 2, 2, "is_proc name -- 1 when name is a procedure or sub defined by a script"},
    {"is_set", cmd_is_set, 2, 2, "is_set varname -- 1 when the variable (or array element) exists (info exists)"},
};

const CommandDef kInfoCommands[] = {
    {"info", cmd_info, 2, -1,
     "info exists|commands|procs|body|args|default|level|vars|globals|locals|script|cmdcount|complete|patchlevel|"
     "tclversion|hostname|nameofexecutable|sharedlibextension ... -- what the interpreter knows (Tcl 8.6's info "
     "without namespaces and frames; info level N gives the procedure name only)"},
};

}  // namespace

// Both tables go under the same Queries heading.
void register_info_commands(interp* i) {
  korvaRegisterCommands(i, kInfoCommands, "Queries");
  korvaRegisterCommands(i, kQueryCommands, "Queries");
}
