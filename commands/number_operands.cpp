// Strict number readers.
#include "commands/number_operands.h"

#include <charconv>
#include <cmath>
#include <string>

#include "commands/strings_internal.h"
#include "expr/numbers.h"
#include "interp/korva.h"

// The text's shape is checked before anything is converted, so from_chars never sees a form the
// header forbids; for "1.5e3" the scan accepts the mantissa, then the exponent, and from_chars
// gives 1500.
bool read_decimal_number(std::string_view text, double& value) {
  size_t k = 0;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
  size_t digits = 0, dots = 0;
  for (; k < text.size(); ++k) {
    char c = text[k];
    if (c >= '0' && c <= '9') ++digits;
    else if (c == '.' && ++dots == 1) continue;
    else break;
  }
  // A second "." also ends the scan, since ++dots then makes 2: "1.2.3" stops there with dots at 2
  // and is refused, as are "", "+" and "." for having no digits.
  if (digits == 0 || dots > 1) return false;
  // Whatever follows the mantissa must be a complete exponent that runs to the end of the text.
  if (k < text.size()) {
    if (text[k] != 'e' && text[k] != 'E') return false;
    ++k;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    size_t exponent_digits = 0;
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) ++exponent_digits;
    if (exponent_digits == 0 || k != text.size()) return false;
  }
  // from_chars takes no leading "+".
  std::string_view body = text[0] == '+' ? text.substr(1) : text;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  // The shape check guarantees digits after any e, so body[e + 1] exists: "1e-400" gives 0 and
  // true, "1e400" gives false, and a 400-digit mantissa with no exponent also gives false.
  if (ec == std::errc::result_out_of_range) {
    // Too small to hold is 0; too large is no value.
    size_t e = body.find_first_of("eE");
    value = 0.0;
    return e != std::string_view::npos && body[e + 1] == '-';
  }
  return ec == std::errc() && end == body.data() + body.size() && std::isfinite(value);
}

bool read_integer(std::string_view text, int64_t& value) {
  if (text.empty()) return false;
  char c0 = text[0];
  if (c0 == '0' || c0 == '&') {
    char c1 = text.size() > 1 ? static_cast<char>(text[1] | 0x20) : 0;
    if (c1 == 'x' || c1 == 'b' || c1 == 'o' || c1 == 'h') return text_int_operand(std::string(text), value);
  }
  // A plain decimal must fit in 64 bits: a wrapped count or bound would be
  // some other number than the one written.
  std::string_view body = c0 == '+' ? text.substr(1) : text;
  // A lone "+" or "++5" is refused here; from_chars reports a value past 64 bits as out of range,
  // so such text is refused rather than wrapped.
  if (body.empty() || body[0] == '+') return false;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  return ec == std::errc() && end == body.data() + body.size();
}

bool read_number(std::string_view text, double& value) {
  if (read_decimal_number(text, value)) return true;
  int64_t v = 0;
  if (!read_integer(text, v)) return false;
  value = static_cast<double>(v);
  return true;
}

bool read_integer_operand(interp* i, const char* cmd, const char* text, int64_t& value) {
  if (read_integer(text, value)) return true;
  korvaError(i, cmd, "expected integer but got \"%s\"", text);
  return false;
}
