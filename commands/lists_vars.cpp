// List commands that change variables: lappend and lpush add elements, lpop
// and lpeek use a list variable as a stack whose top is its last element,
// lset replaces one element (inside nested lists too), lassign hands the
// elements out to variables.
#include <cstring>
#include <string>
#include <vector>

#include "commands/lists_common.h"
#include "interp/korva.h"
#include "support/list_text.h"

namespace {

int store(interp* i, const char* name, const std::string& value) {
  return korvaAccessVar(i, name, value.c_str(), 1) == KORVA_OK ? KORVA_OK : KORVA_ERROR;
}

// Every case but a plain variable of this frame: array elements, links,
// missing variables (made here) and the refusals.
int lappend_text(interp* i, int argc, char** argv) {
  const char* name = argv[1];
  bool lappend_words = std::strcmp(argv[0], "lappend") == 0;
  std::string value;
  switch (lists::read_list_var(i, name, value)) {
    case lists::VarRead::ok:
      break;
    case lists::VarRead::missing:
      // An array element is made by the store below; a plain variable now.
      if (!korvaIsElementName(name) && set_var(i, name, "") != KORVA_OK) {
        korvaReportError(i, "%s: variable '%s' does not exist\r\n", argv[0], name);
        return KORVA_ERROR;
      }
      break;
    case lists::VarRead::other_kind:
    case lists::VarRead::constant:
      if (lappend_words)
        return korvaError(i, argv[0], "Can't lappend to existing var type in %s", name);
      return korvaError(i, argv[0], "Variable '%s' does not hold a list", name);
  }
  for (int k = 2; k < argc; ++k) korva::list_append_element(value, argv[k]);
  return store(i, name, value);
}

// A plain variable of this frame grows in place: copying the whole list out
// and back for every element made long lists quadratic. The appended values
// are shared, not copied, and a list form the value has (or starts, when the
// variable was empty) grows with it.
int cmd_lappend(interp* i, int argc, const korva::Value* objv, void*) {
  Var* v = korvaGetVar(i, objv[1]);  // null for an element name too
  if (!v && !korvaIsElementName(objv[1].c_str()) && set_var(i, objv[1].c_str(), "") == KORVA_OK)
    v = korvaGetVar(i, objv[1]);  // made empty, so that it grows like any other
  if (v && !v->link && v->type == VT_AUTO && !v->pointer && !v->constant) {
    // The result may still share the value (the last lappend answered it):
    // let it go so that the value grows in place instead of being copied.
    if (i->result.same(v->value)) i->result.clear();
    size_t before = v->value.size();
    for (int k = 2; k < argc; ++k) v->value.list_append(objv[k]);
    if (v->value.size() > i->max_value_bytes) {
      v->value.edit().resize(before);
      return korvaError(i, "set", "Value for '%s' longer than %zu bytes", objv[1].c_str(), i->max_value_bytes);
    }
    v->length = static_cast<long>(v->value.size());
    v->modified = 1;
    korvaSetResult(i, v->value);
    return KORVA_OK;
  }
  std::vector<char*> argv = korvaTextWords(argc, objv);
  return lappend_text(i, argc, argv.data());
}

int store_value(interp* i, const korva::Value& name, const korva::Value& value) {
  return korvaAccessVarValue(i, name, &value, 1) == KORVA_OK ? KORVA_OK : KORVA_ERROR;
}

int cmd_lpop(interp* i, int argc, const korva::Value* objv, void*) {
  korva::Value list;
  if (!lists::read_list_var(i, objv[0].c_str(), objv[1].c_str(), list, true)) return KORVA_ERROR;
  const std::vector<korva::Value>& elements = list.list();
  long count = static_cast<long>(elements.size());
  long at = count - 1;
  if (argc == 3 && !lists::read_index(i, objv[0].c_str(), objv[2].c_str(), count, at)) return KORVA_ERROR;
  if (at < 0 || at >= count) {
    // Nothing there: like a pop from an empty stack, an empty result.
    korvaSetResult(i, "", 0);
    return KORVA_OK;
  }
  korva::Value taken = elements[static_cast<size_t>(at)];
  std::vector<korva::Value> rest(elements.begin(), elements.end());
  rest.erase(rest.begin() + at);
  if (store_value(i, objv[1], lists::build_read(std::move(rest))) != KORVA_OK) return KORVA_ERROR;
  korvaSetResult(i, taken);
  return KORVA_OK;
}

int cmd_lpeek(interp* i, int, const korva::Value* objv, void*) {
  korva::Value list;
  if (!lists::read_list_var(i, objv[0].c_str(), objv[1].c_str(), list, false)) return KORVA_ERROR;
  const std::vector<korva::Value>& elements = list.list();
  korvaSetResult(i, elements.empty() ? korva::Value() : elements.back());
  return KORVA_OK;
}

// Replaces the element that `indexes` lead to inside `list`. An index equal to
// the length of its list appends.
bool set_nested(interp* i, const char* cmd, std::string& list, const std::vector<std::string>& indexes,
                const std::string& value) {
  // Walk down, keeping each level's elements, then rebuild on the way up.
  std::vector<std::vector<std::string>> levels(indexes.size());
  std::vector<size_t> at(indexes.size());
  const std::string* text = &list;
  for (size_t d = 0; d < indexes.size(); ++d) {
    korva::list_split_elements(*text, levels[d]);
    long count = static_cast<long>(levels[d].size());
    long index = 0;
    if (!lists::read_index(i, cmd, indexes[d].c_str(), count, index)) return false;
    if (index < 0 || index > count) {
      korvaError(i, cmd, "Index '%s' out of range", indexes[d].c_str());
      return false;
    }
    if (index == count) levels[d].emplace_back();
    at[d] = static_cast<size_t>(index);
    text = &levels[d][at[d]];
  }
  std::string inner = value;
  for (size_t d = indexes.size(); d-- > 0;) {
    levels[d][at[d]] = std::move(inner);
    inner = korva::list_join_read(levels[d]);
  }
  list = std::move(inner);
  return true;
}

// One index replaces an element of the list form; deeper ones go through
// the texts of each level.
int cmd_lset(interp* i, int argc, const korva::Value* objv, void*) {
  const char* cmd = objv[0].c_str();
  korva::Value list;
  if (!lists::read_list_var(i, cmd, objv[1].c_str(), list, true)) return KORVA_ERROR;
  std::vector<char*> argv = korvaTextWords(argc, objv);
  std::vector<std::string> indexes;
  if (!lists::collect_indexes(i, cmd, argv.data() + 2, argc - 3, indexes)) return KORVA_ERROR;
  const korva::Value& value = objv[argc - 1];
  if (indexes.empty()) return store_value(i, objv[1], value);
  if (indexes.size() > 1) {
    std::string text = list.text();
    if (!set_nested(i, cmd, text, indexes, value.text())) return KORVA_ERROR;
    return store_value(i, objv[1], korva::Value(std::move(text)));
  }
  const std::vector<korva::Value>& elements = list.list();
  long count = static_cast<long>(elements.size());
  long at = 0;
  if (!lists::read_index(i, cmd, indexes[0].c_str(), count, at)) return KORVA_ERROR;
  if (at < 0 || at > count) return korvaError(i, cmd, "Index '%s' out of range", indexes[0].c_str());
  std::vector<korva::Value> changed(elements.begin(), elements.end());
  if (at == count) changed.push_back(value);
  else changed[static_cast<size_t>(at)] = value;
  return store_value(i, objv[1], lists::build_read(std::move(changed)));
}

int cmd_lassign(interp* i, int argc, char** argv, void*) {
  std::vector<std::string> elements;
  korva::list_split_elements(argv[1], elements);
  size_t k = 0;
  for (int v = 2; v < argc; ++v, ++k) {
    const std::string empty;
    if (store(i, argv[v], k < elements.size() ? elements[k] : empty) != KORVA_OK) return KORVA_ERROR;
  }
  korvaSetResult(i, korva::list_join_read(elements, k));
  return KORVA_OK;
}

const CommandDef kListVarCommands[] = {
    korvaValueCommand<cmd_lappend>(
        "lappend", 2, -1, "lappend var ?value ...? -- append the values to the list in var (created when missing); the new list"),
    {"lassign", cmd_lassign, 2, -1,
     "lassign list ?var ...? -- set each var to the next element (empty when none is left); the unused elements"},
    korvaValueCommand<cmd_lpeek>("lpeek", 2, 2, "lpeek var -- the last element of the list in var, which stays"),
    korvaValueCommand<cmd_lpop>(
        "lpop", 2, 3,
        "lpop var ?index? -- remove the element at index (default end) from the list in var and give it; empty when "
        "there is none"),
    korvaValueCommand<cmd_lappend>("lpush", 2, -1,
                                   "lpush var ?value ...? -- add the values at the end of the list in var; the new list"),
    korvaValueCommand<cmd_lset>(
        "lset", 3, -1,
        "lset var ?index ...? value -- replace the element at the (nested) index, or append at index = length; the "
        "new list"),
};

}  // namespace

namespace lists {
void register_list_var_commands(interp* i) { korvaRegisterCommands(i, kListVarCommands, "Lists"); }
}  // namespace lists
