// Reading numbers.
#include "expr/numbers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// 99 is above any base used, so loops stop at the first character that is not a digit in their
// base.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Leading blanks are skipped, and reading stops at the first non-hex character. More than 16
// digits reads as 0 instead of wrapping, and "0x" alone gives 0.
int64_t read_hex(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  uint64_t v = 0;
  int n = 0;
  for (; digit_value(*s) < 16; ++s, ++n) v = v * 16 + static_cast<uint64_t>(digit_value(*s));
  return n > 16 ? 0 : static_cast<int64_t>(v);
}

int64_t read_binary(const char* s) {
  uint64_t v = 0;
  int n = 0;
  for (; *s; ++s, ++n) {
    // Unlike hex, any character other than 0 or 1 makes the whole value 0, and so does a 65th
    // digit.
    if ((*s != '0' && *s != '1') || n >= 64) return 0;
    v = v * 2 + static_cast<uint64_t>(*s - '0');
  }
  return static_cast<int64_t>(v);
}

int64_t read_octal(const char* s) {
  uint64_t v = 0;
  // Stops at the first non-octal character; overflow wraps silently.
  for (; *s >= '0' && *s <= '7'; ++s) v = v * 8 + static_cast<uint64_t>(*s - '0');
  return static_cast<int64_t>(v);
}

}  // namespace

bool korvaReadInt(const char* text, int64_t& value) {
  value = 0;
  if (!text) return true;
  // text[0] is checked first so an empty string is not read past its end. Lowercasing lets "0X"
  // and "&H" match as well.
  char c0 = text[0], c1 = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0] ? text[1] : 0)));
  if (c0 == '0' && c1 == 'x') return value = read_hex(text + 2), true;
  if (c0 == '0' && c1 == 'b') return value = read_binary(text + 2), true;
  if (c0 == '0' && c1 == 'o') return value = read_octal(text + 2), true;
  if (c0 == '&') {
    if (c1 == 'h') return value = read_hex(text + 2), true;
    if (c1 == 'b') return value = read_binary(text + 2), true;
    return false;
  }
  value = korvaDecimalOf(text);
  return true;
}

int64_t korvaDecimalOf(const char* text) {
  if (!text) return 0;
  const char* s = text;
  while (*s == ' ' || *s == '\t') ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  uint64_t v = 0;  // wraps like every integer operation
  for (; *s >= '0' && *s <= '9'; ++s) v = v * 10 + static_cast<uint64_t>(*s - '0');
  // The magnitude is negated as unsigned, so "-9223372036854775808" reads exactly as INT64_MIN and
  // larger values wrap.
  return static_cast<int64_t>(negative ? (~v + 1) : v);
}

int64_t korvaIntOf(const char* text) {
  int64_t v = 0;
  korvaReadInt(text, v);
  return v;
}

// No leading blanks and no exponent are allowed; ".5" and "5." both pass.
bool korvaIsFloat(const char* text) {
  if (!text) return false;
  const char* s = text;
  if (*s == '+' || *s == '-') ++s;
  int digits = 0, dots = 0;
  for (; *s; ++s) {
    if (*s >= '0' && *s <= '9') ++digits;
    else if (*s == '.') ++dots;
    else return false;
  }
  return digits > 0 && dots == 1;
}

double korvaDoubleOf(const char* text) {
  if (korvaIsFloat(text)) return std::strtod(text, nullptr);
  // Integer-looking text keeps its prefix meaning: "0x10" gives 16.0.
  return static_cast<double>(korvaIntOf(text));
}

NumberKind korvaClassifyNumber(const char* text) {
  const char* s = text;
  while (*s == ' ' || *s == '\t') ++s;
  if (*s == '+' || *s == '-') ++s;
  bool digit0 = *s >= '0' && *s <= '9';
  if (!digit0 && !(*s == '.' && s[1] >= '0' && s[1] <= '9')) return NumberKind::none;
  // A prefix letter followed by a digit, as in "0x1" or "0b1", makes the text an integer without
  // further checks.
  if (s[1] && std::strchr("boxXr", s[1]) && s[2] >= '0' && s[2] <= '9') return NumberKind::integer;
  int dots = 0;
  for (const char* q = s; *q; ++q) {
    if (*q >= '0' && *q <= '9') continue;
    if (*q != '.') return NumberKind::none;
    if (++dots == 2) return NumberKind::integer;
  }
  // "1.5" is floating; "12" is integer.
  return dots == 1 ? NumberKind::floating : NumberKind::integer;
}

std::string korvaFormatInt(int64_t v) { return std::to_string(v); }

std::string korvaFormatUnsigned(uint64_t v) { return std::to_string(v); }

std::string korvaFormatFloat(double v) {
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, "%.15f", v);
  if (n < 0) return "0";
  // "%.15f" can print hundreds of digits for a large value, so the text is cut to at most 42
  // characters.
  return std::string(buf, std::min<size_t>(static_cast<size_t>(n), 42));
}
