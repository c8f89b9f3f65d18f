// The macros of one preprocessor run: a hash table from name to value that
// always holds __LINE__. Lookups are by exact name.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "support/hash_table.h"
#include "support/item_list.h"

namespace korva::pp {

class MacroTable {
 public:
  MacroTable();

  // The value of the macro named exactly `name`, or null. Valid until the
  // table next changes.
  const std::string* find(std::string_view name);
  void define(const std::string& name, const std::string& value);
  // Removal follows the hash table's own rule (names compared ignoring case).
  bool undefine(const std::string& name);

  // __LINE__ reads `line` (1-based) from the next lookup on.
  void set_line(long line);

  long size();
  // A word can only name a macro when some name has its length; the scanner
  // asks this first so that long words cost no hashing.
  bool has_name_length(size_t length) const { return lengths_.count(length) != 0; }

  const hash_table& table();
  // The same macros as an item list, for the expression translator.
  const ItemList& items();

 private:
  void sync_line();

  hash_table table_;
  std::map<size_t, long> lengths_;  // name length -> names of that length
  long line_ = 0;
  bool line_pending_ = true;
  ItemList items_;
  bool items_stale_ = true;
};

// The value of the macro named exactly `name` in `table`, or null.
const char* macro_value(const hash_table& table, std::string_view name);

}  // namespace korva::pp
