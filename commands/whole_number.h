// Strict number words for the commands that must refuse text that is not a
// number (dict incr, range, loop): the whole word is the number, read by the
// interpreter's own rules (expr/numbers.h), blanks around it allowed.
#pragma once

#include <cstdint>
#include <string>

#include "expr/numbers.h"

namespace whole_number {

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

// An integer: optional sign, then decimal digits or a 0x/0b/0o/&h/&b prefix
// and its digits.
inline bool read_int(const char* text, int64_t& value) {
  const char* s = text;
  while (is_blank(*s)) ++s;
  const char* start = s;
  if (*s == '+' || *s == '-') ++s;
  char p = static_cast<char>(s[0] && (s[1] >= 'A' && s[1] <= 'Z') ? s[1] + ('a' - 'A') : s[1]);
  bool prefixed = (s[0] == '0' && (p == 'x' || p == 'b' || p == 'o')) || (s[0] == '&' && (p == 'h' || p == 'b'));
  bool hex = prefixed && (p == 'x' || p == 'h');
  const char* digits = prefixed ? s + 2 : s;
  const char* end = digits;
  auto is_hex_letter = [](char c) { return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
  while ((*end >= '0' && *end <= '9') || (hex && is_hex_letter(*end))) ++end;
  if (end == digits) return false;
  for (const char* t = end; *t; ++t)
    if (!is_blank(*t)) return false;
  std::string word(start, static_cast<size_t>(end - start));
  bool negative = word[0] == '-';
  if (word[0] == '+' || word[0] == '-') word.erase(0, 1);
  if (!korvaReadInt(word.c_str(), value)) return false;
  if (negative) value = static_cast<int64_t>(~static_cast<uint64_t>(value) + 1);
  return true;
}

// A number with a decimal point (the float test of the interpreter's rules)
// or an integer, making up the whole word.
inline bool read_double(const char* text, double& value) {
  int64_t n = 0;
  if (read_int(text, n)) return value = static_cast<double>(n), true;
  std::string word = text;
  while (!word.empty() && is_blank(word.back())) word.pop_back();
  size_t first = word.find_first_not_of(" \t");
  if (first == std::string::npos || !korvaIsFloat(word.c_str() + first)) return false;
  value = korvaDoubleOf(word.c_str() + first);
  return true;
}

}  // namespace whole_number
