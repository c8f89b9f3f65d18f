// Backslash escaping and unescaping.
#include "support/escape.h"

namespace korva {

// Worked example: the input a$b{c} comes out as a\$b\{c\}, and each backslash in the input is
// doubled.
std::string escape_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\' || c == '$' || c == '[' || c == ']' || c == '{' || c == '}') out += '\\';
    out += c;
  }
  return out;
}

std::string unescape_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    if (c != '\\' || k + 1 == text.size()) {
      out += c;
      continue;
    }
    // The pre-increment consumes the escaped character, so the loop's ++k then moves past both
    // characters of the pair.
    char n = text[++k];
    // Any other escaped character passes through as itself, so \q gives q.
    out += n == 'r' ? '\r' : n == 'n' ? '\n' : n == 't' ? '\t' : n;
  }
  return out;
}

}  // namespace korva
