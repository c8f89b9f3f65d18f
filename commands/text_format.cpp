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

// Only `half` changes a result: it truncates integers to 16 bits. `wide` is accepted, but integers
// always go to printf as 64-bit `ll` and floats ignore the size.
enum class Size { plain, half, wide };

// One conversion directive, as written.
struct Directive {
  // Flags as the script wrote them, in any order and repeated freely; `c_format_of` later drops
  // the ones C does not define for the chosen conversion.
  bool minus = false, plus = false, space = false, zero = false, hash = false;
  // A width of 0 means no padding. `parse` rejects any width above the value limit, so padding
  // never starts past it.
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
  // The guard uses the largest digit, 9, so `n * 10 + digit` can never wrap. Once `n` reaches
  // SIZE_MAX it stays there, and such a count is then rejected by the limit checks.
  for (; is_digit(*p); ++p) n = n > (SIZE_MAX - 9) / 10 ? SIZE_MAX : n * 10 + static_cast<size_t>(*p - '0');
  return n;
}

// Whole UTF-8 characters from a code point (Tcl's %c gives the character).
void append_utf8(std::string& out, uint32_t c) {
  // Callers pass only 1..0x10FFFF outside the surrogates. For example, 0xE9 becomes
  // 0xC0|(0xE9>>6)=0xC3, then 0x80|(0xE9&0x3F)=0xA9.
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
  // The limit is read once, so every check in one call compares against the same value.
  Formatter(interp* i, const char* cmd, int count, char** args)
      : i_(i), cmd_(cmd), count_(count), args_(args), limit_(text_limit(i)) {}

  int run(const char* format, std::string& out);

 private:
  int fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int too_large() { return fail("Result would pass the limit of %zu bytes", limit_); }
  // The message follows the mode that the first directive chose.
  int missing_argument() {
    return fail(positional_ ? "\"%%n$\" argument index out of range"
                            : "not enough arguments for all format specifiers");
  }
  int parse(const char*& p, Directive& directive);
  int star_argument(size_t& n, bool& negative);
  int convert(const Directive& directive, const char* arg);
  int convert_integer(const Directive& directive, const char* arg);
  int convert_binary(const Directive& directive, uint64_t value);
  int convert_float(const Directive& directive, const char* arg);
  int append_padded(const Directive& directive, std::string_view text, bool zero_allowed);
  template <class... A>
  int append_printf(const std::string& c_format, A... values);

  interp* i_;
  const char* cmd_;
  int count_;
  char** args_;
  size_t limit_;
  // In positional mode each `%n$` sets this directly, and -1 marks a position out of range. In
  // sequential mode `run` advances it after each conversion, and `star_argument` advances it for
  // each `*`.
  int index_ = 0;  // the next argument
  bool positional_ = false, sequential_ = false;
  std::string out_;
};

// A message longer than 255 bytes is cut short. The finished text is passed through "%s", so a
// quoted argument is never read as a format.
int Formatter::fail(const char* format, ...) {
  char text[256];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  return korvaError(i_, cmd_, "%s", text);
}

// `out_.size()` never passes `limit_`, so `limit_ - out_.size()` cannot wrap; each piece is
// checked against that room before it is appended. `out` is written only when the whole format
// succeeds.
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
    // "%%" gives one percent sign, takes no argument and sets neither mode.
    if (*p == '%') {
      if (out_.size() >= limit_) return too_large();
      out_ += '%';
      ++p;
      continue;
    }
    Directive directive;
    if (parse(p, directive) != KORVA_OK) return KORVA_ERROR;
    // `parse` has already confirmed that `index_` lies in `[0, count_)`, including after any `*`
    // arguments it took.
    if (convert(directive, args_[index_]) != KORVA_OK) return KORVA_ERROR;
    // Positional directives do not advance; the next `%n$` picks its own argument.
    if (sequential_) ++index_;
  }
  out = std::move(out_);
  return KORVA_OK;
}

// A width or precision given as `*`: the next argument, which must be an
// integer. Taken only when an argument for the value itself follows.
int Formatter::star_argument(size_t& n, bool& negative) {
  // Two arguments must remain: this one and the value. With `count_`=2 and `index_`=1, 1 >= 1
  // fails before anything is consumed.
  if (index_ >= count_ - 1) return missing_argument();
  int64_t v = 0;
  if (!integer_word(args_[index_], v)) return fail("expected integer but got \"%s\"", args_[index_]);
  ++index_;
  negative = v < 0;
  // Negating through unsigned arithmetic turns INT64_MIN into 2^63 without signed overflow.
  uint64_t magnitude = negative ? ~static_cast<uint64_t>(v) + 1 : static_cast<uint64_t>(v);
  n = static_cast<size_t>(std::min<uint64_t>(magnitude, SIZE_MAX));
  return KORVA_OK;
}

// Reads one directive after its "%": position, flags, width, precision, size
// and conversion, in that order, taking * arguments as it goes.
int Formatter::parse(const char*& p, Directive& directive) {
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
  // Whichever kind of directive comes first fixes the mode for the rest of the format.
  if (position ? sequential_ : positional_) return fail("cannot mix \"%%\" and \"%%n$\" conversion specifiers");
  (position ? positional_ : sequential_) = true;
  if (index_ < 0 || index_ >= count_) return missing_argument();

  for (;; ++p) {
    if (*p == '-') directive.minus = true;
    else if (*p == '+') directive.plus = true;
    else if (*p == ' ') directive.space = true;
    else if (*p == '0') directive.zero = true;
    else if (*p == '#') directive.hash = true;
    else break;
  }
  if (is_digit(*p)) {
    directive.width = read_count(p);
  } else if (*p == '*') {
    ++p;
    bool negative = false;
    if (star_argument(directive.width, negative) != KORVA_OK) return KORVA_ERROR;
    // "%*s" with -5 gives width 5, aligned left.
    directive.minus |= negative;  // a negative width asks for the left side
  }
  if (*p == '.') {
    ++p;
    directive.has_precision = true;
    if (is_digit(*p)) {
      directive.precision = read_count(p);
    } else if (*p == '*') {
      ++p;
      bool negative = false;
      if (star_argument(directive.precision, negative) != KORVA_OK) return KORVA_ERROR;
      // A negative `*` precision becomes 0 but still counts as given.
      if (negative) directive.precision = 0;
    }
  }
  if (*p == 'h') {
    directive.size = Size::half;
    ++p;
  } else if (*p == 'l') {
    directive.size = Size::wide;
    // "ll" is read the same way as "l".
    p += p[1] == 'l' ? 2 : 1;
  }
  if (!*p) return fail("format string ended in middle of field specifier");
  directive.conversion = *p++;
  // Only the width is bounded here; each integer or float conversion checks its own precision,
  // while %s and %c need no check because their precision can only shorten the text.
  if (directive.width > limit_) return fail("Field width %zu would pass the limit of %zu bytes", directive.width, limit_);
  return KORVA_OK;
}

int Formatter::convert(const Directive& directive, const char* arg) {
  switch (directive.conversion) {
    case 's': {
      std::string_view text = arg;
      // The precision counts bytes, so "%.2s" of "abc" gives "ab".
      if (directive.has_precision && directive.precision < text.size()) text = text.substr(0, directive.precision);
      return append_padded(directive, text, true);
    }
    case 'c': {
      int64_t code = 0;
      if (!integer_word(arg, code)) return fail("expected integer but got \"%s\"", arg);
      // A zero byte cannot live in a value; the rest are Unicode characters.
      if (code < 1 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return fail("Invalid character code %s", arg);
      std::string text;
      append_utf8(text, static_cast<uint32_t>(code));
      return append_padded(directive, text, true);
    }
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'b':
      return convert_integer(directive, arg);
    case 'f': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
      return convert_float(directive, arg);
    default: {
      // A bad conversion reports its own letter; a conversion letter is always present here
      // because `parse` fails on an early end.
      char bad[2] = {directive.conversion, 0};
      return fail("bad field specifier \"%s\"", bad);
    }
  }
}

int Formatter::append_padded(const Directive& directive, std::string_view text, bool zero_allowed) {
  // With width 5 and text "ab", the pad is 3.
  size_t pad = directive.width > text.size() ? directive.width - text.size() : 0;
  if (text.size() + pad > limit_ - out_.size()) return too_large();
  if (directive.minus) {
    out_.append(text);
    out_.append(pad, ' ');
  } else {
    // Zeros pad only on the right-aligned side and only where the caller allows them, so "%05s" of
    // "ab" gives "000ab".
    out_.append(pad, directive.zero && zero_allowed ? '0' : ' ');
    out_.append(text);
  }
  return KORVA_OK;
}

// Runs printf on one value once the length of its text is known to fit.
template <class... A>
int Formatter::append_printf(const std::string& c_format, A... values) {
  // The measuring pass with a null buffer returns the length the text needs; nothing is written,
  // and the room check follows.
  int n = std::snprintf(nullptr, 0, c_format.c_str(), values...);
  if (n < 0) return fail("Can't format the value");
  if (static_cast<size_t>(n) > limit_ - out_.size()) return too_large();
  size_t at = out_.size();
  out_.resize(at + static_cast<size_t>(n) + 1);
  std::snprintf(out_.data() + at, static_cast<size_t>(n) + 1, c_format.c_str(), values...);
  out_.resize(at + static_cast<size_t>(n));
  return KORVA_OK;
}

// The printf text for a directive: its flags (those C defines for the
// conversion), "*.*" for width and precision, a size and the conversion.
std::string c_format_of(const Directive& directive, const char* size, char conversion, bool sign_flags, bool hash_flag) {
  std::string f = "%";
  if (directive.minus) f += '-';
  if (directive.plus && sign_flags) f += '+';
  if (directive.space && sign_flags) f += ' ';
  if (directive.zero) f += '0';
  if (directive.hash && hash_flag) f += '#';
  // The `*` stars make printf take the width, then the precision, as int arguments ahead of the
  // value, which is the order the callers pass them in.
  f += directive.has_precision ? "*.*" : "*";
  f += size;
  f += conversion;
  return f;
}

int Formatter::convert_integer(const Directive& directive, const char* arg) {
  int64_t value = 0;
  if (!integer_word(arg, value)) return fail("expected integer but got \"%s\"", arg);
  char c = directive.conversion == 'i' ? 'd' : directive.conversion;
  bool is_signed = c == 'd';
  if (directive.size == Size::half)
    value = is_signed ? static_cast<int16_t>(value) : static_cast<int64_t>(static_cast<uint16_t>(value));
  if (directive.has_precision && directive.precision > limit_)
    return fail("Precision %zu would pass the limit of %zu bytes", directive.precision, limit_);
  if (c == 'b') return convert_binary(directive, static_cast<uint64_t>(value));
  int width = static_cast<int>(directive.width), precision = static_cast<int>(directive.precision);
  // '+' and space apply only to %d, and '#' only to %o, %x and %X.
  std::string f = c_format_of(directive, "ll", c, is_signed, !is_signed && c != 'u');
  if (is_signed) {
    auto v = static_cast<long long>(value);
    return directive.has_precision ? append_printf(f, width, precision, v) : append_printf(f, width, v);
  }
  // Negative values print as their 64-bit two's complement, so %x of -1 gives ffffffffffffffff.
  auto v = static_cast<unsigned long long>(static_cast<uint64_t>(value));
  return directive.has_precision ? append_printf(f, width, precision, v) : append_printf(f, width, v);
}

// %b: binary digits, as printf would write them if it had the conversion
// (precision gives the least number of digits, # adds "0b").
int Formatter::convert_binary(const Directive& directive, uint64_t value) {
  std::string digits;
  // Digits are built from the low bit up, so 5 gives "101" and 0 gives an empty string.
  for (uint64_t v = value; v; v >>= 1) digits.insert(digits.begin(), static_cast<char>('0' + (v & 1)));
  // Without a precision, the minimum of one digit turns 0 into "0". With ".0" and value 0 the text
  // stays empty, as printf does for its own conversions.
  size_t least = directive.has_precision ? directive.precision : 1;
  if (digits.size() < least) digits.insert(0, least - digits.size(), '0');
  std::string prefix = directive.hash && value ? "0b" : "";
  // "%#08b" of 5 fills zeros between the prefix and the digits: "0b000101". A precision or the '-'
  // flag turns this off, as in printf.
  if (directive.zero && !directive.minus && !directive.has_precision && directive.width > digits.size() + prefix.size())
    digits.insert(0, directive.width - digits.size() - prefix.size(), '0');
  Directive plain = directive;
  // The zeros are already placed, so padding here uses spaces only.
  plain.zero = false;
  return append_padded(plain, prefix + digits, false);
}

int Formatter::convert_float(const Directive& directive, const char* arg) {
  double value = 0;
  if (!double_word(arg, value)) return fail("expected floating-point number but got \"%s\"", arg);
  // Printf never sees a non-finite value. NaN takes no sign, and the `false` argument keeps these
  // texts from being padded with zeros.
  if (!std::isfinite(value)) {
    // Tcl's spelling, not the C library's.
    const char* sign = value < 0 ? "-" : directive.plus ? "+" : directive.space ? " " : "";
    std::string text = std::isnan(value) ? "NaN" : std::string(sign) + "Inf";
    return append_padded(directive, text, false);
  }
  if (directive.has_precision && directive.precision > limit_)
    return fail("Precision %zu would pass the limit of %zu bytes", directive.precision, limit_);
  int width = static_cast<int>(directive.width), precision = static_cast<int>(directive.precision);
  // Floats keep every flag and take no size letter.
  std::string f = c_format_of(directive, "", directive.conversion, true, true);
  return directive.has_precision ? append_printf(f, width, precision, value) : append_printf(f, width, value);
}

}  // namespace

// Each call uses a fresh `Formatter`, so modes, the argument index and the limit never carry over
// between calls.
int korvaFormatText(interp* i, const char* cmd, const char* format, int count, char** args, std::string& out) {
  Formatter f(i, cmd, count, args);
  return f.run(format, out);
}
