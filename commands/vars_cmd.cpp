// `vars ?pattern?`: the variables of the current frame with their types, as
// name and type pairs (the single-step prompt's "v" key shows this list).
#include <set>
#include <vector>
#include <string>

#include "commands/families.h"
#include "interp/korva.h"
#include "support/glob.h"
#include "support/list_text.h"

namespace {

// Links can chain (upvar of an upvar); a script cannot make the chain longer
// than its nesting, but a bound keeps a broken chain from hanging the prompt.
constexpr int kLinkChainLimit = 1000;

// The type of what a record stands for: a link reports its target's type.
int type_behind(const Var* v) {
  for (int k = 0; v->link && k < kLinkChainLimit; ++k) v = v->link;
  return v->type;
}

int cmd_vars(interp* i, int argc, char** argv, void*) {
  const char* pattern = argc > 1 ? argv[1] : nullptr;
  const auto& vars = i->callframe->variables;
  // Newest first, so a name shadowed by a newer record is listed once, as it is seen.
  std::set<std::string> seen;
  std::vector<const Var*> shown;
  for (auto it = vars.rbegin(); it != vars.rend(); ++it) {
    const Var* v = it->get();
    if (!seen.insert(v->name).second) continue;
    if (pattern && !korva::glob_match(pattern, v->name.c_str())) continue;
    shown.push_back(v);
  }
  std::string list;
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    korva::list_append_element(list, (*it)->name);
    korva::list_append_element(list, korvaVarTypeName(type_behind(*it)));
  }
  korvaSetResult(i, list);
  return KORVA_OK;
}

const CommandDef kVarsCommands[] = {
    {"vars", cmd_vars, 1, 2, "vars ?pattern? -- the variables of the current frame as name and type pairs"},
};

}  // namespace

void register_vars_commands(interp* i) { korvaRegisterCommands(i, kVarsCommands, "Variables"); }
