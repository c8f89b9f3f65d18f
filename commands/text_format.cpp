// Tcl's format language. Numbers go through the C library's printf for the
// digits; this file decides what the script asked for, checks it, reads the
// arguments strictly, and keeps every piece within the value limit before it
// is built.
#include "commands/text_format.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "commands/number_words.h"
#include "commands/strings_internal.h"

namespace {

enum class Size { plain, half, wide };

// One conversion specifier, as written.
struct Spec {
  bool minus = false, plus = false, space = false, zero = false, hash = false;
  size_t width = 0;
  bool has_precision = false;
  size_t precision = 0;
  Size size = Size::plain;
  char conversion = 0;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits, held at SIZE_MAX when there are too many to count.
size_t read_count(const char*& p) {
  size_t n = 0;
  for (; is_digit(*p); ++p) n = n > (SIZE_MAX - 9) / 10 ? SIZE_MAX : n * 10 + static_cast<size_t>(*p - '0');
  return n;
}

// Whole UTF-8 characters from a code point (Tcl's %c gives the character).
void append_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

class Formatter {
 public:
  Formatter(interp* i, const char* cmd, int count, char** args)
      : i_(i), cmd_(cmd), count_(count), args_(args), limit_(text_limit(i)) {}

  int run(const char* format, std::string& out);

 private:
  int fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int too_large() { return fail("Result would pass the limit of %zu bytes", limit_); }
  int missing_argument() {
    return fail(positional_ ? "\"%%n$\" argument index out of range"
                            : "not enough arguments for all format specifiers");
  }
  int parse(const char*& p, Spec& spec);
  int star_argument(size_t& n, bool& negative);
  int convert(const Spec& spec, const char* arg);
  int convert_integer(const Spec& spec, const char* arg);
  int convert_binary(const Spec& spec, uint64_t value);
  int convert_float(const Spec& spec, const char* arg);
  int append_padded(const Spec& spec, std::string_view text, bool zero_allowed);
  template <class... A>
  int append_printf(const std::string& c_format, A... values);

  interp* i_;
  const char* cmd_;
  int count_;
  char** args_;
  size_t limit_;
  int index_ = 0;  // the next argument
  bool positional_ = false, sequential_ = false;
  std::string out_;
};

int Formatter::fail(const char* format, ...) {
  char text[256];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  return korvaError(i_, cmd_, "%s", text);
}

int Formatter::run(const char* format, std::string& out) {
  for (const char* p = format; *p;) {
    const char* plain = p;
    while (*p && *p != '%') ++p;
    if (p > plain) {
      if (static_cast<size_t>(p - plain) > limit_ - out_.size()) return too_large();
      out_.append(plain, static_cast<size_t>(p - plain));
    }
    if (!*p) break;
    ++p;
    if (*p == '%') {
      if (out_.size() >= limit_) return too_large();
      out_ += '%';
      ++p;
      continue;
    }
    Spec spec;
    if (parse(p, spec) != KORVA_OK) return KORVA_ERROR;
    if (convert(spec, args_[index_]) != KORVA_OK) return KORVA_ERROR;
    if (sequential_) ++index_;
  }
  out = std::move(out_);
  return KORVA_OK;
}

// A width or precision given as `*`: the next argument, which must be an
// integer. Taken only when an argument for the value itself follows.
int Formatter::star_argument(size_t& n, bool& negative) {
  if (index_ >= count_ - 1) return missing_argument();
  int64_t v = 0;
  if (!integer_word(args_[index_], v)) return fail("expected integer but got \"%s\"", args_[index_]);
  ++index_;
  negative = v < 0;
  uint64_t magnitude = negative ? ~static_cast<uint64_t>(v) + 1 : static_cast<uint64_t>(v);
  n = static_cast<size_t>(std::min<uint64_t>(magnitude, SIZE_MAX));
  return KORVA_OK;
}

// Reads one specifier after its "%": position, flags, width, precision, size
// and conversion, in that order, taking * arguments as it goes.
int Formatter::parse(const char*& p, Spec& spec) {
  bool position = false;
  if (is_digit(*p)) {
    const char* q = p;
    size_t n = read_count(q);
    if (*q == '$') {
      position = true;
      index_ = n == 0 || n > static_cast<size_t>(count_) ? -1 : static_cast<int>(n - 1);
      p = q + 1;
    }
  }
  if (position ? sequential_ : positional_) return fail("cannot mix \"%%\" and \"%%n$\" conversion specifiers");
  (position ? positional_ : sequential_) = true;
  if (index_ < 0 || index_ >= count_) return missing_argument();

  for (;; ++p) {
    if (*p == '-') spec.minus = true;
    else if (*p == '+') spec.plus = true;
    else if (*p == ' ') spec.space = true;
    else if (*p == '0') spec.zero = true;
    else if (*p == '#') spec.hash = true;
    else break;
  }
  if (is_digit(*p)) {
    spec.width = read_count(p);
  } else if (*p == '*') {
    ++p;
    bool negative = false;
    if (star_argument(spec.width, negative) != KORVA_OK) return KORVA_ERROR;
    spec.minus |= negative;  // a negative width asks for the left side
  }
  if (*p == '.') {
    ++p;
    spec.has_precision = true;
    if (is_digit(*p)) {
      spec.precision = read_count(p);
    } else if (*p == '*') {
      ++p;
      bool negative = false;
      if (star_argument(spec.precision, negative) != KORVA_OK) return KORVA_ERROR;
      if (negative) spec.precision = 0;
    }
  }
  if (*p == 'h') {
    spec.size = Size::half;
    ++p;
  } else if (*p == 'l') {
    spec.size = Size::wide;
    p += p[1] == 'l' ? 2 : 1;
  }
  if (!*p) return fail("format string ended in middle of field specifier");
  spec.conversion = *p++;
  if (spec.width > limit_) return fail("Field width %zu would pass the limit of %zu bytes", spec.width, limit_);
  return KORVA_OK;
}

int Formatter::convert(const Spec& spec, const char* arg) {
  switch (spec.conversion) {
    case 's': {
      std::string_view text = arg;
      if (spec.has_precision && spec.precision < text.size()) text = text.substr(0, spec.precision);
      return append_padded(spec, text, true);
    }
    case 'c': {
      int64_t code = 0;
      if (!integer_word(arg, code)) return fail("expected integer but got \"%s\"", arg);
      // A zero byte cannot live in a value; the rest are Unicode characters.
      if (code < 1 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return fail("Invalid character code %s", arg);
      std::string text;
      append_utf8(text, static_cast<uint32_t>(code));
      return append_padded(spec, text, true);
    }
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'b':
      return convert_integer(spec, arg);
    case 'f': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
      return convert_float(spec, arg);
    default: {
      char bad[2] = {spec.conversion, 0};
      return fail("bad field specifier \"%s\"", bad);
    }
  }
}

int Formatter::append_padded(const Spec& spec, std::string_view text, bool zero_allowed) {
  size_t pad = spec.width > text.size() ? spec.width - text.size() : 0;
  if (text.size() + pad > limit_ - out_.size()) return too_large();
  if (spec.minus) {
    out_.append(text);
    out_.append(pad, ' ');
  } else {
    out_.append(pad, spec.zero && zero_allowed ? '0' : ' ');
    out_.append(text);
  }
  return KORVA_OK;
}

// Runs printf on one value once the length of its text is known to fit.
template <class... A>
int Formatter::append_printf(const std::string& c_format, A... values) {
  int n = std::snprintf(nullptr, 0, c_format.c_str(), values...);
  if (n < 0) return fail("Can't format the value");
  if (static_cast<size_t>(n) > limit_ - out_.size()) return too_large();
  size_t at = out_.size();
  out_.resize(at + static_cast<size_t>(n) + 1);
  std::snprintf(out_.data() + at, static_cast<size_t>(n) + 1, c_format.c_str(), values...);
  out_.resize(at + static_cast<size_t>(n));
  return KORVA_OK;
}

// The printf text for a specifier: its flags (those C defines for the
// conversion), "*.*" for width and precision, a size and the conversion.
std::string c_format_of(const Spec& spec, const char* size, char conversion, bool sign_flags, bool hash_flag) {
  std::string f = "%";
  if (spec.minus) f += '-';
  if (spec.plus && sign_flags) f += '+';
  if (spec.space && sign_flags) f += ' ';
  if (spec.zero) f += '0';
  if (spec.hash && hash_flag) f += '#';
  f += spec.has_precision ? "*.*" : "*";
  f += size;
  f += conversion;
  return f;
}

int Formatter::convert_integer(const Spec& spec, const char* arg) {
  int64_t value = 0;
  if (!integer_word(arg, value)) return fail("expected integer but got \"%s\"", arg);
  char c = spec.conversion == 'i' ? 'd' : spec.conversion;
  bool is_signed = c == 'd';
  if (spec.size == Size::half)
    value = is_signed ? static_cast<int16_t>(value) : static_cast<int64_t>(static_cast<uint16_t>(value));
  if (spec.has_precision && spec.precision > limit_)
    return fail("Precision %zu would pass the limit of %zu bytes", spec.precision, limit_);
  if (c == 'b') return convert_binary(spec, static_cast<uint64_t>(value));
  int width = static_cast<int>(spec.width), precision = static_cast<int>(spec.precision);
  std::string f = c_format_of(spec, "ll", c, is_signed, !is_signed && c != 'u');
  if (is_signed) {
    auto v = static_cast<long long>(value);
    return spec.has_precision ? append_printf(f, width, precision, v) : append_printf(f, width, v);
  }
  auto v = static_cast<unsigned long long>(static_cast<uint64_t>(value));
  return spec.has_precision ? append_printf(f, width, precision, v) : append_printf(f, width, v);
}

// %b: binary digits, as printf would write them if it had the conversion
// (precision gives the least number of digits, # adds "0b").
int Formatter::convert_binary(const Spec& spec, uint64_t value) {
  std::string digits;
  for (uint64_t v = value; v; v >>= 1) digits.insert(digits.begin(), static_cast<char>('0' + (v & 1)));
  size_t least = spec.has_precision ? spec.precision : 1;
  if (digits.size() < least) digits.insert(0, least - digits.size(), '0');
  std::string prefix = spec.hash && value ? "0b" : "";
  if (spec.zero && !spec.minus && !spec.has_precision && spec.width > digits.size() + prefix.size())
    digits.insert(0, spec.width - digits.size() - prefix.size(), '0');
  Spec plain = spec;
  plain.zero = false;
  return append_padded(plain, prefix + digits, false);
}

int Formatter::convert_float(const Spec& spec, const char* arg) {
  double value = 0;
  if (!double_word(arg, value)) return fail("expected floating-point number but got \"%s\"", arg);
  if (!std::isfinite(value)) {
    // Tcl's spelling, not the C library's.
    const char* sign = value < 0 ? "-" : spec.plus ? "+" : spec.space ? " " : "";
    std::string text = std::isnan(value) ? "NaN" : std::string(sign) + "Inf";
    return append_padded(spec, text, false);
  }
  if (spec.has_precision && spec.precision > limit_)
    return fail("Precision %zu would pass the limit of %zu bytes", spec.precision, limit_);
  int width = static_cast<int>(spec.width), precision = static_cast<int>(spec.precision);
  std::string f = c_format_of(spec, "", spec.conversion, true, true);
  return spec.has_precision ? append_printf(f, width, precision, value) : append_printf(f, width, value);
}

}  // namespace

int korvaFormatText(interp* i, const char* cmd, const char* format, int count, char** args, std::string& out) {
  Formatter f(i, cmd, count, args);
  return f.run(format, out);
}
