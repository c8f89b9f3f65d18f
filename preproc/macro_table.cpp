// The macro table of a run and the one-level macro expansion of a text.
#include "preproc/macro_table.h"

#include <cstring>

#include "preproc/preprocess.h"

namespace korva::pp {

namespace {

const char kLineMacro[] = "__LINE__";

bool is_expansion_separator(char c) { return c != '\0' && std::strchr(" \t{}[]()';", c) != nullptr; }

}  // namespace

const char* macro_value(const hash_table& table, std::string_view name) {
  std::string key(name);
  const hash_table::Node* n = table.find(key.c_str());
  if (!n) return nullptr;
  if (n->key == key) return n->value.c_str();
  // The bucket's lookup ignores case; a name differing only in case may sit
  // in front of the exact one.
  const char* value = nullptr;
  if (!table.exists(key.c_str(), &value, false)) return nullptr;
  return value ? value : "";
}

MacroTable::MacroTable() { define(kLineMacro, "0"); }

void MacroTable::sync_line() {
  if (!line_pending_) return;
  line_pending_ = false;
  define(kLineMacro, std::to_string(line_));
}

const std::string* MacroTable::find(std::string_view name) {
  sync_line();
  std::string key(name);
  const hash_table::Node* n = table_.find(key.c_str());
  if (!n) return nullptr;
  if (n->key == key) return &n->value;
  const std::string* exact = nullptr;
  table_.for_each([&](const hash_table::Node& node) {
    if (!exact && node.key == key) exact = &node.value;
  });
  return exact;
}

void MacroTable::define(const std::string& name, const std::string& value) {
  bool present = macro_value(table_, name) != nullptr;
  if (!table_.set(name.c_str(), value.c_str())) return;
  if (!present) ++lengths_[name.size()];
  items_stale_ = true;
}

bool MacroTable::undefine(const std::string& name) {
  sync_line();
  if (!table_.remove(name.c_str())) return false;
  // The removed name equals `name` ignoring case, so it has the same length.
  auto it = lengths_.find(name.size());
  if (it != lengths_.end() && --it->second <= 0) lengths_.erase(it);
  items_stale_ = true;
  if (name == kLineMacro) line_pending_ = true;  // __LINE__ comes back at the next lookup
  return true;
}

void MacroTable::set_line(long line) {
  if (line == line_ && !line_pending_) return;
  line_ = line;
  line_pending_ = true;
}

long MacroTable::size() {
  sync_line();
  return table_.size();
}

const hash_table& MacroTable::table() {
  sync_line();
  return table_;
}

const ItemList& MacroTable::items() {
  sync_line();
  if (items_stale_) {
    items_.clear();
    table_.for_each([&](const hash_table::Node& n) { items_.set_string(n.key.c_str(), n.value.c_str()); });
    items_stale_ = false;
  }
  return items_;
}

}  // namespace korva::pp

void korvaExpandMacros(std::string& text, const korva::hash_table& macros) {
  using korva::pp::is_expansion_separator;
  std::string out;
  out.reserve(text.size());
  size_t n = text.size();
  for (size_t k = 0; k < n;) {
    if (is_expansion_separator(text[k])) {
      out += text[k++];
      continue;
    }
    size_t end = k;
    while (end < n && !is_expansion_separator(text[end])) ++end;
    std::string_view word(text.data() + k, end - k);
    const char* value = korva::pp::macro_value(macros, word);
    if (value) out += value;
    else out.append(word);
    k = end;
  }
  // Quotes that enclose the whole outcome go; a single quote at one end
  // belongs to the text (`puts "hi"`) and stays.
  if (out.size() >= 2 && out.front() == '"' && out.back() == '"') out = out.substr(1, out.size() - 2);
  if (!out.empty()) text = std::move(out);
}
