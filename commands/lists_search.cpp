// Searching lists: lsearch with its options, and the membership tests in, ni
// and index.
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

using lists::Matcher;

// The defaults are glob matching over text with case kept, stopping at the first match and
// answering its index.
struct SearchOptions {
  Matcher matcher{Matcher::Mode::glob};
  bool all = false, inline_result = false, negate = false, sorted = false, decreasing = false;
  const char* start = nullptr;
};

// Reads the options in front of the list and the pattern; false when a word
// is unknown or -start lacks its value.
bool read_search_options(int argc, char** argv, SearchOptions& o, int& next) {
  // Options stop two words before the end, since the last two are always the list and the pattern.
  // A later option overrides an earlier one, so "-sorted -glob" ends up glob and skips the halving
  // path; a -start with no word left after it falls to the unknown case.
  int k = 1;
  for (; k < argc - 2; ++k) {
    const char* w = argv[k];
    if (!std::strcmp(w, "-exact")) o.matcher.mode = Matcher::Mode::exact;
    else if (!std::strcmp(w, "-glob")) o.matcher.mode = Matcher::Mode::glob;
    else if (!std::strcmp(w, "-nocase")) o.matcher.nocase = true;
    else if (!std::strcmp(w, "-integer")) o.matcher.kind = Matcher::Kind::integer;
    else if (!std::strcmp(w, "-real")) o.matcher.kind = Matcher::Kind::real;
    else if (!std::strcmp(w, "-ascii")) o.matcher.kind = Matcher::Kind::text;
    else if (!std::strcmp(w, "-sorted") || !std::strcmp(w, "-sort")) {
      // A sorted search looks for equal elements, so it can halve its way there.
      o.sorted = true;
      o.matcher.mode = Matcher::Mode::exact;
    }
    else if (!std::strcmp(w, "-increasing")) o.decreasing = false;
    else if (!std::strcmp(w, "-decreasing")) o.decreasing = true;
    else if (!std::strcmp(w, "-not")) o.negate = true;
    else if (!std::strcmp(w, "-inline")) o.inline_result = true;
    else if (!std::strcmp(w, "-all")) o.all = true;
    else if (!std::strcmp(w, "-start") && k + 1 < argc - 2) o.start = argv[++k];
    else return false;
  }
  // "next" is the first word that is not an option; the caller requires exactly two words from
  // there.
  next = k;
  return true;
}

// <0, 0, >0 as the element sorts before, with or after the pattern.
int order(const Matcher& m, const std::string& a, const std::string& b) {
  // Numeric kinds compare parsed values and give -1, 0 or 1. Text compares bytes as unsigned,
  // lowered for -nocase, and a shorter text that is a prefix of the other sorts first: "ab" before
  // "abc".
  switch (m.kind) {
    case Matcher::Kind::integer: {
      int64_t x = korvaIntOf(a.c_str()), y = korvaIntOf(b.c_str());
      return x < y ? -1 : x > y;
    }
    case Matcher::Kind::real: {
      double x = korvaDoubleOf(a.c_str()), y = korvaDoubleOf(b.c_str());
      return x < y ? -1 : x > y;
    }
    case Matcher::Kind::text:
      break;
  }
  size_t n = std::min(a.size(), b.size());
  for (size_t k = 0; k < n; ++k) {
    unsigned char x = static_cast<unsigned char>(m.nocase ? korva::ascii_lower(a[k]) : a[k]);
    unsigned char y = static_cast<unsigned char>(m.nocase ? korva::ascii_lower(b[k]) : b[k]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size();
}

// The first element from `start` on that equals the pattern in a list sorted
// in the search's order; the list's length when there is none.
size_t sorted_find(const std::vector<korva::Value>& elements, size_t start, const std::string& pattern,
                   const SearchOptions& o) {
  // The list must already be sorted in this order, increasing or decreasing, for lower_bound to
  // land on the first equal element. With -integer over 1 3 5 5 7, pattern 5 lands at 2 and
  // matches; pattern 4 lands on the first 5, fails the equality test and gives the length.
  auto before = [&](const korva::Value& e, const std::string& p) {
    int c = order(o.matcher, e.text(), p);
    return o.decreasing ? c > 0 : c < 0;
  };
  auto it = std::lower_bound(elements.begin() + static_cast<long>(start), elements.end(), pattern, before);
  if (it != elements.end() && order(o.matcher, it->text(), pattern) == 0)
    return static_cast<size_t>(it - elements.begin());
  return elements.size();
}

// Searches the list form kept with the list value.
int cmd_lsearch(interp* i, int argc, const korva::Value* objv, void*) {
  std::vector<char*> argv = korvaTextWords(argc, objv);
  SearchOptions o;
  int k = 0;
  if (!read_search_options(argc, argv.data(), o, k) || argc - k != 2)
    return korvaError(i, argv[0], "Missing or malformed argument");
  const std::vector<korva::Value>& elements = objv[k].list();
  const std::string& pattern = objv[k + 1].text();
  long count = static_cast<long>(elements.size()), start = 0;
  // -start takes the same index forms as any list index and is then held between 0 and the length,
  // so a start past the end finds nothing.
  if (o.start && !korva::list_index(o.start, count, start))
    return korvaError(i, argv[0], "%s argument -start '%s'", "Invalid", o.start);
  size_t from = static_cast<size_t>(std::clamp(start, 0L, count));
  std::vector<size_t> found;
  // The halving path serves only a single plain match; -not, -all or a glob mode scans each
  // element from the start on.
  if (o.sorted && !o.negate && !o.all && o.matcher.mode == Matcher::Mode::exact) {
    size_t at = sorted_find(elements, from, pattern, o);
    if (at < elements.size()) found.push_back(at);
  } else {
    for (size_t e = from; e < elements.size(); ++e) {
      // An element is kept when its match differs from -not, so with -not the first element that
      // does not match is found.
      if (o.matcher.matches(elements[e].text(), pattern) == o.negate) continue;
      found.push_back(e);
      if (!o.all) break;
    }
  }
  // -inline without -all answers the element value itself rather than a list holding it.
  if (o.inline_result && !o.all && !found.empty()) {
    korvaSetResult(i, elements[found.front()]);
    return KORVA_OK;
  }
  std::string out;
  // Nothing found gives -1, even with -all, or an empty text with -inline.
  if (found.empty()) out = o.inline_result ? "" : "-1";
  for (size_t at : found) {
    if (o.inline_result) korva::list_append_read(out, elements[at].view());
    else out += (out.empty() ? "" : " ") + std::to_string(at);
  }
  korvaSetResult(i, korva::Value(std::move(out)));
  return KORVA_OK;
}

// in, ni and index: the position of the first element that matches the
// value, -1 when none does; false after a report.
bool find_member(interp* i, int argc, const korva::Value* objv, long& position) {
  std::vector<char*> argv = korvaTextWords(argc, objv);
  Matcher m;
  // Options come only after the list and the value, in any order and repeated; matching stays
  // exact over text unless -glob is given.
  for (int k = 3; k < argc; ++k) {
    if (!std::strcmp(argv[k], "-glob")) m.mode = Matcher::Mode::glob;
    else if (!std::strcmp(argv[k], "-nocase")) m.nocase = true;
    else if (!std::strcmp(argv[k], "-exact")) m.mode = Matcher::Mode::exact;
    else return korvaError(i, argv[0], "Unknown option '%s'", argv[k]), false;
  }
  // Text whose braces or quotes never close cannot be searched as meant.
  if (!korva::list_is_well_formed(argv[1])) {
    // The report shows at most 30 characters of the list, then the value.
    korvaErrorf(i, "%s: '%-.30s'... '%s'", argv[0], argv[1], argv[2]);
    return false;
  }
  const std::vector<korva::Value>& elements = objv[1].list();
  const std::string& value = objv[2].text();
  position = -1;
  // The loop stops at the first match, so a list with repeats gives the lowest position.
  for (size_t e = 0; e < elements.size() && position < 0; ++e)
    if (m.matches(elements[e].text(), value)) position = static_cast<long>(e);
  return true;
}

int cmd_in(interp* i, int argc, const korva::Value* objv, void*) {
  long at = -1;
  if (!find_member(i, argc, objv, at)) return KORVA_ERROR;
  // One handler serves both in and ni, told apart by the name the command was called by.
  bool wanted = objv[0] == "ni" ? at < 0 : at >= 0;
  korvaSetResult(i, wanted ? "1" : "0");
  return KORVA_OK;
}

int cmd_index(interp* i, int argc, const korva::Value* objv, void*) {
  long at = -1;
  if (!find_member(i, argc, objv, at)) return KORVA_ERROR;
  korvaSetResult(i, korva::Value::of_int(at));
  return KORVA_OK;
}

const CommandDef kListSearchCommands[] = {
    korvaValueCommand<cmd_in>("in", 3, 5,
                              "in list value ?-glob? ?-nocase? -- 1 when the value is an element of the list"),
    korvaValueCommand<cmd_index>(
        "index", 3, 5,
        "index list value ?-glob? ?-nocase? -- the position of the first element equal to the value, or -1"),
    korvaValueCommand<cmd_lsearch>("lsearch", 1, -1,
     "lsearch ?-exact|-glob? ?-nocase? ?-integer|-real|-ascii? ?-sorted? ?-increasing|-decreasing? ?-not? ?-start "
     "index? ?-inline? ?-all? list pattern -- the index of the first match (glob by default), or -1"),
    korvaValueCommand<cmd_in>("ni", 3, 5,
                              "ni list value ?-glob? ?-nocase? -- 1 when the value is not an element of the list"),
};

}  // namespace

namespace lists {
void register_list_search_commands(interp* i) { korvaRegisterCommands(i, kListSearchCommands, "Lists"); }
}  // namespace lists
