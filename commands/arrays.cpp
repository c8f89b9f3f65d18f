// The `array` command and its core subcommands, `dim` and `array_set`.
#include <cstring>
#include <string>
#include <vector>

#include "commands/arrays_internal.h"
#include "commands/families.h"
#include "commands/subcommands.h"
#include "commands/unset.h"
#include "expr/numbers.h"
#include "support/ascii_compare.h"
#include "support/glob.h"
#include "support/hash_table.h"
#include "support/list_text.h"

namespace {

// Shared by `dim` and `array create`. It refuses a name already held by any variable: an array
// gets a message, and any other kind returns the error code alone. It caps the size at the
// interpreter's max_elements and then creates the array with at least one bucket.
int dim_array(interp* i, const char* cmd, const char* name, int64_t size) {
  if (korvaGetVar(i, name, -1)) {
    if (array_named(i, name)) return korvaError(i, cmd, "Array '%s' already exists", name);
    return KORVA_ERROR;  // another kind of variable holds the name
  }
  // The check is made in 64 bits, before the size is narrowed to long for the create call.
  if (size > static_cast<int64_t>(i->max_elements))
    return korvaError(i, cmd, "Size %lli is too large (at most %lli)", static_cast<long long>(size),
                      static_cast<long long>(i->max_elements));
  // Sizes below 1 become 1. sub_create already rejects them, so only `dim` reaches this point with
  // 0 or a negative size, e.g. `dim a 0` still makes array a.
  if (!korvaArrayCreate(i, name, size < 1 ? 1 : static_cast<long>(size), false))
    return korvaError(i, cmd, "Failed to create array '%s'", name);
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

// The row needs at least three words, so argv[1] and argv[2] exist. The size text goes through
// korvaDecimalOf with no further check.
int cmd_dim(interp* i, int, char** argv, void*) { return dim_array(i, argv[0], argv[1], korvaDecimalOf(argv[2])); }

// argv starts at the subcommand word, so argv[1] is the array name and argv[2] the optional size,
// which defaults to 1. Errors past the size check are labelled "dim" because dim_array reports
// them.
int sub_create(interp* i, int argc, char** argv) {
  if (argc < 2) return korvaWrongArgs(i, argc, argv);
  int64_t size = argc > 2 ? korvaDecimalOf(argv[2]) : 1;
  // Unlike `dim`, a size of 0 or less is an error here instead of being raised to 1.
  if (size < 1) return korvaError(i, "array create", "size <=0 (try: array set)");
  return dim_array(i, "dim", argv[1], size);
}

// Matches whole words from index `from` on, so the words before it (the name and fixed operands)
// are never read as options.
bool has_option(int argc, char** argv, int from, const char* option) {
  for (int k = from; k < argc; ++k)
    if (std::strcmp(argv[k], option) == 0) return true;
  return false;
}

// Serves `get` (key and value pairs) and `names` (keys only). The first word after the name that
// does not start with '-' is the pattern, and without one every element is listed. Matching is
// glob unless -exact is given; case folding comes from -nocase or from the array's own nocase
// flag.
int sub_get(interp* i, int argc, char** argv, bool names_only) {
  if (argc < 2) return korvaWrongArgs(i, argc, argv);
  Var* a = array_named(i, argv[1]);
  if (!a) return korvaError(i, ("array " + std::string(argv[0])).c_str(), "No array variable '%s'", argv[1]);
  const char* pattern = nullptr;
  for (int k = 2; k < argc; ++k)
    if (argv[k][0] != '-') {
      pattern = argv[k];
      break;
    }
  bool nocase = has_option(argc, argv, 2, "-nocase") || a->nocase;
  bool exact = has_option(argc, argv, 2, "-exact");
  std::string out;
  // The output follows the order in which for_each visits the table.
  a->table()->for_each([&](const korva::hash_table::Node& n) {
    if (pattern) {
      bool match = exact ? (nocase ? korva::text_equal(pattern, n.key.c_str(), 0, true) : n.key == pattern)
                         : korva::glob_match(pattern, n.key.c_str(), nocase);
      if (!match) return;
    }
    korva::list_append_plain(out, n.key);
    if (!names_only) korva::list_append_plain(out, n.value);
  });
  korvaSetResult(i, out);
  return KORVA_OK;
}

// Options may stand anywhere after the subcommand and are skipped by the name loop. A word holding
// both '(' and ')' is treated as an element. Any other word must name an array variable itself
// (korvaGetVar, not array_named). The result counts the words removed, e.g. `array unset a b(1)`
// gives 2 when both exist.
int sub_unset(interp* i, int argc, char** argv) {
  bool quiet = has_option(argc, argv, 1, "-nocomplain");
  bool constants = has_option(argc, argv, 1, "-const");
  long removed = 0;
  for (int k = 1; k < argc; ++k) {
    const char* name = argv[k];
    if (name[0] == '-') continue;
    if (std::strchr(name, '(') && std::strchr(name, ')')) {
      UnsetOptions element;
      element.nocomplain = quiet;
      if (korvaUnsetVariable(i, name, element) != KORVA_OK) return KORVA_ERROR;
      ++removed;
      continue;
    }
    Var* a = korvaGetVar(i, name, -1);
    if (!a || a->type != VT_ARRAY) {
      if (quiet) continue;
      return korvaError(i, ("array " + std::string(argv[0])).c_str(), "No such array '%s'", name);
    }
    // A constant array is removed only with -const. The final unset is then always allowed to take
    // constants.
    if (a->constant && !constants) return korvaError(i, "array unset", "Can't unset a const '%s'", name);
    // Clearing the flags and setting the type to VT_AUTO before the unset lets korvaUnsetVariable
    // remove the name without array or constant handling.
    a->constant = 0;
    a->is_static = 0;
    a->type = VT_AUTO;
    a->own_table.reset();  // a link has none: its target keeps its elements
    UnsetOptions whole;
    whole.constants = true;
    if (korvaUnsetVariable(i, name, whole) != KORVA_OK) return KORVA_ERROR;
    ++removed;
  }
  korvaSetResult(i, std::to_string(removed));
  return KORVA_OK;
}

// Reached as `is_set` and, through array_miss, as `exists`. The form a(key) is split at the first
// '(' and the last character, e.g. "a(x(1))" gives name "a" and key "x(1)". The result is 1 only
// when the array exists and, for the element form, the key is found; a missing array gives 0, not
// an error.
int sub_exists(interp* i, int argc, char** argv) {
  if (argc < 2) return korvaWrongArgs(i, argc, argv);
  std::string name = argv[1], key;
  bool element = false;
  size_t open = name.find('(');
  if (open != std::string::npos && name.back() == ')') {
    key = name.substr(open + 1, name.size() - open - 2);
    name.resize(open);
    element = true;
    // An empty subscript such as "a()" returns KORVA_ERROR.
    if (key.empty()) {
      korvaError(i, ("array " + std::string(argv[0])).c_str(), "Syntax error '%s'", argv[1]);
      korvaSetResult(i, "", 0);
      return KORVA_ERROR;
    }
  }
  Var* a = array_named(i, name.c_str());
  std::string value;
  bool yes = a && a->table() && (!element || korvaArrayGet(i, a, key.c_str(), value));
  korvaSetResult(i, yes ? "1" : "0");
  return KORVA_OK;
}

int sub_size(interp* i, int argc, char** argv) {
  if (argc < 2) return korvaWrongArgs(i, argc, argv);
  Var* a = array_named(i, argv[1]);
  if (a) korvaSetResult(i, std::to_string(a->table()->size()));
  return KORVA_OK;
}

// Takes name, key, an optional default and the options -nocomplain and -nocase. argv[3] is the
// default only when it is not an option. A name that is no variable is an error unless -nocomplain
// is given, which returns the default; a variable that is not an array is always an error.
int sub_item(interp* i, int argc, char** argv) {
  if (argc < 3) return korvaWrongArgs(i, argc, argv);
  bool quiet = has_option(argc, argv, 3, "-nocomplain");
  const char* fallback = argc > 3 && argv[3][0] != '-' ? argv[3] : "";
  Var* v = korvaGetVar(i, argv[1], -1);
  Var* a = array_named(i, argv[1]);
  if (!v) {
    if (quiet) return korvaSetResult(i, fallback), KORVA_OK;
    return korvaError(i, ("array " + std::string(argv[0])).c_str(), "Array '%s' not found (Use -nocomplain)", argv[1]);
  }
  if (!a || !a->table()) return korvaError(i, "array item", "Empty variable");
  std::string value;
  if (!korvaArrayGet(i, a, argv[2], value)) {
    const char* s = nullptr;
    // -nocase retries only after the exact lookup fails. A null value found this way reads as
    // empty; otherwise the default (empty if none) is the result.
    if (has_option(argc, argv, 3, "-nocase") && a->table()->exists(argv[2], &s, true)) value = s ? s : "";
    else value = fallback;
  }
  korvaSetResult(i, value);
  return KORVA_OK;
}

using Subcommand = int (*)(interp*, int, char**);

int get_pairs(interp* i, int argc, char** argv) { return sub_get(i, argc, argv, false); }
int get_names(interp* i, int argc, char** argv) { return sub_get(i, argc, argv, true); }
int set_pairs(interp* i, int argc, char** argv) { return array_set_words(i, "array set", argc, argv); }

// Adapts the three-argument subcommand functions to the four-argument row signature by dropping
// privdata, with one instantiation per function.
template <Subcommand F>
int sub(interp* i, int argc, char** argv, void*) {
  return F(i, argc, argv);
}

// Array subcommands compare exactly; each row sees argv from its own word.
const SubcommandDef kSubcommands[] = {
    {"append", sub<array_append>, 2, -1, nullptr},   {"blank", sub<array_blank>, 2, -1, nullptr},
    {"create", sub<sub_create>, 2, -1, nullptr},     {"find", sub<array_find>, 2, -1, nullptr},
    {"foreach", sub<array_foreach>, 2, -1, nullptr}, {"get", sub<get_pairs>, 2, -1, nullptr},
    {"is_set", sub<sub_exists>, 2, -1, nullptr},     {"item", sub<sub_item>, 2, -1, nullptr},
    {"list", sub<array_list>, 2, -1, nullptr},       {"names", sub<get_names>, 2, -1, nullptr},
    {"set", sub<set_pairs>, 2, -1, nullptr},         {"setint", sub<array_setint>, 2, -1, nullptr},
    {"size", sub<sub_size>, 2, -1, nullptr},         {"sort", sub<array_sort>, 2, -1, nullptr},
    {"statistics", sub<array_statistics>, 2, -1, nullptr}, {"swap", sub<array_swap>, 2, -1, nullptr},
    {"trim", sub<array_trim>, 2, -1, nullptr},       {"unset", sub<sub_unset>, 2, -1, nullptr},
    {"walk", sub<array_walk>, 2, -1, nullptr},
};

// "exists" is also read as "exist..." in any case; any other word is not a
// subcommand.
int array_miss(interp* i, int argc, char** argv) {
  // Here argv still starts at the command word, so argv[1] is the unmatched subcommand. The
  // 5-character prefix test ignores case, so "exists", "EXIST" and "existing" all arrive here.
  // Shifting by one gives sub_exists the layout the table rows get.
  if (korva::text_equal(argv[1], "exist", 5, true)) return sub_exists(i, argc - 1, argv + 1);
  return korvaError(i, (std::string("array ") + argv[1]).c_str(), "Not implemented");
}

constexpr SubcommandTable kArrayTable =
    korvaSubcommandTable(kSubcommands, SubcommandCase::exact, SubcommandWords::from_subcommand, array_miss);

int cmd_array(interp* i, int argc, char** argv, void*) { return korvaDispatchSubcommand(i, kArrayTable, argc, argv); }

// argv[0] is "array_set" and argv[1] the name, the same layout array_set_words gets from the `set`
// row.
int cmd_array_set(interp* i, int argc, char** argv, void*) { return array_set_words(i, "array set", argc, argv); }

// Uses array_named, so a link to an array also gives 1.
int cmd_is_array(interp* i, int, char** argv, void*) {
  korvaSetResult(i, array_named(i, argv[1]) ? "1" : "0");
  return KORVA_OK;
}

const CommandDef kArrayCommands[] = {
    {"array", cmd_array, 3, -1,
     "array create|set|get|names|unset|statistics|exists|size|trim|swap|walk|item|find|blank|append|setint|list|"
     "foreach|sort name ... -- work on array variables"},
    {"array_set", cmd_array_set, 3, -1, "array_set name list | array_set name key value ... -- set array elements"},
    {"dim", cmd_dim, 3, -1, "dim name size -- create an empty array with that many hash buckets"},
    {"is_array", cmd_is_array, 2, 2, "is_array name -- 1 when the variable is an array"},
};

}  // namespace

// Follows one link, and only when the target is an array. It returns null for a missing name, for
// a variable that is not an array, and for an array without a table.
Var* array_named(interp* i, const char* name) {
  Var* v = korvaGetVar(i, name, -1);
  if (!v) return nullptr;
  if (v->link && v->link->type == VT_ARRAY) v = v->link;
  return v->type == VT_ARRAY && v->table() ? v : nullptr;
}

// Data words start at argv[2]. -const and -nocase count as options only from argv[3] on, so a
// single list word spelled "-const" stays data. One data word is split as a list; several are used
// as they are. The items must be a nonzero even count, e.g. `array set a {k1 v1 k2}` fails with 3.
// Pairs are stored one at a time, so a failure midway keeps the earlier ones.
int array_set_words(interp* i, const char* cmd, int argc, char** argv) {
  std::vector<std::string> words;
  bool constant = false, nocase = false;
  for (int k = 2; k < argc; ++k) {
    if (k >= 3 && std::strcmp(argv[k], "-const") == 0) constant = true;
    else if (k >= 3 && std::strcmp(argv[k], "-nocase") == 0) nocase = true;
    else words.push_back(argv[k]);
  }
  const char* name = argv[1];
  Var* a = array_named(i, name);
  // Checked before any element is written.
  if (a && a->constant) return korvaError(i, cmd, "Can't assign to const '%s'", name);
  std::vector<std::string> items;
  if (words.size() == 1) korva::list_split_elements(words[0], items);
  else items = words;
  if (items.empty() || items.size() % 2 != 0)
    return korvaErrorf(i, "array set: Bad list pair count (%i) for '%s'", static_cast<int>(items.size()), name);
  for (size_t k = 0; k < items.size(); k += 2)
    if (korvaArrayElementSet(i, name, items[k].c_str(), items[k + 1].c_str(), false, nocase) != KORVA_OK)
      return KORVA_ERROR;
  // The array is looked up again because the loop may have just created it; it is marked const
  // only after every pair is stored.
  if (constant) {
    if (Var* made = array_named(i, name)) made->constant = 1;
  }
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

void register_array_commands(interp* i) {
  korvaRegisterCommands(i, kArrayCommands, "Arrays");
  register_array_conversion_commands(i);
}
