// `dict`: dictionaries as lists of keys and values, the subset of Tcl 8.6's
// command that fits a language without namespaces (no `dict info`).
// Subcommands that answer a dictionary mark the result as one, so
// that `set d [dict create ...]` makes a dictionary variable.
#include <cstring>
#include <string>
#include <vector>

#include "commands/conditions.h"
#include "commands/dict_value.h"
#include "commands/families.h"
#include "commands/subcommands.h"
#include "commands/unset.h"
#include "commands/whole_number.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "support/glob.h"
#include "support/list_text.h"

using dicts::Dict;

namespace {

// Marks a result as a dictionary; a `set` that follows such a result makes its target a dictionary
// variable rather than a plain one.
constexpr int kDictResult = VT_DICTIONARY;

// Renders the entries in insertion order and tags the result, so every subcommand that answers a
// whole dictionary goes through here, not korvaSetResult alone.
int dict_result(interp* i, const Dict& d) {
  korvaSetResult(i, d.render());
  i->result_kind = kDictResult;
  return KORVA_OK;
}

int not_known(interp* i, const std::string& key) {
  return korvaError(i, "dict", "key \"%s\" not known in dictionary", key.c_str());
}

// Follows keys[0..count) into nested dictionaries; the value at the end.
bool get_path(interp* i, const char* text, char** keys, int count, std::string& out) {
  // With count 0 the loop never runs, so the text comes back as given, without being checked as a
  // dictionary.
  out = text;
  for (int k = 0; k < count; ++k) {
    Dict d;
    // Each level is parsed afresh from the text found one level up, so a key path walks a chain of
    // string copies: for `a {b 1}` with keys a b, the first pass yields `b 1` and the second
    // yields 1.
    if (!dicts::parse(i, "dict", out, d)) return false;
    const std::string* v = d.find(keys[k]);
    if (!v) return not_known(i, keys[k]), false;
    out = *v;
  }
  return true;
}

// Key paths reach at most this deep: each level of a change is a level of
// recursion here.
constexpr int kMaxKeyPath = 1000;

// Sets (value non-null) or removes the entry at the end of a key path,
// creating the dictionaries on the way when setting.
bool change_path(interp* i, Dict& d, char** keys, int count, const std::string* value) {
  // Recursion only shrinks count, so checking at the outermost call bounds the whole depth.
  if (count > kMaxKeyPath) {
    korvaError(i, "dict", "Too many nested keys (%i, at most %i)", count, kMaxKeyPath);
    return false;
  }
  // Removing a last key that is absent is not an error: Dict::remove's false is ignored.
  if (count == 1) {
    if (value) d.set(keys[0], *value);
    else d.remove(keys[0]);
    return true;
  }
  Dict inner;
  // An existing intermediate value must parse as a dictionary; a missing one starts empty when
  // setting. For example, `dict set v a b 1` on an empty v leaves inner empty, sets b to 1 in it
  // and stores `b 1` under a.
  if (const std::string* text = d.find(keys[0])) {
    if (!dicts::parse(i, "dict", *text, inner)) return false;
  } else if (!value) {
    // When removing, a missing intermediate key is reported rather than created.
    return not_known(i, keys[0]), false;
  }
  // The changed inner dictionary is rendered back into its parent only after the deeper levels
  // succeed, so a failure leaves d's entry for this key untouched.
  if (!change_path(i, inner, keys + 1, count - 1, value)) return false;
  d.set(keys[0], inner.render());
  return true;
}

// ---- subcommands on values ----

int sub_create(interp* i, int argc, char** argv, void*) {
  // argv holds "dict create" before the pairs, so complete pairs give an even argc.
  if (argc % 2 != 0) return korvaError(i, "dict", "wrong # args: should be \"dict create ?key value ...?\"");
  Dict d;
  // A repeated key replaces the earlier value but keeps the first one's position.
  for (int k = 2; k < argc; k += 2) d.set(argv[k], argv[k + 1]);
  return dict_result(i, d);
}

int sub_get(interp* i, int argc, char** argv, void*) {
  // With no keys, the argument is only validated and answered as a dictionary; with keys, the
  // value at the end is answered as plain text.
  if (argc == 3) {
    Dict d;
    if (!dicts::parse(i, "dict", argv[2], d)) return KORVA_ERROR;
    return dict_result(i, d);
  }
  std::string out;
  if (!get_path(i, argv[2], argv + 3, argc - 3, out)) return KORVA_ERROR;
  korvaSetResult(i, out);
  return KORVA_OK;
}

int sub_exists(interp* i, int argc, char** argv, void*) {
  Dict d;
  if (!dicts::parse(i, "dict", argv[2], d)) return KORVA_ERROR;
  bool found = true;
  // Stops at the first absent key; `found` doubles as the loop guard.
  for (int k = 3; k < argc && found; ++k) {
    const std::string* v = d.find(argv[k]);
    if (!v) {
      found = false;
    } else if (k + 1 < argc) {
      std::string inner = *v;
      found = dicts::parse(inner, d);
    }
  }
  korvaSetResult(i, found ? "1" : "0");
  return KORVA_OK;
}

int keys_or_values(interp* i, int argc, char** argv, bool keys) {
  Dict d;
  if (!dicts::parse(i, "dict", argv[2], d)) return KORVA_ERROR;
  std::string out;
  for (const auto& [key, value] : d.entries()) {
    const std::string& item = keys ? key : value;
    // argc 4 means a glob pattern was given; items that fail it are left out of the answer list.
    if (argc == 4 && !korva::glob_match(argv[3], item.c_str())) continue;
    korva::list_append_read(out, item);
  }
  korvaSetResult(i, out);
  return KORVA_OK;
}

int sub_keys(interp* i, int argc, char** argv, void*) { return keys_or_values(i, argc, argv, true); }
int sub_values(interp* i, int argc, char** argv, void*) { return keys_or_values(i, argc, argv, false); }

int sub_size(interp* i, int, char** argv, void*) {
  Dict d;
  if (!dicts::parse(i, "dict", argv[2], d)) return KORVA_ERROR;
  korvaSetResult(i, std::to_string(d.size()));
  return KORVA_OK;
}

int sub_merge(interp* i, int argc, char** argv, void*) {
  Dict out;
  for (int k = 2; k < argc; ++k) {
    Dict d;
    if (!dicts::parse(i, "dict", argv[k], d)) return KORVA_ERROR;
    // Later dictionaries win on shared keys, but each key stays where it first appeared; with no
    // arguments the answer is an empty dictionary.
    for (const auto& [key, value] : d.entries()) out.set(key, value);
  }
  return dict_result(i, out);
}

int sub_remove(interp* i, int argc, char** argv, void*) {
  Dict d;
  if (!dicts::parse(i, "dict", argv[2], d)) return KORVA_ERROR;
  // Keys that are not present are skipped silently.
  for (int k = 3; k < argc; ++k) d.remove(argv[k]);
  return dict_result(i, d);
}

int sub_replace(interp* i, int argc, char** argv, void*) {
  // The dictionary word sits at argv[2], so key/value pairs start at 3 and complete pairs need an
  // odd argc.
  if (argc % 2 == 0)
    return korvaError(i, "dict", "wrong # args: should be \"dict replace dictionary ?key value ...?\"");
  Dict d;
  if (!dicts::parse(i, "dict", argv[2], d)) return KORVA_ERROR;
  for (int k = 3; k < argc; k += 2) d.set(argv[k], argv[k + 1]);
  return dict_result(i, d);
}

// ---- subcommands that run a script per entry ----

// The two variable names of `dict for` / `dict map` / `dict filter script`.
bool pair_names(interp* i, const char* words, std::vector<std::string>& names) {
  names.clear();
  // The variable specification is itself a list; anything other than two elements, such as `k` or
  // `k v x`, is rejected.
  korva::list_split_elements(words, names);
  if (names.size() == 2) return true;
  korvaError(i, "dict", "must have exactly two variable names");
  return false;
}

bool assign_pair(interp* i, const std::vector<std::string>& names, const std::string& key, const std::string& value) {
  // The key variable is assigned first; if that fails, the value variable is left unchanged.
  return korvaAccessVar(i, names[0].c_str(), key.c_str(), 1) == KORVA_OK &&
         korvaAccessVar(i, names[1].c_str(), value.c_str(), 1) == KORVA_OK;
}

enum class EachMode { loop, map, filter };

// Runs `body` for each entry; map collects the body's results as the new
// values, filter keeps the entries whose condition result is true.
int each_entry(interp* i, const char* vars, const char* text, const char* body, EachMode mode) {
  std::vector<std::string> names;
  if (!pair_names(i, vars, names)) return KORVA_ERROR;
  Dict d, out;
  if (!dicts::parse(i, "dict", text, d)) return KORVA_ERROR;
  // The loop runs over a copy parsed before the first pass, so a body that changes the dictionary
  // variable does not change which entries are visited.
  for (const auto& [key, value] : d.entries()) {
    if (!assign_pair(i, names, key, value)) return KORVA_ERROR;
    int code = korvaEval(i, body);
    // break ends the loop but still yields the collected result; continue skips this entry,
    // leaving it out of map's and filter's results; any other non-OK code, such as an error or
    // return, is passed straight up.
    if (code == KORVA_BREAK) break;
    if (code == KORVA_CONTINUE) continue;
    if (code != KORVA_OK) return code;
    // For map, the body's result becomes the new value for this key.
    if (mode == EachMode::map) out.set(key, i->result);
    if (mode == EachMode::filter && korvaTruthIf(i->result)) out.set(key, value);
  }
  // `dict for` answers the empty string.
  if (mode == EachMode::loop) return korvaSetResult(i, "", 0), KORVA_OK;
  return dict_result(i, out);
}

int sub_for(interp* i, int, char** argv, void*) { return each_entry(i, argv[2], argv[3], argv[4], EachMode::loop); }
int sub_map(interp* i, int, char** argv, void*) { return each_entry(i, argv[2], argv[3], argv[4], EachMode::map); }

int sub_filter(interp* i, int argc, char** argv, void*) {
  const char* how = argv[3];
  if (std::strcmp(how, "script") == 0) {
    if (argc != 6) return korvaError(i, "dict", "wrong # args: should be \"dict filter dictionary script {keyVar valueVar} script\"");
    // The argument order differs from each_entry's: the variable list is argv[4] and the
    // dictionary is argv[2].
    return each_entry(i, argv[4], argv[2], argv[5], EachMode::filter);
  }
  bool by_key = std::strcmp(how, "key") == 0;
  if (!by_key && std::strcmp(how, "value") != 0)
    return korvaError(i, "dict", "bad filterType \"%s\": must be key, script, or value", how);
  Dict d, out;
  if (!dicts::parse(i, "dict", argv[2], d)) return KORVA_ERROR;
  for (const auto& [key, value] : d.entries()) {
    // An entry is kept when any one pattern matches; break stops further pattern checks. With no
    // patterns, nothing is kept.
    for (int k = 4; k < argc; ++k) {
      if (!korva::glob_match(argv[k], (by_key ? key : value).c_str())) continue;
      out.set(key, value);
      break;
    }
  }
  return dict_result(i, out);
}

// ---- subcommands on variables ----

int sub_set(interp* i, int argc, char** argv, void*) {
  Dict d;
  bool exists = false;
  if (!dicts::read_var(i, "dict", argv[2], d, exists, true)) return KORVA_ERROR;
  // The last word is the value and the words between the variable and it are the key path; for
  // example, `dict set d a b 1` has argc 6 and a path of 2 keys.
  std::string value = argv[argc - 1];
  if (!change_path(i, d, argv + 3, argc - 4, &value)) return KORVA_ERROR;
  if (!dicts::write_var(i, "dict", argv[2], d)) return KORVA_ERROR;
  // write_var has already put the rendered text in the result; this only tags it as a dictionary.
  i->result_kind = kDictResult;
  return KORVA_OK;
}

int sub_unset(interp* i, int argc, char** argv, void*) {
  Dict d;
  bool exists = false;
  if (!dicts::read_var(i, "dict", argv[2], d, exists, true)) return KORVA_ERROR;
  if (!change_path(i, d, argv + 3, argc - 3, nullptr)) return KORVA_ERROR;
  if (!dicts::write_var(i, "dict", argv[2], d)) return KORVA_ERROR;
  i->result_kind = kDictResult;
  return KORVA_OK;
}

// append, lappend and incr: one entry of a dictionary variable changed.
template <bool (*Change)(interp*, std::string&, int, char**)>
int change_entry(interp* i, int argc, char** argv, void*) {
  Dict d;
  bool exists = false;
  if (!dicts::read_var(i, "dict", argv[2], d, exists, true)) return KORVA_ERROR;
  // A missing key starts from the empty string, which add_integer reads as 0 and the appends
  // simply extend.
  const std::string* old = d.find(argv[3]);
  std::string value = old ? *old : std::string();
  // The change function sees only the words after the key; for incr the table limits these to at
  // most one.
  if (!Change(i, value, argc - 4, argv + 4)) return KORVA_ERROR;
  d.set(argv[3], std::move(value));
  if (!dicts::write_var(i, "dict", argv[2], d)) return KORVA_ERROR;
  i->result_kind = kDictResult;
  return KORVA_OK;
}

bool append_text(interp* i, std::string& value, int count, char** words) {
  for (int k = 0; k < count; ++k) {
    // Checked before each word is appended, so the value never grows past max_value_bytes; words
    // appended before the failure are dropped, because d is not written back.
    if (value.size() + std::strlen(words[k]) > i->max_value_bytes) {
      korvaError(i, "dict", "Value longer than %zu bytes", i->max_value_bytes);
      return false;
    }
    value += words[k];
  }
  return true;
}

bool append_elements(interp*, std::string& value, int count, char** words) {
  for (int k = 0; k < count; ++k) korva::list_append_element(value, words[k]);
  return true;
}

bool add_integer(interp* i, std::string& value, int count, char** words) {
  int64_t now = 0, step = 1;
  // An empty value, as for a missing key, counts as 0; with no increment word the step stays 1.
  if (!value.empty() && !whole_number::read_int(value.c_str(), now)) {
    korvaError(i, "dict", "expected integer but got \"%s\"", value.c_str());
    return false;
  }
  if (count == 1 && !whole_number::read_int(words[0], step)) {
    korvaError(i, "dict", "expected integer but got \"%s\"", words[0]);
    return false;
  }
  // The sum is done in unsigned arithmetic, so it wraps around modulo 2^64 instead of overflowing
  // a signed integer.
  value = korvaFormatInt(static_cast<int64_t>(static_cast<uint64_t>(now) + static_cast<uint64_t>(step)));
  return true;
}

// dict update dictVar key varName ?key varName ...? body
int sub_update(interp* i, int argc, char** argv, void*) {
  // The words "dict update var", the pairs and the body together make an even argc.
  if (argc % 2 != 0)
    return korvaError(i, "dict", "wrong # args: should be \"dict update dictVarName key varName ?key varName ...? script\"");
  const char* var = argv[2];
  Dict d;
  bool exists = false;
  if (!dicts::read_var(i, "dict", var, d, exists, true)) return KORVA_ERROR;
  UnsetOptions quiet;
  quiet.nocomplain = true;
  // The bound k + 1 < argc - 1 stops before the body word, visiting each key/variable pair once.
  for (int k = 3; k + 1 < argc - 1; k += 2) {
    const std::string* v = d.find(argv[k]);
    if (v && korvaAccessVar(i, argv[k + 1], v->c_str(), 1) != KORVA_OK) return KORVA_ERROR;
    // A key absent from the dictionary unsets its variable, so an old value of that variable
    // cannot be written back as if it were an entry.
    if (!v && korvaUnsetVariable(i, argv[k + 1], quiet) != KORVA_OK) return KORVA_ERROR;
  }
  int code = korvaEval(i, argv[argc - 1]);
  if (code != KORVA_OK) return code;
  // Copied here because the variable reads below, made with a null value, leave each value in
  // i->result.
  std::string result = i->result;
  // The body may have changed the dictionary variable itself; start from that.
  if (!dicts::read_var(i, "dict", var, d, exists, true)) return KORVA_ERROR;
  for (int k = 3; k + 1 < argc - 1; k += 2) {
    // A variable that still exists writes its value back under its key; one the body unset removes
    // the key.
    if (korvaAccessVar(i, argv[k + 1], nullptr, 0) == KORVA_OK) d.set(argv[k], i->result);
    else d.remove(argv[k]);
  }
  if (!dicts::write_var(i, "dict", var, d)) return KORVA_ERROR;
  korvaSetResult(i, result);
  return KORVA_OK;
}

// dict with dictVar ?key ...? body: each entry of the dictionary (at the end
// of the key path) becomes a variable for the body; afterwards the
// variables' values go back into those entries (an unset variable removes
// its entry).
int sub_with(interp* i, int argc, char** argv, void*) {
  const char* var = argv[2];
  char** path = argv + 3;
  // The words between the variable and the body form the key path; depth 0 means the whole
  // dictionary.
  int depth = argc - 4;
  Dict d;
  bool exists = false;
  if (!dicts::read_var(i, "dict", var, d, exists, true)) return KORVA_ERROR;
  std::string text;
  Dict inner;
  // At depth 0 get_path hands back the rendering unchanged, which is then parsed into inner.
  if (!get_path(i, d.render().c_str(), path, depth, text) || !dicts::parse(i, "dict", text, inner)) return KORVA_ERROR;
  for (const auto& [key, value] : inner.entries())
    if (korvaAccessVar(i, key.c_str(), value.c_str(), 1) != KORVA_OK) return KORVA_ERROR;
  int code = korvaEval(i, argv[argc - 1]);
  if (code != KORVA_OK) return code;
  std::string result = i->result;
  // Read again after the body, which may have changed the dictionary variable directly.
  if (!dicts::read_var(i, "dict", var, d, exists, true)) return KORVA_ERROR;
  Dict now;
  // For a key path, the nested dictionary is looked up again in the current variable; a body that
  // removed a key on the path makes this report an error.
  if (depth == 0) now = d;
  else if (!get_path(i, d.render().c_str(), path, depth, text) || !dicts::parse(i, "dict", text, now)) return KORVA_ERROR;
  // Only keys that existed before the body are written back; variables the body created under
  // other names do not become entries.
  for (const auto& entry : inner.entries()) {
    if (korvaAccessVar(i, entry.first.c_str(), nullptr, 0) == KORVA_OK) now.set(entry.first, i->result);
    else now.remove(entry.first);
  }
  if (depth == 0) {
    d = now;
  } else {
    std::string rendered = now.render();
    // The rebuilt nested dictionary replaces the one at the end of the path, creating it if the
    // path is missing.
    if (!change_path(i, d, path, depth, &rendered)) return KORVA_ERROR;
  }
  if (!dicts::write_var(i, "dict", var, d)) return KORVA_ERROR;
  korvaSetResult(i, result);
  return KORVA_OK;
}

// The counts cover the whole command, including "dict" and the subcommand word; for example, for's
// 5,5 is `dict for {k v} dictionary body`.
const SubcommandDef kDictSubcommands[] = {
    {"append", change_entry<append_text>, 4, -1, "append dictVar key ?text ...?"},
    {"create", sub_create, 2, -1, "create ?key value ...?"},
    {"exists", sub_exists, 4, -1, "exists dictionary key ?key ...?"},
    {"filter", sub_filter, 4, -1, "filter dictionary key|value ?pattern ...? | filter dictionary script {k v} script"},
    {"for", sub_for, 5, 5, "for {keyVar valueVar} dictionary body"},
    {"get", sub_get, 3, -1, "get dictionary ?key ...?"},
    {"incr", change_entry<add_integer>, 4, 5, "incr dictVar key ?increment?"},
    {"keys", sub_keys, 3, 4, "keys dictionary ?pattern?"},
    {"lappend", change_entry<append_elements>, 4, -1, "lappend dictVar key ?value ...?"},
    {"map", sub_map, 5, 5, "map {keyVar valueVar} dictionary body"},
    {"merge", sub_merge, 2, -1, "merge ?dictionary ...?"},
    {"remove", sub_remove, 3, -1, "remove dictionary ?key ...?"},
    {"replace", sub_replace, 3, -1, "replace dictionary ?key value ...?"},
    {"set", sub_set, 5, -1, "set dictVar key ?key ...? value"},
    {"size", sub_size, 3, 3, "size dictionary"},
    {"unset", sub_unset, 4, -1, "unset dictVar key ?key ...?"},
    {"update", sub_update, 6, -1, "update dictVar key varName ?key varName ...? body"},
    {"values", sub_values, 3, 4, "values dictionary ?pattern?"},
    {"with", sub_with, 4, -1, "with dictVar ?key ...? body"},
};

// whole_command keeps argv[0] as "dict", which is why each subcommand reads its arguments from
// argv[2] on.
constexpr SubcommandTable kDictTable =
    korvaSubcommandTable(kDictSubcommands, SubcommandCase::exact, SubcommandWords::whole_command);

int cmd_dict(interp* i, int argc, char** argv, void*) { return korvaDispatchSubcommand(i, kDictTable, argc, argv); }

const CommandDef kDictCommands[] = {
    {"dict", cmd_dict, 2, -1,
     "dict create|get|set|unset|exists|keys|values|size|for|map|filter|append|incr|lappend|merge|remove|replace|"
     "update|with ... -- dictionaries: lists of keys and values in insertion order (Tcl 8.6's dict without info)"},
};

}  // namespace

void register_dict_commands(interp* i) { korvaRegisterCommands(i, kDictCommands, "Dictionaries"); }
