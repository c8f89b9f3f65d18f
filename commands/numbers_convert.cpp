// Numbers written in other bases and forms: tohex, inttobin and inttooct
// beside inttohex; hextoint, fromhex, bintoint and octtoint back; baseconv
// between any two bases from 2 to 36; IPv4 addresses as integers; atof; and
// single bits. Integers are 64-bit two's complement, as everywhere.
//
// The number-literal pass turns 0x1f, 0b101, &hff ... written in a script
// into decimal before any command runs, so `hextoint 0x1f` receives 31. The
// readers take digits; a prefix is accepted for texts that reach them intact
// (in double quotes, read from a file, built at run time).
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "commands/families.h"
#include "commands/number_operands.h"
#include "expr/numbers.h"
#include "interp/korva.h"

namespace {

int set_int(interp* i, int64_t v) {
  korvaSetResult(i, korvaFormatInt(v));
  return KORVA_OK;
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// The digits of v in base 2^bits, lower case, at least `width` of them.
std::string power_of_two_digits(uint64_t v, int bits, int width) {
  std::string out;
  do {
    out.insert(out.begin(), "0123456789abcdef"[v & ((1u << bits) - 1)]);
    v >>= bits;
  } while (v != 0);
  if (static_cast<int>(out.size()) < width) out.insert(0, static_cast<size_t>(width) - out.size(), '0');
  return out;
}

// ---- integer to text: tohex (as inttohex), inttobin, inttooct ----

struct PowerBase {
  int bits;            // per digit
  int full_width;      // digits of a 64-bit value
  const char* prefix;  // the integer reading rule's prefix, so results read back
};
constexpr PowerBase kHex{4, 16, "0x"};
constexpr PowerBase kOctal{3, 22, "0o"};
constexpr PowerBase kBinary{1, 64, "0b"};

template <const PowerBase& Base>
int int_to_base_cmd(interp* i, int argc, char** argv, void*) {
  bool noprefix = false, full = false;
  for (int k = 2; k < argc; ++k) {
    if (std::strcmp(argv[k], "-noprefix") == 0) noprefix = true;
    else if (std::strcmp(argv[k], "-full") == 0) full = true;
    else return korvaWrongArgs(i, argc, argv);
  }
  uint64_t v = static_cast<uint64_t>(korvaIntOf(argv[1]));
  std::string out = noprefix ? "" : Base.prefix;
  out += power_of_two_digits(v, Base.bits, full ? Base.full_width : 1);
  korvaSetResult(i, out);
  return KORVA_OK;
}

// ---- text to integer: hextoint, fromhex, bintoint, octtoint ----

struct DigitForm {
  int base;
  size_t most_digits;     // a 64-bit value's worth
  const char* prefixes[2];
  const char* name;       // for the message
};
constexpr DigitForm kHexText{16, 16, {"0x", "&h"}, "hexadecimal"};
constexpr DigitForm kBinaryText{2, 64, {"0b", "&b"}, "binary"};
constexpr DigitForm kOctalText{8, 22, {"0o", nullptr}, "octal"};

bool has_prefix(std::string_view text, const char* prefix) {
  if (!prefix || text.size() < 2) return false;
  return text[0] == prefix[0] && (text[1] | 0x20) == prefix[1];
}

// An optional "-", an optional prefix of the form, then its digits only.
template <const DigitForm& Form>
int base_to_int_cmd(interp* i, int, char** argv, void*) {
  std::string_view text = argv[1];
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  for (const char* p : Form.prefixes)
    if (has_prefix(text, p)) text.remove_prefix(2);
  uint64_t v = 0;
  bool ok = !text.empty() && text.size() <= Form.most_digits;
  for (size_t k = 0; ok && k < text.size(); ++k) {
    int d = digit_value(text[k]);
    ok = d < Form.base;
    // 22 octal digits hold 66 bits: the first may be 0 or 1 only.
    if (ok && Form.base == 8 && text.size() == 22 && k == 0) ok = d <= 1;
    v = v * static_cast<uint64_t>(Form.base) + static_cast<uint64_t>(d);
  }
  if (!ok) return korvaError(i, argv[0], "Invalid %s number '%s'", Form.name, argv[1]);
  return set_int(i, static_cast<int64_t>(negative ? ~v + 1 : v));
}

// ---- baseconv ----

bool read_base(interp* i, const char* cmd, const char* text, int& base) {
  int64_t v = 0;
  if (read_integer(text, v) && v >= 2 && v <= 36) {
    base = static_cast<int>(v);
    return true;
  }
  korvaError(i, cmd, "base '%s' is not 2 to 36", text);
  return false;
}

int cmd_baseconv(interp* i, int, char** argv, void*) {
  int from = 0, to = 0;
  if (!read_base(i, argv[0], argv[2], from) || !read_base(i, argv[0], argv[3], to)) return KORVA_ERROR;
  std::string_view text = argv[1];
  bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  if (text.empty()) return korvaError(i, argv[0], "no digits in '%s'", argv[1]);
  uint64_t v = 0;
  for (char c : text) {
    int d = digit_value(c);
    if (d >= from) return korvaError(i, argv[0], "digit '%c' is not valid in base %d", c, from);
    if (v > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(from))
      return korvaError(i, argv[0], "'%s' does not fit in 64 bits", argv[1]);
    v = v * static_cast<uint64_t>(from) + static_cast<uint64_t>(d);
  }
  std::string out;
  do {
    out.insert(out.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[v % static_cast<uint64_t>(to)]);
    v /= static_cast<uint64_t>(to);
  } while (v != 0);
  if (negative && out != "0") out.insert(out.begin(), '-');
  korvaSetResult(i, out);
  return KORVA_OK;
}

// ---- IPv4 addresses ----

int cmd_ip_to_long(interp* i, int, char** argv, void*) {
  std::string_view text = argv[1];
  uint64_t v = 0;
  int parts = 0;
  bool ok = true;
  while (ok && parts < 4) {
    size_t digits = 0;
    unsigned part = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' && digits < 3)
      part = part * 10 + static_cast<unsigned>(text[digits++] - '0');
    ok = digits > 0 && part <= 255;
    v = v * 256 + part;
    text.remove_prefix(digits);
    if (++parts < 4) ok = ok && !text.empty() && text[0] == '.';
    if (ok && parts < 4) text.remove_prefix(1);
  }
  if (!ok || !text.empty()) return korvaError(i, argv[0], "Invalid IPv4 address '%s'", argv[1]);
  return set_int(i, static_cast<int64_t>(v));
}

int cmd_long_to_ip(interp* i, int, char** argv, void*) {
  int64_t v = 0;
  if (!read_integer(argv[1], v) || v < 0 || v > 0xffffffffLL)
    return korvaError(i, argv[0], "'%s' is not an IPv4 address number (0 to 4294967295)", argv[1]);
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (!out.empty()) out += '.';
    out += std::to_string((v >> shift) & 0xff);
  }
  korvaSetResult(i, out);
  return KORVA_OK;
}

// ---- atof and bit ----

// As the C library's atof: blanks, then the longest decimal number at the
// start of the text (sign, digits, point, exponent); 0 when there is none.
int cmd_atof(interp* i, int, char** argv, void*) {
  std::string_view text = argv[1];
  while (!text.empty() && (text[0] == ' ' || text[0] == '\t' || text[0] == '\r' || text[0] == '\n'))
    text.remove_prefix(1);
  auto digits_at = [&](size_t k) {
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k;
    return k;
  };
  size_t start = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  size_t end = digits_at(start);
  size_t digits = end - start;
  if (end < text.size() && text[end] == '.') {
    size_t after = digits_at(end + 1);
    digits += after - end - 1;
    end = after;
  }
  if (digits > 0 && end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    size_t k = end + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    if (digits_at(k) > k) end = digits_at(k);
  }
  double best = 0.0;
  if (digits > 0 && !read_decimal_number(text.substr(0, end), best))
    return korvaError(i, argv[0], "'%s' is out of the range of a float", argv[1]);
  korvaSetResult(i, korvaFormatFloat(best));
  return KORVA_OK;
}

int cmd_bit(interp* i, int argc, char** argv, void*) {
  int64_t value = 0, index = 0;
  if (!korvaReadInt(argv[1], value)) return korvaError(i, argv[0], "Unknown type %s", argv[1]);
  if (!read_integer(argv[2], index) || index < 0 || index > 63)
    return korvaError(i, argv[0], "bit number '%s' is not 0 to 63", argv[2]);
  uint64_t mask = uint64_t{1} << index;
  uint64_t v = static_cast<uint64_t>(value);
  if (argc < 4) return set_int(i, (v & mask) ? 1 : 0);
  if (std::strcmp(argv[3], "0") != 0 && std::strcmp(argv[3], "1") != 0)
    return korvaError(i, argv[0], "bit value '%s' is not 0 or 1", argv[3]);
  v = argv[3][0] == '1' ? (v | mask) : (v & ~mask);
  return set_int(i, static_cast<int64_t>(v));
}

const CommandDef kNumberConvertCommands[] = {
    {"atof", cmd_atof, 2, 2,
     "atof text -- the decimal number at the start of the text as a float (0.000000000000000 when none)"},
    {"baseconv", cmd_baseconv, 4, 4,
     "baseconv number from to -- the number's digits in base from (2-36, any case) rewritten in base to "
     "(lower case; an optional - sign kept; up to 64 bits)"},
    {"bintoint", base_to_int_cmd<kBinaryText>, 2, 2,
     "bintoint digits -- the integer of up to 64 binary digits (64-bit two's complement; 0b or &b taken in quoted or computed text)"},
    {"bit", cmd_bit, 3, 4, "bit value n ?0|1? -- bit n (0-63) of the value; with 0 or 1, the value with that bit set so"},
    {"convbase", cmd_baseconv, 4, 4, "convbase number from to -- the same as baseconv"},
    {"fromhex", base_to_int_cmd<kHexText>, 2, 2,
     "fromhex digits -- the integer of up to 16 hexadecimal digits, as hextoint (the reverse of tohex)"},
    {"hextoint", base_to_int_cmd<kHexText>, 2, 2,
     "hextoint digits -- the integer of up to 16 hexadecimal digits (64-bit two's complement; 0x or &h taken in quoted or computed text)"},
    {"inttobin", int_to_base_cmd<kBinary>, 2, 4,
     "inttobin value ?-noprefix? ?-full? -- the value in binary (0b...; -full: 64 digits)"},
    {"inttooct", int_to_base_cmd<kOctal>, 2, 4,
     "inttooct value ?-noprefix? ?-full? -- the value in octal (0o...; -full: 22 digits)"},
    {"ip_to_long", cmd_ip_to_long, 2, 2, "ip_to_long a.b.c.d -- the IPv4 address as an integer (a is the high byte)"},
    {"long_to_ip", cmd_long_to_ip, 2, 2, "long_to_ip n -- the integer 0 to 4294967295 as a dotted IPv4 address"},
    {"octtoint", base_to_int_cmd<kOctalText>, 2, 2,
     "octtoint digits -- the integer of up to 22 octal digits (64-bit two's complement; 0o taken in quoted or computed text)"},
    {"tohex", int_to_base_cmd<kHex>, 2, 4,
     "tohex value ?-noprefix? ?-full? -- the value in hexadecimal, as inttohex (0x...; -full: 16 digits)"},
};

}  // namespace

void register_number_convert_commands(interp* i) {
  korvaRegisterCommands(i, kNumberConvertCommands, "Numbers");
}
