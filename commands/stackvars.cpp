// Stack variables: `stack` creates variables whose value is a fixed-capacity
// stack of strings, and pushes, pops, inspects, lists and walks their items.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands/families.h"
#include "commands/subcommands.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "support/list_text.h"
#include "support/stack.h"

namespace {


// One `stack` command being run.
struct StackCall {
  interp* i;
  char** argv;                    // the command's words
  int argc;
  std::string who;                // "stack push": the front of every message
  const char* name;               // the stack variable
  std::vector<const char*> args;  // the words after the name, -nocomplain left out
  Var* var = nullptr;             // the record found (a link, perhaps)
  korva::Stack* stack = nullptr;
};

int result(interp* i, const std::string& text) {
  korvaSetResult(i, text);
  return KORVA_OK;
}

// Removes a variable record from its frame. Links elsewhere that stand for it
// become plain empty variables, so none is left pointing at freed storage.
bool remove_record(interp* i, Var* v, bool global) {
  Callframe* f = global ? i->frames.front().get() : i->callframe;
  if (std::none_of(f->variables.begin(), f->variables.end(), [v](const auto& p) { return p.get() == v; }))
    return false;
  if (!v->link) korvaForgetLinksTo(i, v);
  korvaReleaseVar(i, v);
  f->variables.erase(v);
  return true;
}

// A script number sizes the stack; beyond the interpreter's element bound it
// is refused rather than trusted. Slots are reserved as pushes need them, so a
// big capacity costs nothing until it is used.
int stack_create(StackCall& c) {
  int64_t size = std::max<int64_t>(korvaDecimalOf(c.args[0]), 1);
  if (size > static_cast<int64_t>(c.i->max_elements))
    return korvaError(c.i, c.who.c_str(), "Size %lld is more than a stack may hold (%lld)",
                      static_cast<long long>(size), static_cast<long long>(c.i->max_elements));
  // A subscripted name would make a variable no substitution can reach.
  if (!*c.name || korvaIsElementName(c.name) || set_var(c.i, c.name, "") != KORVA_OK)
    return korvaError(c.i, c.who.c_str(), "'%s' failed", c.name);
  Var* v = korvaGetVar(c.i, c.name, -1);
  auto stack = std::make_unique<korva::Stack>();
  if (!v || !stack->create(static_cast<long>(size), true, c.name)) {
    if (v) remove_record(c.i, v, c.name[0] == ':' && c.name[1] == ':');
    korvaErrorf(c.i, "%s create failed", c.argv[0]);
    return KORVA_ERROR;
  }
  v->type = VT_STACK;
  v->own_stack = std::move(stack);
  v->value = "<stack>";
  return result(c.i, "1");
}

int stack_push(StackCall& c) {
  for (const char* value : c.args) {
    if (c.stack->push_text(value) < 0) {
      korvaError(c.i, c.who.c_str(), "Stack overflow");
      korvaSetResult(c.i, "Stack overflow");
      return KORVA_ERROR;
    }
  }
  return result(c.i, std::to_string(c.stack->count()));
}

int stack_pop(StackCall& c) { return result(c.i, c.stack->popstr().value_or("")); }

int stack_peek(StackCall& c) {
  const char* top = c.stack->peekstr();
  return result(c.i, top ? top : "");
}

int stack_item(StackCall& c) {
  long at = c.stack->count() - 1;
  if (std::strcmp(c.args[0], "-end") != 0) at = static_cast<long>(std::max<int64_t>(korvaDecimalOf(c.args[0]), 0));
  const char* item = c.stack->itemstr(at);
  return result(c.i, item ? item : "{}");
}

int stack_is_empty(StackCall& c) { return result(c.i, c.stack->is_empty() ? "1" : "0"); }
int stack_count(StackCall& c) { return result(c.i, std::to_string(c.stack->count())); }
int stack_size(StackCall& c) { return result(c.i, std::to_string(c.stack->capacity())); }

int stack_clear(StackCall& c) {
  c.stack->clear();
  return result(c.i, "1");
}

// The items bottom first, or top first.
std::vector<std::string> items_of(const korva::Stack& s, bool top_first) {
  std::vector<std::string> items;
  for (long k = 0; k < s.count(); ++k) items.emplace_back(s.itemstr(k));
  if (top_first) std::reverse(items.begin(), items.end());
  return items;
}

int stack_list(StackCall& c) { return result(c.i, korva::list_build(items_of(*c.stack, false))); }
int stack_listr(StackCall& c) { return result(c.i, korva::list_build(items_of(*c.stack, true))); }

int stack_unset(StackCall& c) {
  if (c.var->owner()->is_static) return result(c.i, "0");
  bool global = c.name[0] == ':' && c.name[1] == ':';
  return result(c.i, remove_record(c.i, c.var, global) ? "1" : "0");
}

int stack_foreach(StackCall& c) {
  bool top_first = false;
  if (c.args.size() == 3) {
    if (std::strcmp(c.args[2], "-r") != 0) return korvaError(c.i, c.argv[0], "Unknown argument '%s'", c.args[2]);
    top_first = true;
  }
  // The body may push, pop or unset the stack: walk a copy.
  std::vector<std::string> items = items_of(*c.stack, top_first);
  std::string var = c.args[0], body = c.args[1];
  korvaSetResult(c.i, "", 0);
  for (const auto& item : items) {
    if (korvaAccessVar(c.i, var.c_str(), item.c_str(), 1) != KORVA_OK) return KORVA_ERROR;
    int code = korvaEval(c.i, body);
    if (code == KORVA_BREAK) break;
    if (code != KORVA_OK && code != KORVA_CONTINUE) return code;
  }
  return KORVA_OK;
}

using StackRun = int (*)(StackCall&);

// The part every subcommand shares: -nocomplain taken out, the operand count
// checked (min_args..max_args words after the name; -1: no limit), and the
// stack variable found.
int run_stack(interp* i, int argc, char** argv, StackRun run, int min_args, int max_args) {
  StackCall c{i, argv, argc, std::string(argv[0]) + " " + argv[1], argv[2], {}};
  bool nocomplain = false;
  for (int k = 3; k < argc; ++k) {
    if (std::strcmp(argv[k], "-nocomplain") == 0) nocomplain = true;
    else c.args.push_back(argv[k]);
  }
  int n = static_cast<int>(c.args.size());
  if (n < min_args || (max_args >= 0 && n > max_args)) return korvaWrongArgs(i, argc, argv);
  c.var = korvaGetVar(i, c.name, -1);
  if (!c.var) {
    if (run == stack_create) return stack_create(c);
    if (nocomplain) return result(i, "0");
    return korvaError(i, c.who.c_str(), "'%s' not found", c.name);
  }
  if (run == stack_create) return korvaError(i, c.who.c_str(), "Variable '%s' already exists", c.name);
  const Var* storage = c.var->owner();
  if (storage->type != VT_STACK)
    return korvaError(i, c.who.c_str(), "'%s' exists and is not a stack variable", c.name);
  c.stack = storage->stack();
  if (!c.stack) return korvaError(i, c.who.c_str(), "Stack '%s' not initialised", c.name);
  return run(c);
}

template <StackRun Run, int MinArgs, int MaxArgs>
int stack_row(interp* i, int argc, char** argv, void*) {
  return run_stack(i, argc, argv, Run, MinArgs, MaxArgs);
}

const SubcommandDef kSubcommands[] = {
    {"clear", stack_row<stack_clear, 0, 0>, 3, -1, nullptr},
    {"count", stack_row<stack_count, 0, 0>, 3, -1, nullptr},
    {"create", stack_row<stack_create, 1, 1>, 3, -1, nullptr},
    {"foreach", stack_row<stack_foreach, 2, 3>, 3, -1, nullptr},
    {"is_empty", stack_row<stack_is_empty, 0, 0>, 3, -1, nullptr},
    {"item", stack_row<stack_item, 1, 1>, 3, -1, nullptr},
    {"list", stack_row<stack_list, 0, 0>, 3, -1, nullptr},
    {"listr", stack_row<stack_listr, 0, 0>, 3, -1, nullptr},
    {"peek", stack_row<stack_peek, 0, 0>, 3, -1, nullptr},
    {"pop", stack_row<stack_pop, 0, 0>, 3, -1, nullptr},
    {"push", stack_row<stack_push, 0, -1>, 3, -1, nullptr},
    {"size", stack_row<stack_size, 0, 0>, 3, -1, nullptr},
    {"unset", stack_row<stack_unset, 0, 0>, 3, -1, nullptr},
};

// An unknown subcommand is a mistake in the script: -nocomplain does not hide it.
int stack_miss(interp* i, int, char** argv) { return korvaError(i, argv[0], "Unknown argument '%s'", argv[1]); }

constexpr SubcommandTable kStackTable =
    korvaSubcommandTable(kSubcommands, SubcommandCase::ascii_insensitive, SubcommandWords::whole_command, stack_miss);

int cmd_stack(interp* i, int argc, char** argv, void*) { return korvaDispatchSubcommand(i, kStackTable, argc, argv); }

const CommandDef kStackCommands[] = {
    {"stack", cmd_stack, 3, -1,
     "stack create|push|pop|peek|item|is_empty|count|size|clear|list|listr|unset|foreach name ?args? ?-nocomplain? "
     "-- stack variables: create name size, push name value ..., item name i|-end, foreach name var body ?-r?"},
};

}  // namespace

void register_stack_commands(interp* i) { korvaRegisterCommands(i, kStackCommands, "Stacks"); }
