// The debugging aids scripts switch: `trace` (the evaluator's Exec and Retn
// lines for named commands), `watch` (the variables the single-step prompt
// shows), `debug` (the interpreter's debug output), `assert`, and `dummy`.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/conditions.h"
#include "commands/families.h"
#include "commands/subcommands.h"
#include "interp/korva.h"
#include "preproc/preprocess.h"
#include "support/ascii_compare.h"
#include "support/list_text.h"

namespace {

int list_result(interp* i, const std::vector<std::string>& names) {
  korvaSetResult(i, korva::list_build(names));
  return KORVA_OK;
}

// The names lists and their counts move together.
void add_names(std::vector<std::string>& names, int& count, int argc, char** argv) {
  for (int k = 0; k < argc; ++k)
    if (std::find(names.begin(), names.end(), argv[k]) == names.end()) names.emplace_back(argv[k]);
  count = static_cast<int>(names.size());
}

void remove_names(std::vector<std::string>& names, int& count, int argc, char** argv) {
  for (int k = 0; k < argc; ++k) names.erase(std::remove(names.begin(), names.end(), argv[k]), names.end());
  count = static_cast<int>(names.size());
}

bool is_word(const char* text, const char* word) { return korva::text_equal(text, word, 0, true); }

// ---- trace ----
// The evaluator prints an "Exec" line before and a "Retn" line after each
// command whose name is traced ("*": every command). Tcl's execution traces
// are written `trace add execution name`; traces that call a script back
// (variable and command traces, ops and a command word) have no hook in the
// evaluator and are refused.

// "execution" may stand before the names, as in Tcl; the other trace types are refused.
bool names_after_type(interp* i, int& argc, char**& argv) {
  if (argc > 0 && std::strcmp(argv[0], "execution") == 0) {
    ++argv;
    --argc;
  } else if (argc > 0 && (std::strcmp(argv[0], "variable") == 0 || std::strcmp(argv[0], "command") == 0)) {
    korvaError(i, "trace", "%s traces are not available in this build (only the evaluator's execution lines)",
               argv[0]);
    return false;
  }
  if (argc == 0) {
    korvaError(i, "trace", "Needs the names of the commands to trace");
    return false;
  }
  return true;
}

int trace_add(interp* i, int argc, char** argv, void*) {
  argc -= 2;
  argv += 2;
  if (!names_after_type(i, argc, argv)) return KORVA_ERROR;
  add_names(i->trace_names, i->trace_count, argc, argv);
  i->trace_enabled = 1;
  return list_result(i, i->trace_names);
}

int trace_remove(interp* i, int argc, char** argv, void*) {
  argc -= 2;
  argv += 2;
  if (!names_after_type(i, argc, argv)) return KORVA_ERROR;
  remove_names(i->trace_names, i->trace_count, argc, argv);
  if (i->trace_names.empty()) i->trace_enabled = 0;
  return list_result(i, i->trace_names);
}

int trace_info(interp* i, int, char**, void*) { return list_result(i, i->trace_names); }

int trace_on(interp* i, int, char**, void*) {
  if (i->trace_names.empty()) {
    i->trace_names.emplace_back("*");
    i->trace_count = 1;
  }
  i->trace_enabled = 1;
  return list_result(i, i->trace_names);
}

int trace_off(interp* i, int, char**, void*) {
  i->trace_enabled = 0;
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

int trace_file(interp* i, int argc, char** argv, void*) {
  // The trace file is written in the current folder: not from a sandbox.
  if (argc == 3 && i->sandboxed) return korvaError(i, "trace", "No trace file in a sandboxed interpreter");
  if (argc == 3) korvaSetTraceToFile(is_word(argv[2], "on"));
  korvaSetResult(i, korvaTraceToFile() ? "ON" : "OFF");
  return KORVA_OK;
}

const SubcommandDef kTraceSubcommands[] = {
    {"add", trace_add, 3, -1, "add ?execution? name ?name ...?"},
    {"file", trace_file, 2, 3, "file ?on|off?"},
    {"info", trace_info, 2, 3, "info ?execution?"},
    {"off", trace_off, 2, 2, "off"},
    {"on", trace_on, 2, 2, "on"},
    {"remove", trace_remove, 3, -1, "remove ?execution? name ?name ...?"},
};

constexpr SubcommandTable kTraceTable =
    korvaSubcommandTable(kTraceSubcommands, SubcommandCase::ascii_insensitive, SubcommandWords::whole_command);

int cmd_trace(interp* i, int argc, char** argv, void*) {
  if (argc == 1) return trace_info(i, argc, argv, nullptr);
  return korvaDispatchSubcommand(i, kTraceTable, argc, argv);
}

// ---- watch ----

int watch_add(interp* i, int argc, char** argv, void*) {
  add_names(i->watch_names, i->watch_count, argc - 2, argv + 2);
  i->watch_enabled = 1;
  return list_result(i, i->watch_names);
}

int watch_remove(interp* i, int argc, char** argv, void*) {
  remove_names(i->watch_names, i->watch_count, argc - 2, argv + 2);
  if (i->watch_names.empty()) i->watch_enabled = 0;
  return list_result(i, i->watch_names);
}

int watch_clear(interp* i, int, char**, void*) {
  i->watch_names.clear();
  i->watch_count = 0;
  i->watch_enabled = 0;
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

int watch_switch(interp* i, int, char** argv, void*) {
  i->watch_enabled = is_word(argv[1], "on") ? 1 : 0;
  return list_result(i, i->watch_names);
}

int watch_info(interp* i, int, char**, void*) { return list_result(i, i->watch_names); }

const SubcommandDef kWatchSubcommands[] = {
    {"add", watch_add, 3, -1, "add varname ?varname ...?"},
    {"clear", watch_clear, 2, 2, "clear"},
    {"info", watch_info, 2, 2, "info"},
    {"off", watch_switch, 2, 2, "off"},
    {"on", watch_switch, 2, 2, "on"},
    {"remove", watch_remove, 3, -1, "remove varname ?varname ...?"},
};

constexpr SubcommandTable kWatchTable =
    korvaSubcommandTable(kWatchSubcommands, SubcommandCase::ascii_insensitive, SubcommandWords::whole_command);

int cmd_watch(interp* i, int argc, char** argv, void*) {
  if (argc == 1) return watch_info(i, argc, argv, nullptr);
  return korvaDispatchSubcommand(i, kWatchTable, argc, argv);
}

// ---- debug, assert, dummy ----

int cmd_debug(interp* i, int argc, char** argv, void*) {
  if (argc == 2) {
    if (!is_word(argv[1], "on") && !is_word(argv[1], "off"))
      return korvaError(i, argv[0], "Expected on or off, got '%s'", argv[1]);
    korvaSetDebugMode(is_word(argv[1], "on"));
  }
  korvaSetResult(i, korvaDebugMode() ? "ON" : "OFF");
  return KORVA_OK;
}

// The condition is judged as `if` judges its own (the `expression` option
// chooses command or infix expression). `#define NDEBUG` in a script turns
// every assert off.
int cmd_assert(interp* i, int argc, char** argv, void*) {
  if (!korvaPreprocessor().assertions_enabled) return korvaSetResult(i, "", 0), KORVA_OK;
  korva::Value outcome;
  int code = korvaEvalIfCondition(i, argv[1], true, outcome);
  if (code != KORVA_OK) return code;
  if (korvaTruthIf(outcome)) return korvaSetResult(i, "", 0), KORVA_OK;
  if (argc > 2) return korvaError(i, argv[0], "%s", argv[2]);
  return korvaError(i, argv[0], "Assertion failed: '%s'", argv[1]);
}

int cmd_dummy(interp* i, int, char**, void*) {
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

const CommandDef kDebugMoreCommands[] = {
    {"assert", cmd_assert, 2, 3,
     "assert condition ?message? -- fail with the message when the condition (judged as if judges it) is false; "
     "#define NDEBUG turns asserts off"},
    {"debug", cmd_debug, 1, 2,
     "debug ?on|off? -- the interpreter's debug output (error reports print even with option echo off); answers ON "
     "or OFF"},
    {"dummy", cmd_dummy, 1, -1, "dummy ?arg ...? -- does nothing; the result is empty"},
    {"trace", cmd_trace, 1, -1,
     "trace ?on|off? | trace add|remove ?execution? name ... | trace info | trace file ?on|off? -- the evaluator's "
     "Exec/Retn lines for the named commands (\"*\" all; on with no names traces all); no variable or command "
     "traces; answers the traced names"},
    {"watch", cmd_watch, 1, -1,
     "watch ?on|off? | watch add|remove varname ... | watch clear | watch info -- the variables the single-step "
     "prompt shows; answers the watched names"},
};

}  // namespace

void register_debug_more_commands(interp* i) { korvaRegisterCommands(i, kDebugMoreCommands, "Debugging"); }
