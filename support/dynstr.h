// Dynamic strings: the growable heap strings every value and result is built in.
// A dynamic string is a std::string owned by whoever holds it; "null" is the
// empty string. These helpers keep the append rules the interpreter relies on.
#pragma once

#include <string>
#include <vector>

namespace korva {

// Appends `text` (all of it when n <= 0, else at most n bytes, stopping at a
// NUL). A null text does nothing. Returns the string. Out of memory leaves
// the string unchanged (as for the other helpers here).
std::string& dyn_append(std::string& s, const char* text, long n = 0);

// Appends one byte.
std::string& dyn_append_char(std::string& s, char c);

// Replaces every occurrence of `from` with `to`, left to right, without
// rescanning what was put in. Nothing happens when `from` or `to` is null or
// `from` is empty.
void replaces_all_dynamic(std::string& s, const char* from, const char* to);

// The string vector used to build argument vectors: owned copies with a count.
using StringVector = std::vector<std::string>;

}  // namespace korva
