// The number-literal pass: 0x/&h, 0b/&b and 0o literals outside double quotes
// become decimal numbers before the evaluator sees them.
#include <cstdint>
#include <string>

#include "preproc/preprocess.h"

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool in_token(char c) { return is_alnum(c) || c == '$' || c == '&' || c == '.'; }

int digit_value(char c) {
  c = lower(c);
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

// The decimal form of a literal token, or false to keep the token as it is.
bool convert(const std::string& token, std::string& decimal) {
  if (token.size() < 3) return false;
  char lead = token[0], kind = lower(token[1]);
  int first = digit_value(token[2]);
  if ((lead == '0' && kind == 'x') || (lead == '&' && kind == 'h')) {
    if (first >= 16) return false;
    uint64_t value = 0;
    size_t digits = 0;
    for (size_t k = 2; k < token.size() && digit_value(token[k]) < 16; ++k, ++digits)
      value = value * 16 + static_cast<uint64_t>(digit_value(token[k]));
    decimal = std::to_string(digits > 16 ? 0 : value);
    return true;
  }
  if ((lead == '0' || lead == '&') && kind == 'b') {
    if (first >= 2) return false;
    uint64_t value = 0;
    for (size_t k = 2; k < token.size(); ++k) {
      int d = digit_value(token[k]);
      // Anything but binary digits, or more than 64 of them, reads as 0.
      if (d >= 2 || k - 2 >= 64) {
        value = 0;
        break;
      }
      value = value * 2 + static_cast<uint64_t>(d);
    }
    decimal = std::to_string(value);
    return true;
  }
  if (lead == '0' && kind == 'o') {
    if (first >= 10) return false;
    uint64_t value = 0;
    for (size_t k = 2; k < token.size() && digit_value(token[k]) < 8; ++k)
      value = value * 8 + static_cast<uint64_t>(digit_value(token[k]));
    decimal = std::to_string(static_cast<int64_t>(value));
    return true;
  }
  return false;
}

}  // namespace

void korvaConvertNumberLiterals(std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool in_quotes = false;
  size_t n = text.size();
  for (size_t k = 0; k < n;) {
    char c = text[k];
    // A backslash pair stays a pair, and an escaped quote opens nothing.
    if (c == '\\' && k + 1 < n && (text[k + 1] == '\\' || text[k + 1] == '"')) {
      out.append(text, k, 2);
      k += 2;
      continue;
    }
    if (c == '"') in_quotes = !in_quotes;
    char kind = k + 1 < n ? lower(text[k + 1]) : '\0';
    if (in_quotes || (c != '0' && c != '&') || (kind != 'x' && kind != 'h' && kind != 'b' && kind != 'o')) {
      out += c;
      ++k;
      continue;
    }
    size_t end = k + 1;
    while (end < n && in_token(text[end])) ++end;
    std::string token = text.substr(k, end - k);
    std::string decimal;
    out += convert(token, decimal) ? decimal : token;
    k = end;
  }
  text = std::move(out);
}
