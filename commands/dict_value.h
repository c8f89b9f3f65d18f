// Dictionary values: a list of keys and values, the keys unique and kept in
// the order they were first added. The `dict` commands read and write this
// text, and a dictionary variable (type "dictionary") holds its rendering, so
// that reading the variable yields its entries as a list.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct interp;

namespace dicts {

// What an empty dictionary variable reads as.
inline constexpr const char* kEmptyDictText = "<dict>";

class Dict {
 public:
  using Entry = std::pair<std::string, std::string>;
  // The value of a key, or null.
  const std::string* find(const std::string& key) const;
  std::string* find(const std::string& key);
  // Adds a key at the end, or replaces the value of a key in its place.
  void set(const std::string& key, std::string value);
  bool remove(const std::string& key);
  const std::vector<Entry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  // Keys and values as list text ("" for an empty dictionary).
  std::string render() const;

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> index_;
};

// Reads dictionary text; false when the list has a key without a value. The
// text of an empty dictionary variable reads as an empty dictionary.
bool parse(std::string_view text, Dict& out);
// The same, reporting "missing value to go with key" for `cmd`.
bool parse(interp* i, const char* cmd, std::string_view text, Dict& out);

// The dictionary a variable holds: a dictionary variable, or a plain one (or
// array element) whose text reads as one. `exists` tells whether there was a
// variable; a missing one reads as an empty dictionary. Reports and returns
// false for another kind of variable, bad text, and (for writing) a constant.
bool read_var(interp* i, const char* cmd, const char* name, Dict& out, bool& exists, bool for_writing);
// Stores a dictionary into a variable: a dictionary variable keeps its kind,
// any other (or a new) variable gets the text. The text becomes the result.
bool write_var(interp* i, const char* cmd, const char* name, const Dict& d);

// `set name value` after a command that answered a dictionary: the variable
// becomes a dictionary variable holding the value's entries.
int assign_dictionary(interp* i, const char* name, const char* value);

}  // namespace dicts
