// Commands that cross frame boundaries: upvar, global, static and uplevel.
#include <cstring>
#include <memory>
#include <string>

#include "commands/families.h"
#include "commands/unset.h"
#include "expr/numbers.h"
#include "interp/korva.h"

namespace {

// Removes a leading :: and says whether there was one: ::x becomes x and gives true, while x stays
// and gives false.
bool strip_global(std::string& name) {
  if (name.compare(0, 2, "::") != 0) return false;
  name.erase(0, 2);
  return true;
}

// A level word: "@N" absolute, "N" counted outward from the current frame.
int level_of(interp* i, const char* word) {
  // Negative results clamp to 0, the global level: at level 2 the word 5 gives 2 - 5 = -3 and so
  // level 0, while 1 gives level 1 and @1 gives level 1.
  int64_t n = word[0] == '@' ? korvaDecimalOf(word + 1) : korvaLevel(i) - korvaDecimalOf(word);
  return n < 0 ? 0 : static_cast<int>(n);
}

// Frames are walked outward; meeting a level below the one sought ends the search early with null.
Callframe* frame_at(interp* i, int level) {
  for (Callframe* f = i->callframe; f; f = f->parent) {
    if (f->level == level) return f;
    if (f->level < level) return nullptr;
  }
  return nullptr;
}

Var* find_in(Callframe* f, const std::string& name) { return f->variables.find(name); }

// A source such as a(x) splits into the array name a and the key x; an empty key, or no closing
// parenthesis after the opening one, is refused before the frame is looked at.
int link_element(interp* i, const char* cmd, const std::string& source, const std::string& local, Callframe* f) {
  size_t open = source.find('(');
  size_t close = source.rfind(')');
  std::string name = source.substr(0, open);
  std::string key = close != std::string::npos && close > open ? source.substr(open + 1, close - open - 1) : "";
  if (key.empty()) return korvaError(i, cmd, "Invalid array subscript '%s'", source.c_str());
  if (!f) return korvaError(i, cmd, "Error processing %s", source.c_str());
  std::string value;
  Var* array = find_in(f, name);
  // The target frame is made the running one so that the lookup and the creation of a missing
  // element happen there; restore brings the running frame back before any report.
  CallframeSwitch in_target(i, f);
  bool exists = array && array->type == VT_ARRAY && korvaArrayGet(i, array, key.c_str(), value);
  int rc = exists ? KORVA_OK : korvaArrayElementSet(i, name.c_str(), key.c_str(), "", false, false);
  in_target.restore();
  if (rc != KORVA_OK) return korvaError(i, cmd, "Can't create new parent var '%s'", source.c_str());
  array = find_in(f, name);
  // When the array name in that frame is itself a link, the link's target is the array used.
  if (array && array->link) array = array->link;
  if (!array || array->type != VT_ARRAY)
    return korvaError(i, cmd, "Variable '%s' not found (can't be created)", source.c_str());
  // The local link takes the source's name when no local name was given or the local name is
  // itself an element.
  std::string shown = (local.empty() || local.find('(') != std::string::npos) ? source : local;
  korvaMakeElementLink(i, shown.c_str(), array, key, korva::Value(value));
  return KORVA_OK;
}

// Links `local` in the running frame to `source` in the frame at `level`
// (made there when missing); `cmd` names the command in reports.
int link_variable(interp* i, const char* cmd, int level, bool explicit_level, std::string source, std::string local,
                  bool quiet) {
  std::string written = source;
  if (strip_global(source)) {
    // A source written with :: always means level 0, so an explicit other level conflicts with it.
    if (explicit_level && level != 0)
      return korvaError(i, cmd, "Conflict between requested level %i and global var prefix '%s'", level,
                        written.c_str());
    level = 0;
    if (local == written) local = source;
  }
  strip_global(local);
  if (find_in(i->callframe, local)) return korvaError(i, cmd, "'%s' already exists", local.c_str());
  Callframe* f = frame_at(i, level);
  // Element sources are handled apart; link_element itself reports a missing frame.
  if (source.find('(') != std::string::npos && source.back() == ')') return link_element(i, cmd, source, local, f);
  if (!f) {
    if (quiet) return korvaSetResult(i, "", 0), KORVA_OK;
    // This message names its own place (the level asked for, then the
    // procedure), so it takes no " at level" ending of its own.
    return korvaReportError(i, "%s: Variable '%s' not found at uplevel %i in %s\r\n", cmd, source.c_str(), level,
                            korvaProcName(i)),
           KORVA_ERROR;
  }
  Var* target = find_in(f, source);
  // A missing source variable is created in the target frame, so the link has a variable to point
  // to.
  if (!target) target = korvaAddVar(f, source.c_str());
  if (target == find_in(i->callframe, local)) return korvaSetResult(i, "", 0), KORVA_OK;
  korvaMakeLink(i, local.c_str(), target);
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

int cmd_upvar(interp* i, int argc, char** argv, void*) {
  bool quiet = false;
  const char* ops[3];
  size_t count = 0;
  // Words that start with - but aren't -nocomplain are passed over; a fourth operand pushes count
  // past 3 and so is refused.
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "-nocomplain") == 0) quiet = true;
    else if (argv[k][0] != '-' && count++ < 3) ops[count - 1] = argv[k];
  }
  if (count == 0 || count > 3) return korvaWrongArgs(i, argc, argv);
  // The caller is one level out, never below the global level.
  int caller = korvaLevel(i) > 0 ? korvaLevel(i) - 1 : 0;
  if (count == 1) return link_variable(i, argv[0], caller, false, ops[0], ops[0], quiet);
  // Two operands starting with @ or a digit are level and source, the local taking the source's
  // name, as in upvar 1 x; otherwise they are source and local, so upvar x y links y to the
  // caller's x.
  if (count == 2 && (ops[0][0] == '@' || (ops[0][0] >= '0' && ops[0][0] <= '9')))
    return link_variable(i, argv[0], level_of(i, ops[0]), true, ops[1], ops[1], quiet);
  if (count == 2) return link_variable(i, argv[0], caller, false, ops[0], ops[1], quiet);
  return link_variable(i, argv[0], level_of(i, ops[0]), true, ops[1], ops[2], quiet);
}

// The global variable `name` names (a "::" of its own is part of the name).
Var* global_var(interp* i, const std::string& name) {
  if (name.compare(0, 2, "::") == 0) return korvaGetVar(i, ("::" + name).c_str(), -1);
  return korvaGetVar(i, name.c_str(), 0);
}

int cmd_global(interp* i, int argc, char** argv, void*) {
  int names_end = argc;
  const char* value = nullptr;
  // -value counts only as the second-to-last word of at least four, as in global a b -value 5.
  if (argc >= 4 && std::strcmp(argv[argc - 2], "-value") == 0) {
    value = argv[argc - 1];
    names_end = argc - 2;
  }
  for (int k = 1; k < names_end; ++k) {
    std::string name = argv[k];
    // Only the text after the first :: is kept: ::x and a::x both become x.
    std::string plain = name.find("::") != std::string::npos ? name.substr(name.find("::") + 2) : name;
    bool existed = korvaGetVar(i, ("::" + plain).c_str(), -1) != nullptr;
    // At the global level the name already is the global: nothing to link.
    if (korvaLevel(i) == 0 && existed) continue;
    if (link_variable(i, "upvar", 0, true, plain, plain, false) != KORVA_OK) {
      korvaError(i, argv[0], "%s setting variable '%s'", "Error", argv[1]);
      korvaSetResult(i, "0");
      return KORVA_ERROR;
    }
    // The value is set only on a variable that didn't exist before, and never when it is empty
    // text.
    if (value && *value && !existed) set_var(i, plain.c_str(), value);
  }
  korvaSetResult(i, "1");
  return KORVA_OK;
}

// Follows a link to the storage variable, which must be marked static; the flag is cleared, the
// global storage is unset and, when the name was a link, the local link is unset too.
int static_unset(interp* i, char** argv, bool quiet) {
  Var* v = korvaGetVar(i, argv[1], -1);
  if (!v) return quiet ? KORVA_OK : korvaError(i, argv[0], "Variable '%s' not found", argv[1]);
  Var* storage = v->link ? v->link : v;
  if (!storage->is_static) return quiet ? KORVA_OK : korvaError(i, argv[0], "Can't unset non-static variable '%s'", argv[1]);
  storage->is_static = 0;
  std::string global = "::" + storage->name;
  UnsetOptions quietly;
  quietly.nocomplain = true;
  if (korvaUnsetVariable(i, global.c_str(), quietly) != KORVA_OK)
    return korvaError(i, argv[0], "Failed to unset '%s'", argv[1]);
  if (v != storage) korvaUnsetVariable(i, argv[1], quietly);
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

int cmd_static(interp* i, int argc, char** argv, void*) {
  bool quiet = false, unset = false;
  for (int k = 2; k < argc; ++k) {
    if (std::strcmp(argv[k], "-nocomplain") == 0) quiet = true;
    if (std::strcmp(argv[k], "-unset") == 0) unset = true;
  }
  if (unset) return static_unset(i, argv, quiet);
  std::string name = argv[1];
  bool in_proc = i->callframe && i->callframe->has_procname;
  // In a procedure the storage is the global variable procname::name, so each procedure keeps its
  // own: static n inside a procedure count is stored as the global count::n.
  std::string storage = in_proc ? i->callframe->procname + "::" + name : name;
  Var* existing = global_var(i, storage);
  // The local link is made only when no variable of that name is visible yet.
  if (in_proc && !korvaGetVar(i, name.c_str(), -1)) {
    if (link_variable(i, "upvar", 0, true, storage, name, false) != KORVA_OK) return KORVA_ERROR;
  }
  int code = KORVA_OK;
  if (!existing) {
    set_var(i, ("::" + storage).c_str(), "");
    // On the first call a given value, a third word not starting with -, is assigned through the
    // local name, and that assignment's result is kept.
    if (argc > 2 && argv[2][0] != '-') code = korvaAccessVar(i, name.c_str(), argv[2], 1);
  } else if (existing->type != VT_AUTO && !quiet) {
    return korvaError(i, argv[0], "Can't assign to variable %s of type %s", name.c_str(),
                      korvaVarTypeName(existing->type));
  }
  if (Var* s = global_var(i, storage)) s->is_static = 1;
  if (code == KORVA_OK && !(argc > 2 && argv[2][0] != '-' && !existing)) korvaSetResult(i, "", 0);
  return code;
}

int cmd_uplevel(interp* i, int argc, char** argv, void*) {
  const char* script = argc == 2 ? argv[1] : argv[2];
  int target = argc == 2 ? 0 : level_of(i, argv[1]);
  Callframe* f = i->callframe;
  while (f && f->level != target && f->parent) f = f->parent;
  if (!f || f->level != target) return korvaError(i, argv[0], "Callframe %i not found", target);
  // The script runs with the target frame as the running one, so its variables are that frame's.
  CallframeSwitch in_target(i, f);
  return korvaEval(i, script);
}

const CommandDef kLinkCommands[] = {
    {"global", cmd_global, 2, -1, "global name ?name ...? ?-value v? -- link global variables here"},
    {"static", cmd_static, 2, 4,
     "static name ?value? | static name -unset ?-nocomplain? -- a procedure variable kept between calls"},
    {"uplevel", cmd_uplevel, 2, 3, "uplevel ?level? script -- run a script in an outer frame (level 0 by default)"},
    {"upvar", cmd_upvar, 2, -1,
     "upvar ?level? source ?local? ?-nocomplain? -- link a variable of an outer frame (@N absolute, N relative)"},
};

}  // namespace

void register_link_commands(interp* i) { korvaRegisterCommands(i, kLinkCommands, "Variables"); }
