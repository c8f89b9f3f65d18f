// Backslash escaping: the raw form of a text and the escaped form that the
// interpreter's C-like escapes expect.
#pragma once

#include <string>
#include <string_view>

namespace korva {

// Every backslash doubled; a backslash before each of $ [ ] { }.
std::string escape_text(std::string_view text);
// \r \n \t become CR, LF, TAB; a backslash before any other character yields
// that character; a lone backslash at the very end stays.
std::string unescape_text(std::string_view text);

}  // namespace korva
