// What the list command files share: index reading with its error, element
// matching for the search commands, and the registration of each file's table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interp/value.h"

struct interp;

namespace lists {

// Reads a list index (see korva::list_index); reports "Invalid index" for a
// malformed word and returns false.
bool read_index(interp* i, const char* cmd, const char* word, long count, long& index);

// Every index word of lindex or lset, each itself read as a list of indexes
// (so "1 2" reaches two levels down). More than a thousand are refused with a
// report: each level re-reads its sublist.
bool collect_indexes(interp* i, const char* cmd, char** words, int count, std::vector<std::string>& indexes);

// A list text read into elements by the element reader. The last one read
// (up to 1 MiB of text) is kept per thread, so that a loop reading the same
// long list element by element reads its text once, not once per element;
// finding it again costs a comparison of the texts. A longer list is read into
// `scratch`. The reference is valid until the next call.
struct SplitList {
  std::string text;  // the text read (kept lists only)
  std::vector<std::string> elements;
  bool quote_before_line_end = false;
};
const SplitList& split_elements(std::string_view text, SplitList& scratch);

// How a search compares an element with what it looks for.
struct Matcher {
  enum class Mode { exact, glob };
  enum class Kind { text, integer, real };
  Mode mode = Mode::exact;
  Kind kind = Kind::text;
  bool nocase = false;

  bool matches(const std::string& element, const std::string& pattern) const;
};

// Reading a list kept in a variable (through links, or an array element);
// the value is shared with the variable where it can be.
enum class VarRead { ok, missing, other_kind, constant };
VarRead read_list_var(interp* i, const char* name, korva::Value& value);
VarRead read_list_var(interp* i, const char* name, std::string& value);
// The same with the report: false for a missing variable, one that is not a
// plain value, and (when it is to be changed) a constant.
bool read_list_var(interp* i, const char* cmd, const char* name, korva::Value& value, bool for_writing);
bool read_list_var(interp* i, const char* cmd, const char* name, std::string& value, bool for_writing);

// Where a list text holds no backslash and no bracket, the word reader reads
// the same elements as the element reader: the list form kept with the value
// serves the commands that take a list apart with the word reader.
bool words_are_elements(const korva::Value& list);

// Builds the list of `elements` in order, each written so that it reads back
// (list_append_read). The answer carries the elements as its list form when
// they all read back exactly.
korva::Value build_read(std::vector<korva::Value> elements);

// The parts of `text` between separators: any one character of `separators`,
// or with `literal` the whole string. No separators at all: single characters.
// An empty text has no parts; empty parts between separators are kept.
std::vector<std::string> split_parts(std::string_view text, std::string_view separators, bool literal);

// Each list command file's table.
void register_list_build_commands(interp* i);
void register_list_index_commands(interp* i);
void register_list_var_commands(interp* i);
void register_list_search_commands(interp* i);
void register_list_sort_commands(interp* i);
void register_list_apply_commands(interp* i);

}  // namespace lists
