// Commands that work on variables as such: set (also = and variable), const,
// unset, level, varname and the flag predicates.
#include <cstring>
#include <string>

#include "commands/dict_value.h"
#include "commands/families.h"
#include "commands/unset.h"
#include "interp/korva.h"
#include "support/escape.h"
#include "support/hash_table.h"

namespace {

// Reads or assigns through Value words. `set -` is a no-op, an empty name fails, and a name
// holding any backslash is unescaped first. With a value, the call may instead make a dictionary
// variable from the previous command's answer.
int cmd_set(interp* i, int argc, const korva::Value* argv, void*) {
  const char* name = argv[1].c_str();
  // A lone `-` as the name returns OK without touching any variable or the result.
  if (name[0] == '-' && name[1] == 0) return KORVA_OK;
  if (!*name) return korvaError(i, "set", "Variable name is empty");
  std::string unescaped;
  bool escaped = false;
  for (char c : argv[1].view()) escaped |= c == '\\';
  if (escaped) {
    unescaped = korva::unescape_text(name);  // the one escape rule
    // `unescaped` must outlive the access below, because name now points into it.
    name = unescaped.c_str();
  }
  // The kind is cleared whether or not it is used, so it can affect only the set that directly
  // follows it.
  if (i->result_kind == 7) {
    i->result_kind = 0;
    // Only the dictionary the last command answered makes a dictionary
    // variable: `dict set d k v` followed by `set x text` assigns text.
    if (argc == 3 && i->result == argv[2].view()) return dicts::assign_dictionary(i, name, argv[2].c_str());
  }
  // The value is shared with the variable and the result, not copied; the
  // name word remembers where its variable was found.
  const korva::Value* value = argc == 3 ? &argv[2] : nullptr;
  // The pointer comparison tells whether unescaping happened. Unescaped text goes as a C string;
  // an untouched name goes as its Value word, so the word keeps its lookup.
  if (name != argv[1].c_str()) return korvaAccessVarValue(i, name, value, 1);
  return korvaAccessVarValue(i, argv[1], value, 1);
}

// Any word from the fourth on that equals -nocomplain switches to replacing an existing constant,
// and other extra words are ignored. On success the result is emptied.
int cmd_const(interp* i, int argc, char** argv, void*) {
  bool replace = false;
  for (int k = 3; k < argc; ++k)
    if (std::strcmp(argv[k], "-nocomplain") == 0) replace = true;
  if (korvaSetConst(i, argv[1], argv[2], 0, replace ? 1 : 0) != KORVA_OK) return KORVA_ERROR;
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

// Removes one record from the frame that holds it.
void remove_record(interp* i, Var* v, bool global) {
  // A global removal works on the outermost frame (the front of frames), any other on the current
  // frame. Links to the record are forgotten, then it is released, and only then is it erased from
  // the frame's variables.
  Callframe* f = global ? i->frames.front().get() : i->callframe;
  korvaForgetLinksTo(i, v);
  korvaReleaseVar(i, v);
  f->variables.erase(v);
}

// Splits at the first '(' after the first character and at the last ')', so `x(a(b))` gives array
// x and key `a(b)`. A missing ')' or one before the '(' gives an empty key.
int unset_element(interp* i, const char* ref, const UnsetOptions& o) {
  const char* open = std::strchr(ref + 1, '(');
  const char* close = std::strrchr(ref, ')');
  std::string name(ref, static_cast<size_t>(open - ref));
  std::string key = close && close > open ? std::string(open + 1, static_cast<size_t>(close - open - 1)) : "";
  Var* v = korvaGetVar(i, name.c_str(), -1);
  // A link is followed one step to its target. The element goes only if that target is a
  // non-constant array and korvaArrayUnset succeeds.
  Var* array = v && v->link ? v->link : v;
  if (array && array->type == VT_ARRAY && !array->constant && korvaArrayUnset(i, array, key.c_str())) return KORVA_OK;
  // -nocomplain hides every failure here, including a missing array or a constant one.
  if (o.nocomplain) return KORVA_OK;
  return korvaError(i, "unset", "%s unsetting array element '%s'", "Error", ref);
}

}  // namespace

// Element names go to unset_element. Otherwise checks run in order: not found, which -nocomplain
// silences, then an unlinked field, a constant without -const, and a static variable, which
// nothing silences. A leading :: sends the removal to the global frame.
int korvaUnsetVariable(interp* i, const char* name, const UnsetOptions& o) {
  if (korvaIsElementName(name)) return unset_element(i, name, o);
  bool global = name[0] == ':' && name[1] == ':';
  Var* v = korvaGetVar(i, name, -1);
  if (!v) {
    if (o.nocomplain) return KORVA_OK;
    return korvaError(i, "unset", "'%s' not found", name);
  }
  // A field that is not a link cannot be removed on its own, and korvaReportCodedError reports it.
  if (v->type == VT_FIELD && !v->link) {
    korvaReportCodedError(i, 6, "unset");
    return KORVA_ERROR;
  }
  if (v->constant && !o.constants) {
    korvaErrorf(i, "%s %s: Can't unset const '%s' (use -const)", "unset", "Error", name);
    return KORVA_ERROR;
  }
  if (v->is_static) return korvaError(i, "unset", "Static variable '%s' is protected", name);
  // An unlinked struct's block is released before its record is removed.
  if (v->type == VT_STRUCT && !v->link) korvaStructRelease(i, v, true);
  // Any link is removed as a plain record whatever it points to, so its target stays. Unlinked
  // records of types not listed get an error and are kept.
  switch (v->link ? VT_AUTO : v->type) {
    case VT_AUTO:
    case VT_POINTER:
    case VT_DICTIONARY:
    case VT_ARRAY:
    case VT_STACK:
    case VT_STRUCT:
      remove_record(i, v, global);
      return KORVA_OK;
    default:
      return korvaError(i, "unset", "Unhandled var type '%s' for '%s'", korvaVarTypeName(v->type), name);
  }
}

// All options are read first, so an option placed after the names still applies to each name.
// Names are then handled in order, and the first failure stops the loop with earlier names already
// gone.
int korvaUnsetWords(interp* i, int argc, char** argv) {
  UnsetOptions o;
  for (int k = 1; k < argc; ++k) {
    if (!argv[k]) return korvaError(i, "unset", "Arg %li is NULL", static_cast<long>(k));
    if (std::strcmp(argv[k], "-nocomplain") == 0) o.nocomplain = true;
    else if (std::strcmp(argv[k], "-const") == 0) o.constants = true;
    else if (std::strcmp(argv[k], "-glob") == 0) o.glob = true;
    else if (std::strcmp(argv[k], "-nocase") == 0) o.nocase = true;
  }
  for (int k = 1; k < argc; ++k) {
    const char* name = argv[k];
    if (!std::strcmp(name, "-nocomplain") || !std::strcmp(name, "-const") || !std::strcmp(name, "-glob") ||
        !std::strcmp(name, "-nocase"))
      continue;
    if (!o.glob) {
      if (korvaUnsetVariable(i, name, o) != KORVA_OK) return KORVA_ERROR;
      continue;
    }
    bool any = false;
    bool global = name[0] == ':' && name[1] == ':';
    // The pattern is looked up again after each removal until nothing matches. -nocomplain is
    // turned off for each removal since the match exists, and :: is put back so a global match is
    // removed from the global frame.
    while (Var* v = korvaGetVarGlob(i, name, o.nocase, -1)) {
      any = true;
      std::string full = (global ? "::" : "") + v->name;
      UnsetOptions quiet = o;
      quiet.nocomplain = false;
      if (korvaUnsetVariable(i, full.c_str(), quiet) != KORVA_OK) return KORVA_ERROR;
    }
    // With -glob, -nocomplain only excuses a pattern that matched nothing.
    if (!any && !o.nocomplain) return korvaError(i, "unset", "'%s' not found", name);
  }
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

namespace {

int cmd_unset(interp* i, int argc, char** argv, void*) { return korvaUnsetWords(i, argc, argv); }

int cmd_level(interp* i, int, char**, void*) {
  korvaSetResult(i, std::to_string(korvaLevel(i)));
  return KORVA_OK;
}

// `::a(k)` gives `a`: a leading :: is dropped and the name is cut at its first '(', and a name
// without '(' comes back whole.
int cmd_varname(interp* i, int, char** argv, void*) {
  const char* name = argv[1];
  if (name[0] == ':' && name[1] == ':') name += 2;
  const char* open = std::strchr(name, '(');
  korvaSetResult(i, open ? std::string(name, static_cast<size_t>(open - name)) : std::string(name));
  return KORVA_OK;
}

int flag_result(interp* i, bool flag) {
  korvaSetResult(i, flag ? "1" : "0");
  return KORVA_OK;
}

// is_const and is_static answer 0 for a missing variable, while is_pointer reports a missing one
// as an error.
int cmd_is_const(interp* i, int, char** argv, void*) {
  Var* v = korvaGetVar(i, argv[1], -1);
  return flag_result(i, v && v->constant);
}

int cmd_is_static(interp* i, int, char** argv, void*) {
  Var* v = korvaGetVar(i, argv[1], -1);
  return flag_result(i, v && v->is_static);
}

int cmd_is_pointer(interp* i, int, char** argv, void*) {
  Var* v = korvaGetVar(i, argv[1], -1);
  if (!v) return korvaError(i, argv[0], "Variable '%s' not found", argv[1]);
  return flag_result(i, v->pointer);
}

// Tests the word itself, not a variable: `is_null $x` is 1 when x's text is empty.
int cmd_is_null(interp* i, int, char** argv, void*) { return flag_result(i, !*argv[1]); }

// set, = and variable share cmd_set through korvaValueCommand and receive Value words; the other
// rows receive C strings.
const CommandDef kVariableCommands[] = {
    korvaValueCommand<cmd_set>("=", 2, 3, "= name ?value? -- same as set"),
    {"const", cmd_const, 3, -1, "const name value ?-nocomplain? -- create a constant (-nocomplain replaces one)"},
    {"is_const", cmd_is_const, 2, 2, "is_const name -- 1 when the variable is a constant"},
    {"is_null", cmd_is_null, 2, 2, "is_null text -- 1 when the text is empty"},
    {"is_pointer", cmd_is_pointer, 2, 2, "is_pointer name -- 1 when the variable holds an address"},
    {"is_static", cmd_is_static, 2, 2, "is_static name -- 1 when the variable is static storage"},
    {"level", cmd_level, 1, 1, "level -- the current call frame's level"},
    korvaValueCommand<cmd_set>("set", 2, 3, "set name ?value? -- read a variable, or assign it"),
    {"unset", cmd_unset, 1, -1,
     "unset name ?name ...? ?-nocomplain? ?-const? ?-glob? ?-nocase? -- remove variables"},
    {"varname", cmd_varname, 2, 2, "varname name -- the name without :: and without a (subscript)"},
    korvaValueCommand<cmd_set>("variable", 2, 3, "variable name ?value? -- same as set"),
};

}  // namespace

void register_variable_commands(interp* i) { korvaRegisterCommands(i, kVariableCommands, "Variables"); }
