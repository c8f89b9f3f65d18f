// Cutting blanks (or any given characters) off both ends of a text.
#pragma once

#include <string>
#include <string_view>

namespace korva {

constexpr std::string_view kBlanksAndLineEnds = " \t\r\n";

// The part of `s` between the first and the last character not in `chars`.
inline std::string_view trimmed(std::string_view s, std::string_view chars = kBlanksAndLineEnds) {
  size_t first = s.find_first_not_of(chars);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(chars) - first + 1);
}

// Trims `s` in place.
inline void trim(std::string& s, std::string_view chars = kBlanksAndLineEnds) {
  size_t first = s.find_first_not_of(chars);
  if (first == std::string::npos) {
    s.clear();
    return;
  }
  s.erase(s.find_last_not_of(chars) + 1);
  s.erase(0, first);
}

}  // namespace korva
