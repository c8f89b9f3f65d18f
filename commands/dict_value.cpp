// Dictionary values and the variables that hold them.
#include "commands/dict_value.h"

#include <cstring>

#include "commands/lists_common.h"
#include "interp/korva.h"
#include "support/list_text.h"

namespace dicts {

// index_ maps each key to its position in entries_, so a lookup is one hash probe.
const std::string* Dict::find(const std::string& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

std::string* Dict::find(const std::string& key) {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

// Only a new key is appended; an existing key keeps its place, so insertion order is the order of
// first addition.
void Dict::set(const std::string& key, std::string value) {
  if (std::string* v = find(key)) {
    *v = std::move(value);
    return;
  }
  index_.emplace(key, entries_.size());
  entries_.emplace_back(key, std::move(value));
}

bool Dict::remove(const std::string& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return false;
  size_t at = it->second;
  index_.erase(it);
  // Erasing shifts the later entries down by one, so their positions in index_ are rewritten. For
  // example, with keys a b c, removing a sets b to 0 and c to 1.
  entries_.erase(entries_.begin() + static_cast<long>(at));
  for (size_t k = at; k < entries_.size(); ++k) index_[entries_[k].first] = k;
  return true;
}

std::string Dict::render() const {
  std::string out;
  for (const auto& [key, value] : entries_) {
    korva::list_append_read(out, key);
    korva::list_append_read(out, value);
  }
  return out;
}

bool parse(std::string_view text, Dict& out) {
  out = Dict();
  // The marker an empty dictionary variable holds reads as no entries, not as one odd word.
  if (text == kEmptyDictText) return true;
  std::vector<std::string> words;
  korva::list_split_words(text, words);
  if (words.size() % 2 != 0) return false;
  // A key repeated in the text keeps its first position and its last value: `a 1 a 2` gives a
  // single entry a = 2.
  for (size_t k = 0; k < words.size(); k += 2) out.set(words[k], std::move(words[k + 1]));
  return true;
}

bool parse(interp* i, const char* cmd, std::string_view text, Dict& out) {
  if (parse(text, out)) return true;
  korvaError(i, cmd, "missing value to go with key");
  return false;
}

namespace {

// The record that holds the storage: the end of a chain of links (a link to
// one array element stops before it: the element is the storage).
Var* storage_of(Var* v) {
  constexpr int kLinkChainLimit = 1000;
  // The step limit ends the walk on a cyclic chain of links; a link to one array element is not
  // followed, since the element is the storage.
  for (int k = 0; v->link && !v->has_element_key && k < kLinkChainLimit; ++k) v = v->link;
  return v;
}

// An empty dictionary is stored as kEmptyDictText instead of the empty rendering, though the
// result still shows "".
std::string text_of(const Dict& d) { return d.size() ? d.render() : std::string(kEmptyDictText); }

}  // namespace

bool read_var(interp* i, const char* cmd, const char* name, Dict& out, bool& exists, bool for_writing) {
  out = Dict();
  exists = false;
  // Element names skip the dictionary-variable lookup and are read as text through read_list_var.
  Var* v = korvaIsElementName(name) ? nullptr : korvaGetVar(i, name, -1);
  if (v && storage_of(v)->type == VT_DICTIONARY) {
    exists = true;
    return parse(i, cmd, storage_of(v)->value.text(), out);
  }
  std::string text;
  switch (lists::read_list_var(i, name, text)) {
    case lists::VarRead::missing:
      return true;
    case lists::VarRead::ok:
      break;
    case lists::VarRead::constant:
      // A constant may be read but not changed; only for_writing turns it into an error.
      if (!for_writing) break;
      korvaError(i, cmd, "Can't change the constant '%s'", name);
      return false;
    case lists::VarRead::other_kind:
      korvaError(i, cmd, "Variable '%s' does not hold a dictionary", name);
      return false;
  }
  exists = true;
  return parse(i, cmd, text, out);
}

bool write_var(interp* i, const char* cmd, const char* name, const Dict& d) {
  std::string text = d.render();
  // The limit is checked on the rendered text before either kind of store.
  if (text.size() > i->max_value_bytes) {
    korvaError(i, cmd, "Value for '%s' longer than %zu bytes", name, i->max_value_bytes);
    return false;
  }
  Var* v = korvaIsElementName(name) ? nullptr : korvaGetVar(i, name, -1);
  // A dictionary variable is updated in place and marked modified, keeping its kind; anything else
  // goes through korvaAccessVar as text.
  if (v && storage_of(v)->type == VT_DICTIONARY) {
    Var* target = storage_of(v);
    target->value = text_of(d);
    target->length = static_cast<long>(target->value.size());
    target->modified = 1;
    korvaSetResult(i, text);
    return true;
  }
  if (korvaAccessVar(i, name, text.c_str(), 1) != KORVA_OK) return false;
  korvaSetResult(i, text);
  return true;
}

int assign_dictionary(interp* i, const char* name, const char* value) {
  Var* v = korvaIsElementName(name) ? nullptr : korvaGetVar(i, name, -1);
  // Only an unlinked, non-constant, non-pointer VT_AUTO variable, or an existing dictionary
  // variable, is turned into a dictionary here.
  bool plain = v && !v->link && v->type == VT_AUTO && !v->constant && !v->pointer;
  bool dictionary = v && !v->link && v->type == VT_DICTIONARY;
  // Array elements, links and the kinds `set` refuses take the value as text.
  if (korvaIsElementName(name) || (v && !plain && !dictionary)) return korvaAccessVar(i, name, value, 1);
  Dict d;
  // Only a last key without its value can be wrong: its pair has one word.
  if (std::strcmp(value, "{}") != 0 && !parse(value, d))
    return korvaError(i, "set", "Mismatched dictionary pairs in '%s' (%li found, expected 2)", name, 1L);
  if (!v) {
    // A new variable is created empty and then fetched again so its type can be set.
    if (set_var(i, name, "") != KORVA_OK || !(v = korvaGetVar(i, name, -1)))
      return korvaError(i, "set", "Failed to create dictionary '%s'", name);
  }
  v->type = VT_DICTIONARY;
  v->value = text_of(d);
  v->length = static_cast<long>(v->value.size());
  v->modified = 1;
  korvaSetResult(i, d.render());
  return KORVA_OK;
}

}  // namespace dicts
