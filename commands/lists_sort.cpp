// lsort: a stable sort of a list's elements, as text, ignoring case, or as
// integers or reals, in either direction.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/lists_common.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "support/ascii_compare.h"
#include "support/list_text.h"

namespace {

enum class SortKind { text, integer, real };

struct SortOptions {
  SortKind kind = SortKind::text;
  bool nocase = false;
  bool descending = false;
};

// Applies one option word; false when it is not an option.
bool apply_option(const char* w, SortOptions& o) {
  if (!std::strcmp(w, "-descending") || !std::strcmp(w, "-decreasing")) o.descending = true;
  else if (!std::strcmp(w, "-ascending") || !std::strcmp(w, "-increasing")) o.descending = false;
  else if (!std::strcmp(w, "-nocase")) o.nocase = true;
  else if (!std::strcmp(w, "-integer")) o.kind = SortKind::integer;
  else if (!std::strcmp(w, "-real")) o.kind = SortKind::real;
  else if (!std::strcmp(w, "-ascii")) o.kind = SortKind::text;
  else return false;
  return true;
}

bool text_before(const std::string& a, const std::string& b, bool nocase) {
  size_t n = std::min(a.size(), b.size());
  for (size_t k = 0; k < n; ++k) {
    unsigned char x = static_cast<unsigned char>(nocase ? korva::ascii_lower(a[k]) : a[k]);
    unsigned char y = static_cast<unsigned char>(nocase ? korva::ascii_lower(b[k]) : b[k]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// Numbers are read once, not at every comparison.
template <class Key>
void sort_by(std::vector<std::string>& elements, Key key, bool descending) {
  using K = decltype(key(elements.front()));
  std::vector<std::pair<K, size_t>> keyed;
  keyed.reserve(elements.size());
  for (size_t k = 0; k < elements.size(); ++k) keyed.emplace_back(key(elements[k]), k);
  std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
    return descending ? b.first < a.first : a.first < b.first;
  });
  std::vector<std::string> sorted;
  sorted.reserve(elements.size());
  for (auto& [k, at] : keyed) sorted.push_back(std::move(elements[at]));
  elements.swap(sorted);
}

void sort_elements(std::vector<std::string>& elements, const SortOptions& o) {
  if (elements.empty()) return;
  switch (o.kind) {
    case SortKind::integer:
      sort_by(elements, [](const std::string& e) { return korvaIntOf(e.c_str()); }, o.descending);
      return;
    case SortKind::real:
      sort_by(elements, [](const std::string& e) { return korvaDoubleOf(e.c_str()); }, o.descending);
      return;
    case SortKind::text:
      break;
  }
  bool nocase = o.nocase;
  // Equal elements keep their order in both directions.
  std::stable_sort(elements.begin(), elements.end(), [&](const std::string& a, const std::string& b) {
    return o.descending ? text_before(b, a, nocase) : text_before(a, b, nocase);
  });
}

int cmd_lsort(interp* i, int argc, char** argv, void*) {
  // The list comes first, or last after the options: whichever word is not
  // an option. A lone word is always the list.
  SortOptions o;
  const char* list = argc == 2 ? argv[1] : nullptr;
  for (int k = 1; k < argc && argc > 2; ++k) {
    if (apply_option(argv[k], o)) continue;
    if (list) return korvaError(i, argv[0], "Unknown option '%s'", argv[k]);
    list = argv[k];
  }
  if (!list) return korvaError(i, argv[0], "No list to sort");
  std::vector<std::string> elements;
  korva::list_split_elements(list, elements);
  sort_elements(elements, o);
  korvaSetResult(i, korva::list_join_read(elements));
  return KORVA_OK;
}

const CommandDef kListSortCommands[] = {
    {"lsort", cmd_lsort, 2, -1,
     "lsort list ?-descending|-decreasing? ?-nocase? ?-integer|-real? -- the elements sorted (stable; as text by "
     "default; the options may also come before the list)"},
};

}  // namespace

namespace lists {
void register_list_sort_commands(interp* i) { korvaRegisterCommands(i, kListSortCommands, "Lists"); }
}  // namespace lists
