// lsort: a stable sort of a list's elements, as text, ignoring case, or as
// integers or reals, in either direction.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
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

bool text_before(std::string_view a, std::string_view b, bool nocase) {
  size_t n = std::min(a.size(), b.size());
  for (size_t k = 0; k < n; ++k) {
    unsigned char x = static_cast<unsigned char>(nocase ? korva::ascii_lower(a[k]) : a[k]);
    unsigned char y = static_cast<unsigned char>(nocase ? korva::ascii_lower(b[k]) : b[k]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// The positions of the elements in sorted order. Numbers are read once, not
// at every comparison.
template <class Key>
std::vector<size_t> order_by(const std::vector<korva::Value>& elements, Key key, bool descending) {
  using K = decltype(key(elements.front()));
  std::vector<std::pair<K, size_t>> keyed;
  keyed.reserve(elements.size());
  for (size_t k = 0; k < elements.size(); ++k) keyed.emplace_back(key(elements[k]), k);
  if constexpr (std::is_integral_v<K>) {
    // Integers order totally, so with the position deciding between equal
    // keys (first come first, in both directions) the plain sort is stable
    // too. Reals may be NaN, which has no such order.
    if (descending)
      std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return std::tie(b.first, a.second) < std::tie(a.first, b.second);
      });
    else
      std::sort(keyed.begin(), keyed.end());
  } else {
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
      return descending ? b.first < a.first : a.first < b.first;
    });
  }
  std::vector<size_t> order;
  order.reserve(keyed.size());
  for (auto& [k, at] : keyed) order.push_back(at);
  return order;
}

// An element's integer: the kept integer form when the value has one (the
// same number every reading rule gives), else the text read by the rule.
int64_t integer_key(const korva::Value& e) {
  int64_t n = 0;
  return e.int_form(n) ? n : korvaIntOf(e.c_str());
}

std::vector<size_t> sorted_order(const std::vector<korva::Value>& elements, const SortOptions& o) {
  switch (o.kind) {
    case SortKind::integer:
      return order_by(elements, integer_key, o.descending);
    case SortKind::real:
      return order_by(elements, [](const korva::Value& e) { return korvaDoubleOf(e.c_str()); }, o.descending);
    case SortKind::text:
      break;
  }
  std::vector<size_t> order(elements.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  bool nocase = o.nocase, descending = o.descending;
  // Equal elements keep their order in both directions.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    std::string_view x = elements[a].view();
    std::string_view y = elements[b].view();
    return descending ? text_before(y, x, nocase) : text_before(x, y, nocase);
  });
  return order;
}

// The list is read through its list form, which the list value keeps, and
// the sorted list shares the element values and carries its own list form,
// so that the lindex calls that usually follow read no text.
int cmd_lsort(interp* i, int argc, const korva::Value* objv, void*) {
  // The list comes first, or last after the options: whichever word is not
  // an option. A lone word is always the list.
  SortOptions o;
  const korva::Value* list = argc == 2 ? &objv[1] : nullptr;
  for (int k = 1; k < argc && argc > 2; ++k) {
    if (apply_option(objv[k].c_str(), o)) continue;
    if (list) return korvaError(i, objv[0].c_str(), "Unknown option '%s'", objv[k].c_str());
    list = &objv[k];
  }
  if (!list) return korvaError(i, objv[0].c_str(), "No list to sort");
  const std::vector<korva::Value>& elements = list->list();
  std::vector<size_t> order = sorted_order(elements, o);
  std::vector<korva::Value> sorted;
  sorted.reserve(order.size());
  for (size_t at : order) sorted.push_back(elements[at]);
  korvaSetResult(i, lists::build_read(std::move(sorted)));
  return KORVA_OK;
}

const CommandDef kListSortCommands[] = {
    korvaValueCommand<cmd_lsort>("lsort", 2, -1,
     "lsort list ?-descending|-decreasing? ?-nocase? ?-integer|-real? -- the elements sorted (stable; as text by "
     "default; the options may also come before the list)"),
};

}  // namespace

namespace lists {
void register_list_sort_commands(interp* i) { korvaRegisterCommands(i, kListSortCommands, "Lists"); }
}  // namespace lists
