// The further `array` subcommands (trim, swap, walk, find, blank, append,
// setint, list, foreach, sort, statistics) and the conversions between arrays,
// lists and strings.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/arrays_internal.h"
#include "expr/numbers.h"
#include "platform/console.h"
#include "support/hash_table.h"
#include "support/list_text.h"

using platform::Stream;

namespace {

// Error label "array <subcommand>", since argv[0] here is the subcommand word.
std::string sub_name(char** argv) { return "array " + std::string(argv[0]); }

bool has_option(int argc, char** argv, int from, const char* option) {
  for (int k = from; k < argc; ++k)
    if (std::strcmp(argv[k], option) == 0) return true;
  return false;
}

// The value after an option such as "-start n", or `fallback`.
int64_t option_value(int argc, char** argv, const char* option, int64_t fallback) {
  // Scans from argv[1] and reads the word after the option, so an option in the last position is
  // ignored. E.g. `array blank a 3 -start 10` gives 10.
  for (int k = 1; k + 1 < argc; ++k)
    if (std::strcmp(argv[k], option) == 0) return korvaDecimalOf(argv[k + 1]);
  return fallback;
}

// Reports and returns null both for too few words and for a name that is not an array (a link to
// one counts), so callers only return KORVA_ERROR.
Var* need_array(interp* i, int argc, char** argv, int min_words) {
  if (argc < min_words) {
    korvaWrongArgs(i, argc, argv);
    return nullptr;
  }
  Var* a = array_named(i, argv[1]);
  if (!a) korvaError(i, sub_name(argv).c_str(), "Array '%s' not found", argv[1]);
  return a;
}

// Copies the keys so that callers can sort them or run script without iterating the live table.
std::vector<std::string> keys_of(const Var* a) {
  std::vector<std::string> keys;
  a->table()->for_each([&](const korva::hash_table::Node& n) { keys.push_back(n.key); });
  return keys;
}

}  // namespace

// Mode is 1 for -left and 2 for -right, with -left winning when both are given, and 0 otherwise.
// The last non-option word after the name is the set of characters to trim, tab and blank by
// default.
int array_trim(interp* i, int argc, char** argv) {
  Var* a = need_array(i, argc, argv, 2);
  if (!a) return KORVA_ERROR;
  int mode = has_option(argc, argv, 2, "-left") ? 1 : has_option(argc, argv, 2, "-right") ? 2 : 0;
  const char* chars = "\t ";
  for (int k = 2; k < argc; ++k)
    if (argv[k][0] != '-') chars = argv[k];
  a->table()->trim_values(mode, chars);
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

// Both values are read before either is written, so a missing second key leaves the array
// unchanged. Success sets the result to 1.
int array_swap(interp* i, int argc, char** argv) {
  if (argc < 4) return korvaReportError(i, "%s %s: Syntax error\r\n", "array", argv[0]), KORVA_ERROR;
  Var* a = need_array(i, argc, argv, 4);
  if (!a) return KORVA_ERROR;
  std::string va, vb;
  for (const char* key : {argv[2], argv[3]}) {
    // The slot is chosen by comparing pointers, not text, so two equal keys in separate words
    // still fill both slots.
    std::string& slot = key == argv[2] ? va : vb;
    if (!korvaArrayGet(i, a, key, slot))
      return korvaErrorf(i, "%s %s: Subscript '%s' not found in %s", "array", argv[0], key, argv[1]);
  }
  if (!korvaArraySet(i, a, argv[2], vb.c_str()) || !korvaArraySet(i, a, argv[3], va.c_str()))
    return korvaErrorf(i, "%s %s: Failed to update %s", "array", argv[0], argv[1]);
  korvaSetResult(i, "1");
  return KORVA_OK;
}

// Prints to the console and leaves the result unset. The last non-option word is the limit.
// Without -integer the table's own dump is printed; with it, keys 0, 1, 2 and on are printed up to
// the element count, or up to the limit when that is positive and smaller. E.g. 10 elements and
// limit 3 print keys 0 to 2.
int array_walk(interp* i, int argc, char** argv) {
  Var* a = need_array(i, argc, argv, 2);
  if (!a) return KORVA_ERROR;
  int64_t limit = 0;
  for (int k = 2; k < argc; ++k)
    if (argv[k][0] != '-') limit = korvaDecimalOf(argv[k]);
  if (!has_option(argc, argv, 2, "-integer")) {
    platform::console_write(Stream::out, a->table()->dump(static_cast<long>(limit), false, has_option(argc, argv, 2, "-bare")));
    return KORVA_OK;
  }
  long count = a->table()->size();
  platform::console_printf(Stream::out, "ARRAY WALK: %s (%li elements)\r\n\r\n", argv[1], count);
  long end = (limit > 0 && limit < count) ? static_cast<long>(limit) : count;
  for (long k = 0; k < end; ++k) {
    std::string value;
    korvaArrayGet(i, a, std::to_string(k).c_str(), value);
    platform::console_printf(Stream::out, "%li:\t'%s'\r\n", k, value.c_str());
  }
  return KORVA_OK;
}

// Returns the key that find_by_value picks for the value argv[2], or empty when there is none. The
// word after -length is skipped when looking for the occurrence number, so `array find a x -length
// 3 2` reads length 3 and occurrence 2.
int array_find(interp* i, int argc, char** argv) {
  if (argc < 3) return korvaWrongArgs(i, argc, argv);
  Var* a = array_named(i, argv[1]);
  if (!a) return korvaError(i, sub_name(argv).c_str(), "Array '%s' not found", argv[1]);
  bool nocase = has_option(argc, argv, 3, "-nocase");
  int64_t length = option_value(argc, argv, "-length", 0);
  int64_t occurrence = 0;
  for (int k = 3; k < argc; ++k) {
    if (std::strcmp(argv[k], "-length") == 0) ++k;
    else if (argv[k][0] != '-') occurrence = korvaDecimalOf(argv[k]);
  }
  const char* key = a->table()->find_by_value(argv[2], nocase, static_cast<long>(length), static_cast<long>(occurrence));
  korvaSetResult(i, key ? key : "");
  return KORVA_OK;
}

// Sets count elements under the keys start, start+1 and on. The value is argv[3] only when that is
// not an option, so `array blank a 3 z -start 5` sets a(5), a(6) and a(7) to z and returns 3. The
// count is checked against max_elements first; a count of 0 or less sets nothing and returns 0.
int array_blank(interp* i, int argc, char** argv) {
  if (argc < 3) return korvaWrongArgs(i, argc, argv);
  int64_t count = korvaDecimalOf(argv[2]);
  int64_t start = option_value(argc, argv, "-start", 0);
  const char* value = argc > 3 && argv[3][0] != '-' ? argv[3] : "";
  if (count > static_cast<int64_t>(i->max_elements)) return korvaError(i, sub_name(argv).c_str(), "Count %lli is too large", static_cast<long long>(count));
  int64_t made = 0;
  for (int64_t k = 0; k < count; ++k, ++made)
    if (korvaArrayElementSet(i, argv[1], std::to_string(start + k).c_str(), value, false, false) != KORVA_OK)
      return KORVA_ERROR;
  korvaSetResult(i, std::to_string(made));
  return KORVA_OK;
}

// Copies source elements 0, 1, 2 and on to the end of target, numbering from target's current
// size. It stops at the first missing index or after the optional count. E.g. a target of 3
// elements and a source with keys 0 and 1 write target(3) and target(4) and return 5, the next
// free index.
int array_append(interp* i, int argc, char** argv) {
  if (argc < 3) return korvaWrongArgs(i, argc, argv);
  Var* source = array_named(i, argv[2]);
  if (!source) return korvaError(i, sub_name(argv).c_str(), "Array '%s' not found", argv[2]);
  Var* target = array_named(i, argv[1]);
  long next = target ? target->table()->size() : 0;
  long count = argc > 3 ? static_cast<long>(korvaDecimalOf(argv[3])) : source->table()->size();
  for (long k = 0; k < count; ++k) {
    std::string value;
    if (!korvaArrayGet(i, source, std::to_string(k).c_str(), value)) break;
    if (korvaArrayElementSet(i, argv[1], std::to_string(next++).c_str(), value.c_str(), false, false) != KORVA_OK)
      return KORVA_ERROR;
  }
  korvaSetResult(i, std::to_string(next));
  return KORVA_OK;
}

// A name held by a variable that is not an array is refused. The list items are then stored under
// start, start+1 and on, and the item count is returned.
int array_setint(interp* i, int argc, char** argv) {
  if (argc < 3) return korvaWrongArgs(i, argc, argv);
  Var* v = korvaGetVar(i, argv[1], -1);
  if (v && !array_named(i, argv[1]))
    return korvaErrorf(i, "array setint: '%s' exists and is not an array", argv[1]);
  std::vector<std::string> items;
  korva::list_split_elements(argv[2], items);
  if (items.empty()) return korvaError(i, sub_name(argv).c_str(), "Requires at least 1 list item");
  int64_t start = option_value(argc, argv, "-start", 0);
  for (size_t k = 0; k < items.size(); ++k)
    if (korvaArrayElementSet(i, argv[1], std::to_string(start + static_cast<int64_t>(k)).c_str(), items[k].c_str(),
                             false, false) != KORVA_OK)
      return korvaErrorf(i, "array setint: Failed to create set array element for '%s'", argv[1]);
  korvaSetResult(i, std::to_string(items.size()));
  return KORVA_OK;
}

// Values only, each appended as one list element, in for_each order.
int array_list(interp* i, int argc, char** argv) {
  Var* a = need_array(i, argc, argv, 2);
  if (!a) return KORVA_ERROR;
  std::string out;
  a->table()->for_each([&](const korva::hash_table::Node& n) { korva::list_append_element(out, n.value); });
  korvaSetResult(i, out);
  return KORVA_OK;
}

// Takes exactly five words: array, key variable, value variable, body. Keys are taken as a
// snapshot, and each is looked up again, so elements the body removes are skipped and elements it
// adds are not visited. break ends the loop, continue goes on, and any other non-OK code is
// returned.
int array_foreach(interp* i, int argc, char** argv) {
  if (argc != 5) return korvaWrongArgs(i, argc, argv);
  Var* a = need_array(i, argc, argv, 5);
  if (!a) return KORVA_ERROR;
  for (const auto& key : keys_of(a)) {
    std::string value;
    if (!korvaArrayGet(i, a, key.c_str(), value)) continue;  // removed by the body
    if (korvaAccessVar(i, argv[2], key.c_str(), 1) != KORVA_OK) return KORVA_ERROR;
    if (korvaAccessVar(i, argv[3], value.c_str(), 1) != KORVA_OK) return KORVA_ERROR;
    int code = korvaEval(i, argv[4]);
    if (code == KORVA_BREAK) break;
    if (code != KORVA_OK && code != KORVA_CONTINUE) return code;
    // The array is fetched again by name after each body run, since the body may unset it; if it
    // is gone the loop ends with KORVA_OK.
    a = array_named(i, argv[1]);
    if (!a) break;
  }
  return KORVA_OK;
}

// Returns only the keys, ordered by std::string comparison, which is byte order, so "10" sorts
// before "9". -decreasing reverses the sorted list.
int array_sort(interp* i, int argc, char** argv) {
  Var* a = need_array(i, argc, argv, 2);
  if (!a) return KORVA_ERROR;
  std::vector<std::string> keys = keys_of(a);
  std::stable_sort(keys.begin(), keys.end());
  if (has_option(argc, argv, 2, "-decreasing")) std::reverse(keys.begin(), keys.end());
  korvaSetResult(i, korva::list_build(keys));
  return KORVA_OK;
}

// The table's statistics go to the console; the result is left unset.
int array_statistics(interp* i, int argc, char** argv) {
  Var* a = need_array(i, argc, argv, 2);
  if (!a) return KORVA_ERROR;
  platform::console_write(Stream::out, a->table()->statistics());
  return KORVA_OK;
}

namespace {

// Key and value are appended as separate list elements for each entry, in for_each order.
int cmd_array_to_list(interp* i, int, char** argv, void*) {
  Var* a = array_named(i, argv[1]);
  if (!a) return korvaError(i, argv[0], "Array '%s' not found", argv[1]);
  std::string out;
  a->table()->for_each([&](const korva::hash_table::Node& n) {
    korva::list_append_element(out, n.key);
    korva::list_append_element(out, n.value);
  });
  korvaSetResult(i, out);
  return KORVA_OK;
}

// argv[1] is the list and argv[2] the array name. Items go under keys 0 to n-1; an empty list
// stores nothing and returns 0.
int cmd_list_to_array(interp* i, int, char** argv, void*) {
  std::vector<std::string> items;
  korva::list_split_elements(argv[1], items);
  for (size_t k = 0; k < items.size(); ++k)
    if (korvaArrayElementSet(i, argv[2], std::to_string(k).c_str(), items[k].c_str(), false, false) != KORVA_OK)
      return KORVA_ERROR;
  korvaSetResult(i, std::to_string(items.size()));
  return KORVA_OK;
}

// Joins elements 0, 1, 2 and on, up to the table size, and stops at the first missing index. E.g.
// keys 0, 1 and 3 give only the values of 0 and 1.
int cmd_array_to_string(interp* i, int argc, char** argv, void*) {
  Var* a = array_named(i, argv[1]);
  if (!a) return korvaError(i, argv[0], "Array '%s' not found", argv[1]);
  std::string separator = argc > 2 ? argv[2] : " ", out;
  for (long k = 0; k < a->table()->size(); ++k) {
    std::string value;
    if (!korvaArrayGet(i, a, std::to_string(k).c_str(), value)) break;
    if (k) out += separator;
    out += value;
  }
  korvaSetResult(i, out);
  return KORVA_OK;
}

// With no separators word, runs of separators act as one break and empty parts are dropped, so "
// a  b" gives a and b. With explicit separators every separator ends a part, so "a,,b" split at
// "," gives a, an empty part and b, and a trailing separator adds an empty last part.
int cmd_string_to_array(interp* i, int argc, char** argv, void*) {
  const char* text = argv[1];
  std::string separators = argc > 3 ? argv[3] : " \t\r\n";
  std::vector<std::string> parts;
  std::string cur;
  bool splitting_blanks = argc <= 3;
  for (const char* p = text;; ++p) {
    if (!*p || separators.find(*p) != std::string::npos) {
      if (!(splitting_blanks && cur.empty())) parts.push_back(cur);
      cur.clear();
      if (!*p) break;
    } else {
      cur += *p;
    }
  }
  // The part count is checked before any element is stored.
  if (parts.size() > i->max_elements) return korvaError(i, argv[0], "Too many parts");
  for (size_t k = 0; k < parts.size(); ++k)
    if (korvaArrayElementSet(i, argv[2], std::to_string(k).c_str(), parts[k].c_str(), false, false) != KORVA_OK)
      return KORVA_ERROR;
  korvaSetResult(i, std::to_string(parts.size()));
  return KORVA_OK;
}

const CommandDef kConversionCommands[] = {
    {"array_to_list", cmd_array_to_list, 2, 2, "array_to_list name -- the array as a list of subscripts and values"},
    {"array_to_string", cmd_array_to_string, 2, 3,
     "array_to_string name ?separator? -- the elements 0, 1, 2 ... joined (one blank by default)"},
    {"list_to_array", cmd_list_to_array, 3, 3, "list_to_array list name -- store the list's items under 0, 1, 2 ..."},
    {"string_to_array", cmd_string_to_array, 3, 4,
     "string_to_array text name ?separators? -- split the text (at blanks by default) into elements 0, 1, 2 ..."},
};

}  // namespace

void register_array_conversion_commands(interp* i) { korvaRegisterCommands(i, kConversionCommands, "Arrays"); }
