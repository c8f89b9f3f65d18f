// More procedure and flow commands: goto_block (the block that catches goto),
// call, clearprocs, clear, result, setresult, let, enum, loop, floop, load.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "commands/families.h"
#include "commands/unset.h"
#include "commands/whole_number.h"
#include "expr/infix.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "support/list_text.h"

namespace {

// ---- goto_block ----
// A label is a word ending in a colon at the start of a command on the top
// level of the block ("again:" alone, or "again: incr n"). The block runs its
// text between labels piece by piece; `goto NAME` anywhere inside ends a piece
// with code goto, and the block goes on at the piece after that label. A
// label the block does not have passes the goto on to an enclosing block.

// The label a command starts with, and the length of its word; 0 for none.
size_t label_of(std::string_view command, std::string& name) {
  size_t end = command.find_first_of(" \t");
  std::string_view word = command.substr(0, end);
  if (word.size() < 2 || word.back() != ':') return 0;
  for (char c : word)
    if (c == '{' || c == '"' || c == '[' || c == '$' || c == '\\') return 0;
  name.assign(word.substr(0, word.size() - 1));
  return word.size();
}

int cmd_goto_block(interp* i, int, char** argv, void*) {
  std::string body = argv[1];
  std::vector<std::pair<size_t, size_t>> commands;
  if (!korvaScriptCommands(body.c_str(), commands)) return korvaError(i, argv[0], "Parse error in the block");
  std::vector<std::string> pieces;
  std::unordered_map<std::string, size_t> labels;
  size_t from = 0;
  for (const auto& [first, last] : commands) {
    std::string name;
    size_t length = label_of(std::string_view(body).substr(first, last - first), name);
    if (!length) continue;
    pieces.push_back(body.substr(from, first - from));
    if (!labels.emplace(name, pieces.size()).second)
      return korvaError(i, argv[0], "Label '%s' appears twice", name.c_str());
    from = first + length;
  }
  pieces.push_back(body.substr(from));
  korvaSetResult(i, "", 0);
  for (size_t at = 0; at < pieces.size();) {
    int code = korvaEval(i, pieces[at]);
    if (code == KORVA_OK) {
      ++at;
      continue;
    }
    if (code != KORVA_GOTO) return code;
    std::string target = i->result;
    if (target.size() > 1 && target.back() == ':') target.pop_back();
    auto it = labels.find(target);
    if (it == labels.end()) return code;
    korvaSetResult(i, "", 0);
    at = it->second;
  }
  return KORVA_OK;
}

// ---- calling ----

int cmd_call(interp* i, int argc, char** argv, void*) {
  Command* c = korvaGetCommand(i, argv[1]);
  // `call call call ... name`: the calls of call are skipped here rather
  // than nested, however many words there are.
  while (c && c->handler == cmd_call && argc > 2) {
    ++argv;
    --argc;
    c = korvaGetCommand(i, argv[1]);
  }
  if (!c) return korvaError(i, argv[0], "Command '%s' not found", argv[1]);
  int words = argc - 1;
  if (words < c->min_words || (c->max_words >= 0 && words > c->max_words)) return korvaWrongArgs(i, words, argv + 1);
  korvaCmdFunc handler = c->handler;
  void* privdata = c->privdata;
  return handler(i, words, argv + 1, privdata);
}

int cmd_load(interp* i, int argc, char** argv, void*) {
  Command* c = korvaGetCommand(i, "source");
  if (!c) return korvaError(i, argv[0], "No source command");
  std::string word0 = "source";
  std::vector<char*> words{word0.data()};
  for (int k = 1; k < argc; ++k) words.push_back(argv[k]);
  words.push_back(nullptr);
  korvaCmdFunc handler = c->handler;
  return handler(i, argc, words.data(), c->privdata);
}

// Removes every procedure except those running now (and their callers).
int cmd_clearprocs(interp* i, int, char**, void*) {
  std::vector<std::string> names;
  for (const auto& c : i->commands)
    if (c.flags & KORVA_CMD_PROC) names.push_back(c.name);
  long removed = 0;
  for (const auto& name : names) {
    bool running = false;
    for (Callframe* f = i->callframe; f && !running; f = f->parent) running = f->has_procname && f->procname == name;
    if (!running && korvaUnregisterCommand(i, name.c_str())) ++removed;
  }
  korvaSetResult(i, std::to_string(removed));
  return KORVA_OK;
}

// Removes the variables of the current frame, except constants, static
// storage and struct member fields (they go with their struct).
int cmd_clear(interp* i, int, char**, void*) {
  std::vector<std::string> names;
  for (const auto& v : i->callframe->variables)
    if (!v->constant && !v->is_static && (v->link || v->type != VT_FIELD)) names.push_back(v->name);
  UnsetOptions quiet;
  quiet.nocomplain = true;
  long removed = 0;
  for (const auto& name : names) {
    if (!korvaGetVar(i, name.c_str(), -1)) continue;
    if (korvaUnsetVariable(i, name.c_str(), quiet) != KORVA_OK) return KORVA_ERROR;
    ++removed;
  }
  korvaSetResult(i, std::to_string(removed));
  return KORVA_OK;
}

// The result the previous command left stays the result.
int cmd_result(interp*, int, char**, void*) { return KORVA_OK; }

int cmd_setresult(interp* i, int argc, char** argv, void*) {
  korvaSetResult(i, argc > 1 ? argv[1] : "");
  return KORVA_OK;
}

// let name ?=? expression: assigns the value of an infix expression.
int cmd_let(interp* i, int argc, char** argv, void*) {
  int from = std::strcmp(argv[2], "=") == 0 ? 3 : 2;
  if (from >= argc) return korvaError(i, argv[0], "Needs an expression after '='");
  std::string text;
  for (int k = from; k < argc; ++k) {
    if (k > from) text += ' ';
    text += argv[k];
  }
  std::string value;
  int code = korvaEvalExpression(i, text, value);
  if (code != KORVA_OK) return code;
  return korvaAccessVar(i, argv[1], value.c_str(), 1);
}

// enum {A B {C 10} D}: constants numbered from 0 (or from `start`); an item
// with a value restarts the numbering there. The result is the next number.
int cmd_enum(interp* i, int argc, char** argv, void*) {
  int64_t next = 0;
  if (argc == 3 && !whole_number::read_int(argv[2], next))
    return korvaError(i, argv[0], "Invalid start '%s'", argv[2]);
  std::vector<std::string> items;
  korva::list_split_elements(argv[1], items);
  for (const auto& item : items) {
    std::vector<std::string> parts;
    korva::list_split_elements(item, parts);
    if (parts.empty() || parts.size() > 2) return korvaError(i, argv[0], "Invalid item '%s'", item.c_str());
    if (parts.size() == 2 && !whole_number::read_int(parts[1].c_str(), next))
      return korvaError(i, argv[0], "Invalid value '%s' for '%s'", parts[1].c_str(), parts[0].c_str());
    if (korvaSetConst(i, parts[0].c_str(), korvaFormatInt(next).c_str(), 0, 0) != KORVA_OK) return KORVA_ERROR;
    next = static_cast<int64_t>(static_cast<uint64_t>(next) + 1);
  }
  korvaSetResult(i, korvaFormatInt(next));
  return KORVA_OK;
}

// ---- counting loops ----

// Runs the body once; false when the loop ends here (code set). Each round
// spends from the command budget, so an empty body cannot loop unbounded.
bool loop_body(interp* i, const char* cmd, const char* body, int& code) {
  if (!korvaSpendBudget(i, cmd)) {
    code = KORVA_ERROR;
    return false;
  }
  code = korvaEval(i, body);
  if (code == KORVA_BREAK) {
    code = KORVA_OK;
    return false;
  }
  if (code == KORVA_CONTINUE) code = KORVA_OK;
  return code == KORVA_OK;
}

// loop var ?first? limit ?step? body: first, first+step ... while below the
// limit (above it for a negative step).
int cmd_loop(interp* i, int argc, char** argv, void*) {
  int64_t first = 0, limit = 0, step = 1;
  const char* start_word = argc >= 5 ? argv[2] : "0";
  const char* limit_word = argc >= 5 ? argv[3] : argv[2];
  if (!whole_number::read_int(start_word, first)) return korvaError(i, argv[0], "Expected an integer, got '%s'", start_word);
  if (!whole_number::read_int(limit_word, limit)) return korvaError(i, argv[0], "Expected an integer, got '%s'", limit_word);
  if (argc == 6 && !whole_number::read_int(argv[4], step))
    return korvaError(i, argv[0], "Expected an integer, got '%s'", argv[4]);
  if (step == 0) return korvaError(i, argv[0], "The step may not be 0");
  const char* body = argv[argc - 1];
  int code = KORVA_OK;
  for (int64_t n = first; step > 0 ? n < limit : n > limit;) {
    if (korvaAccessVar(i, argv[1], korvaFormatInt(n).c_str(), 1) != KORVA_OK) return KORVA_ERROR;
    if (!loop_body(i, argv[0], body, code)) return code;
    if ((step > 0 && n > INT64_MAX - step) || (step < 0 && n < INT64_MIN - step)) break;
    n += step;
  }
  korvaSetResult(i, "", 0);
  return code;
}

// floop var first limit ?step? body: the same with floating-point values,
// each one computed from the first (no drift from repeated adding).
int cmd_floop(interp* i, int argc, char** argv, void*) {
  double first = 0, limit = 0, step = 1;
  if (!whole_number::read_double(argv[2], first)) return korvaError(i, argv[0], "Expected a number, got '%s'", argv[2]);
  if (!whole_number::read_double(argv[3], limit)) return korvaError(i, argv[0], "Expected a number, got '%s'", argv[3]);
  if (argc == 6 && !whole_number::read_double(argv[4], step))
    return korvaError(i, argv[0], "Expected a number, got '%s'", argv[4]);
  if (step == 0 || !std::isfinite(step) || !std::isfinite(first) || !std::isfinite(limit))
    return korvaError(i, argv[0], "The step may not be 0");
  const char* body = argv[argc - 1];
  int code = KORVA_OK;
  for (double k = 0;; ++k) {
    double n = first + k * step;
    if (step > 0 ? !(n < limit) : !(n > limit)) break;
    if (korvaAccessVar(i, argv[1], korvaFormatFloat(n).c_str(), 1) != KORVA_OK) return KORVA_ERROR;
    if (!loop_body(i, argv[0], body, code)) return code;
  }
  korvaSetResult(i, "", 0);
  return code;
}

const CommandDef kProcsMoreCommands[] = {
    {"call", cmd_call, 2, -1, "call name ?arg ...? -- call a command or procedure by name with the arguments as they are"},
    {"clear", cmd_clear, 1, 1,
     "clear -- remove the current frame's variables (not constants or static ones); answers how many"},
    {"clearprocs", cmd_clearprocs, 1, 1, "clearprocs -- remove every script procedure not running now; answers how many"},
    {"enum", cmd_enum, 2, 3,
     "enum {NAME ?{NAME value}? ...} ?start? -- constants numbered from start (0); answers the next number"},
    {"floop", cmd_floop, 5, 6, "floop var first limit ?step? body -- loop with floating-point values while below the limit"},
    {"goto_block", cmd_goto_block, 2, 2,
     "goto_block body -- run body where goto NAME goes on at the command that starts with the word NAME: (top "
     "level of the body); other labels pass the goto outwards"},
    {"let", cmd_let, 3, -1, "let name ?=? expression -- assign the value of an infix expression"},
    {"load", cmd_load, 2, 2, "load file -- run a script file here (the same as source)", KORVA_CMD_OUTSIDE},
    {"loop", cmd_loop, 4, 6,
     "loop var ?first? limit ?step? body -- run body for first, first+step ... while below the limit (above it for "
     "a negative step)"},
    {"result", cmd_result, 1, 1, "result -- the result the previous command left"},
    {"setresult", cmd_setresult, 1, 2, "setresult ?value? -- make value the result"},
};

}  // namespace

void register_procs_more_commands(interp* i) { korvaRegisterCommands(i, kProcsMoreCommands, "Procedures"); }
