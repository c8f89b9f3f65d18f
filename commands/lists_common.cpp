// Helpers the list command files share, and the one registration entry point
// that start-up calls for all of them.
#include "commands/lists_common.h"

#include <cstring>

#include "commands/families.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "support/ascii_compare.h"
#include "support/glob.h"
#include "support/list_text.h"

namespace lists {

// Any failure of korva::list_index becomes this one report, prefixed with the command name, so
// every list command words a bad index alike and the caller only has to return KORVA_ERROR.
bool read_index(interp* i, const char* cmd, const char* word, long count, long& index) {
  if (korva::list_index(word, count, index)) return true;
  korvaError(i, cmd, "Invalid index '%s'", word);
  return false;
}

// A hit needs the same length and the same bytes as the kept text, so a list of another length is
// turned away by the size test alone. A loop running lindex over one 10,000-element list reads it
// once; each later call costs only the comparison.
const SplitList& split_elements(std::string_view text, SplitList& scratch) {
  // Longer lists are read into the caller's scratch every time rather than
  // kept alive between commands.
  constexpr size_t kKeptBytes = 1 << 20;
  thread_local SplitList kept;
  if (kept.text.size() == text.size() && kept.text == text) return kept;
  // A text over 1 MiB goes into the caller's scratch and leaves the kept list as it was, so the
  // next short list that is read again can still hit.
  SplitList& into = text.size() <= kKeptBytes ? kept : scratch;
  // Only the kept list records its text, since the hit test compares against it; scratch.text is
  // never written here.
  if (&into == &kept) into.text.assign(text);
  into.elements.clear();
  into.quote_before_line_end = false;
  korva::list_split_elements(text, into.elements, &into.quote_before_line_end);
  return into;
}

// Each word is split and its parts appended, so "lindex l {1 2} 3" gives the indexes 1, 2 and 3.
// The limit is checked only after every word is split, and the report gives the total that was
// found.
bool collect_indexes(interp* i, const char* cmd, char** words, int count, std::vector<std::string>& indexes) {
  constexpr size_t kMaxNestedIndexes = 1000;
  for (int k = 0; k < count; ++k) korva::list_split_elements(words[k], indexes);
  if (indexes.size() <= kMaxNestedIndexes) return true;
  korvaError(i, cmd, "Too many nested indexes (%li, at most %li)", static_cast<long>(indexes.size()),
             static_cast<long>(kMaxNestedIndexes));
  return false;
}

// The integer and real kinds compare numeric values and ignore mode and nocase; only the text kind
// looks at mode, with the pattern taken as the glob.
bool Matcher::matches(const std::string& element, const std::string& pattern) const {
  switch (kind) {
    case Kind::integer:
      return korvaIntOf(element.c_str()) == korvaIntOf(pattern.c_str());
    case Kind::real:
      return korvaDoubleOf(element.c_str()) == korvaDoubleOf(pattern.c_str());
    case Kind::text:
      break;
  }
  if (mode == Mode::glob) return korva::glob_match(pattern.c_str(), element.c_str(), nocase);
  return korva::text_equal(element.c_str(), pattern.c_str(), 0, nocase);
}

// Every failing return leaves "value" empty, because it is cleared first and filled only on
// success or for a constant. An array element name is read through the interpreter and copied from
// its result.
VarRead read_list_var(interp* i, const char* name, korva::Value& value) {
  value.clear();
  if (korvaIsElementName(name)) {
    if (korvaAccessVar(i, name, nullptr, 0) != KORVA_OK) return VarRead::missing;
    value = i->result;
    return VarRead::ok;
  }
  Var* v = korvaGetVar(i, name, -1);
  if (!v) return VarRead::missing;
  // Read the storage itself rather than the link's copy: an empty target
  // must be an empty list, and a link to one array element reads that element.
  Var* target = v;
  while (target->link && !target->has_element_key) target = target->link;
  // The walk stops at the first link that names an array element; that element is then fetched
  // from the array the link points to.
  if (target->link) {
    std::string text;
    korvaArrayGet(i, target->link, target->element_key.c_str(), text);
    value = std::move(text);
    return VarRead::ok;
  }
  // Only a plain value counts as a list: any other type, or a pointer, is other_kind.
  if (target->type != VT_AUTO || target->pointer) return VarRead::other_kind;
  value = target->value;
  return target->constant ? VarRead::constant : VarRead::ok;
}

VarRead read_list_var(interp* i, const char* name, std::string& text) {
  korva::Value value;
  VarRead r = read_list_var(i, name, value);
  text = value.text();
  return r;
}

// A constant reads as a list unless it is to be changed; a missing variable and one of another
// kind each get their own report.
bool read_list_var(interp* i, const char* cmd, const char* name, korva::Value& value, bool for_writing) {
  switch (read_list_var(i, name, value)) {
    case VarRead::ok:
      return true;
    case VarRead::constant:
      if (!for_writing) return true;
      korvaError(i, cmd, "Can't change the constant '%s'", name);
      return false;
    case VarRead::missing:
      korvaError(i, cmd, "Variable '%s' not found", name);
      return false;
    case VarRead::other_kind:
      break;
  }
  korvaError(i, cmd, "Variable '%s' does not hold a list", name);
  return false;
}

bool read_list_var(interp* i, const char* cmd, const char* name, std::string& text, bool for_writing) {
  korva::Value value;
  bool ok = read_list_var(i, cmd, name, value, for_writing);
  text = value.text();
  return ok;
}

bool words_are_elements(const korva::Value& list) {
  std::string_view text = list.view();  // two scans for one character each: no per-character search
  return text.find('\\') == std::string_view::npos && text.find('[') == std::string_view::npos;
}

// The views point into "elements", which outlive the build. When list_build_read returns false the
// answer is bare text with no list form; otherwise the elements move into the answer as its form.
korva::Value build_read(std::vector<korva::Value> elements) {
  std::vector<std::string_view> views;
  views.reserve(elements.size());
  for (const korva::Value& e : elements) views.push_back(e.view());
  std::string text;
  if (!korva::list_build_read(text, views.data(), views.size())) return korva::Value(std::move(text));
  return korva::Value::of_list(std::move(text), std::move(elements));
}

}  // namespace lists

void register_list_commands(interp* i) {
  lists::register_list_build_commands(i);
  lists::register_list_index_commands(i);
  lists::register_list_var_commands(i);
  lists::register_list_search_commands(i);
  lists::register_list_sort_commands(i);
  lists::register_list_apply_commands(i);
}
