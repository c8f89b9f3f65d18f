// binary: Tcl's binary format and binary scan over the field types
// a A b B h H c s S t i I n w W m f r R d q Q x X @ (counts and *; the u flag
// for unsigned scans), and binary encode/decode for hex and base64.
//
// A value cannot carry a zero byte, so `binary format` refuses a result that
// would hold one (padding with `a`, `x` and `@` and most integers do); the
// scanning side reads any value.
#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "commands/families.h"
#include "commands/number_words.h"
#include "commands/strings_internal.h"
#include "commands/subcommands.h"
#include "expr/numbers.h"
#include "support/ascii_compare.h"
#include "support/base64.h"
#include "support/list_text.h"

namespace {

// One field of a format string: type, the u flag, and its count.
struct Field {
  char type = 0;
  bool is_unsigned = false;
  // Only `number` gives `count` a meaning; `none` and `star` leave it at zero, and count_or below
  // chooses between the three.
  enum class Count { none, number, star } count_kind = Count::none;
  size_t count = 0;
  // The count, or `fallback` when none is written (`all` stands for *).
  size_t count_or(size_t fallback, size_t all) const {
    // Worked cases: "a5" gives 5 whatever the arguments are; "a*" gives `all`, which callers pass
    // as the argument's length or the bytes left; a bare "a" gives `fallback`, 1 at most call
    // sites.
    return count_kind == Count::star ? all : count_kind == Count::number ? count : fallback;
  }
};

// Reads the next field; false at the end of the format.
bool next_field(const char*& p, Field& f) {
  while (*p == ' ') ++p;
  // Spaces between fields are skipped first, so trailing spaces end the format just as its
  // terminating zero does.
  if (!*p) return false;
  // Reset, so that neither a u flag nor a count from the previous field carries over into this
  // one.
  f = Field{};
  f.type = *p++;
  // The u flag is read only right after the type and before the count: "cu3" is an unsigned c with
  // count 3, while in "c3u" the u would be read as the next field's type.
  if (*p == 'u') {
    f.is_unsigned = true;
    ++p;
  }
  if (*p == '*') {
    f.count_kind = Field::Count::star;
    ++p;
  } else if (*p >= '0' && *p <= '9') {
    f.count_kind = Field::Count::number;
    // The count saturates at SIZE_MAX instead of wrapping; once there it stays there, because
    // SIZE_MAX is above the threshold, and the limit checks then refuse it as too large.
    for (; *p >= '0' && *p <= '9'; ++p)
      f.count = f.count > (SIZE_MAX - 9) / 10 ? SIZE_MAX : f.count * 10 + static_cast<size_t>(*p - '0');
  }
  return true;
}

// The numeric types: bytes per item, byte order, and whether it is a float.
struct NumberType {
  // Callers test `size` to tell a numeric type from the other letters.
  size_t size = 0;  // 0: not a numeric type
  bool big_endian = false;
  bool floating = false;
};

NumberType number_type(char type) {
  // t, n, m, f and d take the machine's own byte order; the other letters fix little or big
  // endian.
  constexpr bool kNativeBig = std::endian::native == std::endian::big;
  switch (type) {
    case 'c': return {1, false, false};
    case 's': return {2, false, false};
    case 'S': return {2, true, false};
    case 't': return {2, kNativeBig, false};
    case 'i': return {4, false, false};
    case 'I': return {4, true, false};
    case 'n': return {4, kNativeBig, false};
    case 'w': return {8, false, false};
    case 'W': return {8, true, false};
    case 'm': return {8, kNativeBig, false};
    case 'f': return {4, kNativeBig, true};
    case 'r': return {4, false, true};
    case 'R': return {4, true, true};
    case 'd': return {8, kNativeBig, true};
    case 'q': return {8, false, true};
    case 'Q': return {8, true, true};
    default: return {};
  }
}

// Byte k carries bits 8k to 8k+7, and big endian writes it from the end. For 0x0102 with size 2
// this gives 02 01 little and 01 02 big; bits above the size are dropped.
std::string bytes_of(uint64_t bits, const NumberType& t) {
  std::string out(t.size, '\0');
  for (size_t k = 0; k < t.size; ++k) {
    size_t at = t.big_endian ? t.size - 1 - k : k;
    out[at] = static_cast<char>((bits >> (8 * k)) & 0xFF);
  }
  return out;
}

// The inverse of bytes_of; `bytes` must hold at least t.size bytes.
uint64_t bits_of(std::string_view bytes, const NumberType& t) {
  uint64_t bits = 0;
  for (size_t k = 0; k < t.size; ++k) {
    size_t at = t.big_endian ? t.size - 1 - k : k;
    bits |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at])) << (8 * k);
  }
  return bits;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // OR-ing 0x20 turns 'A'..'F' into 'a'..'f'; a non-hex character yields -1.
  char l = static_cast<char>(c | 0x20);
  return l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
}

// ---- binary format ----

class Packer {
 public:
  Packer(interp* i, const char* cmd, int count, char** args)
      : i_(i), cmd_(cmd), count_(count), args_(args), limit_(text_limit(i)) {}
  int run(const char* format, std::string& out);

 private:
  int fail(const std::string& text) { return korvaError(i_, cmd_, "%s", text.c_str()); }
  int too_large() { return fail("Result would pass the limit of " + std::to_string(limit_) + " bytes"); }
  int put(std::string_view bytes);
  int field(const Field& f);
  int pack_numbers(const Field& f, const NumberType& t, const char* arg);
  int pack_digits(const Field& f, const std::string& arg);

  interp* i_;
  const char* cmd_;
  int count_;
  char** args_;
  size_t limit_;
  // next_ indexes the next unused argument. cursor_ is the write position; after X or @ it can sit
  // below out_.size(), so later fields overwrite bytes already written.
  int next_ = 0;
  size_t cursor_ = 0;
  std::string out_;
};

// Writes at the cursor (over what is there, growing the result as needed).
int Packer::put(std::string_view bytes) {
  // Tested without adding, so the test cannot overflow: with limit 10, cursor 8 and 3 bytes, 8 >
  // 10 - 3 and the write is refused.
  if (bytes.size() > limit_ || cursor_ > limit_ - bytes.size()) return too_large();
  // Growth fills with zeros. A write that lands inside the result after X or @ only overwrites and
  // leaves the size as it was.
  if (out_.size() < cursor_ + bytes.size()) out_.resize(cursor_ + bytes.size(), '\0');
  std::memcpy(out_.data() + cursor_, bytes.data(), bytes.size());
  cursor_ += bytes.size();
  return KORVA_OK;
}

int Packer::pack_numbers(const Field& f, const NumberType& t, const char* arg) {
  std::vector<std::string> items;
  // With no count the argument is one number; with a count or * it is a list. "i2" with "1 2 3"
  // packs 1 and 2 and ignores 3, while "i3" with "1 2" fails.
  if (f.count_kind == Field::Count::none) items.emplace_back(arg);
  else korva::list_split_elements(arg, items);
  size_t n = f.count_or(1, items.size());
  if (items.size() < n) return fail("number of elements in list does not match count");
  // The division bounds n times the item size without computing the product, so it cannot
  // overflow.
  if (n > limit_ / t.size) return too_large();
  std::string bytes;
  for (size_t k = 0; k < n; ++k) {
    uint64_t bits = 0;
    if (t.floating) {
      double v = 0;
      if (!double_word(items[k], v)) return fail("expected floating-point number but got \"" + items[k] + "\"");
      if (t.size == 4) {
        // Too large for a float: the largest one, as the single type can hold.
        float fv = v > FLT_MAX ? FLT_MAX : v < -FLT_MAX ? -FLT_MAX : static_cast<float>(v);
        bits = std::bit_cast<uint32_t>(fv);
      } else {
        bits = std::bit_cast<uint64_t>(v);
      }
    } else {
      int64_t v = 0;
      if (!integer_word(items[k], v)) return fail("expected integer but got \"" + items[k] + "\"");
      // Negative values go in as two's complement, and bytes_of keeps only the low bytes: 300
      // packed as 'c' becomes 0x2C, that is 44.
      bits = static_cast<uint64_t>(v);
    }
    bytes += bytes_of(bits, t);
  }
  // The whole field goes out in one put, so it is either written complete or not at all.
  return put(bytes);
}

// b B h H: digit strings packed into bytes, the last byte filled with zeros.
int Packer::pack_digits(const Field& f, const std::string& arg) {
  bool bits = f.type == 'b' || f.type == 'B';
  bool high_first = f.type == 'B' || f.type == 'H';
  size_t per_byte = bits ? 8 : 2;
  // If the count is larger than the digits given, the missing digits stay zero; if it is smaller,
  // the extra digits are neither read nor checked.
  size_t n = f.count_or(1, arg.size());
  if (n > limit_) return too_large();
  // Rounded up. For "B3" with "101" this is one byte: slots 0 to 2 shift by 7, 6 and 5, giving
  // 0b10100000, which is 0xA0.
  std::string bytes((n + per_byte - 1) / per_byte, '\0');
  for (size_t k = 0; k < n && k < arg.size(); ++k) {
    int v = bits ? (arg[k] == '0' || arg[k] == '1' ? arg[k] - '0' : -1) : hex_digit(arg[k]);
    if (v < 0)
      return fail(std::string("expected ") + (bits ? "binary" : "hexadecimal") + " string but got \"" + arg +
                  "\" instead");
    size_t slot = k % per_byte, width = bits ? 1 : 4;
    size_t shift = high_first ? (per_byte - 1 - slot) * width : slot * width;
    bytes[k / per_byte] = static_cast<char>(static_cast<unsigned char>(bytes[k / per_byte]) | (v << shift));
  }
  return put(bytes);
}

int Packer::field(const Field& f) {
  // Only fields that carry data consume an argument, and in format order; x, X and @ take none.
  auto take = [&](const char*& arg) -> int {
    if (next_ >= count_) return fail("not enough arguments for all format specifiers");
    arg = args_[next_++];
    return KORVA_OK;
  };
  const char* arg = nullptr;
  switch (f.type) {
    case 'a':
    case 'A': {
      if (take(arg) != KORVA_OK) return KORVA_ERROR;
      std::string_view text = arg;
      size_t n = f.count_or(1, text.size());
      if (n > limit_) return too_large();
      // Longer text is cut at n. "a5" with "ab" becomes ab plus three zero bytes, which run
      // refuses unless later fields write over them; A pads with spaces.
      std::string piece(text.substr(0, n));
      piece.resize(n, f.type == 'a' ? '\0' : ' ');
      return put(piece);
    }
    case 'b': case 'B': case 'h': case 'H':
      if (take(arg) != KORVA_OK) return KORVA_ERROR;
      return pack_digits(f, arg);
    case 'x': {
      if (f.count_kind == Field::Count::star) return fail("cannot use \"*\" in format string with \"x\"");
      size_t n = f.count_or(1, 0);
      if (n > limit_) return too_large();
      return put(std::string(n, '\0'));
    }
    case 'X':
      // Moves back, stopping at 0. For "X*", count_or yields cursor_ itself, so the cursor goes to
      // the start.
      cursor_ -= std::min(cursor_, f.count_or(1, cursor_));
      return KORVA_OK;
    case '@':
      if (f.count_kind == Field::Count::none) return fail("missing count for \"@\" field specifier");
      // "@n" is an absolute position and "@*" goes to the current end. Moving forward fills with
      // zeros; moving back does not shorten the result.
      cursor_ = f.count_kind == Field::Count::star ? out_.size() : f.count;
      if (cursor_ > limit_) return too_large();
      if (out_.size() < cursor_) out_.resize(cursor_, '\0');
      return KORVA_OK;
    default: {
      NumberType t = number_type(f.type);
      // An unknown letter is reported before any argument is consumed.
      if (!t.size) return fail(std::string("bad field specifier \"") + f.type + "\"");
      if (take(arg) != KORVA_OK) return KORVA_ERROR;
      return pack_numbers(f, t, arg);
    }
  }
}

int Packer::run(const char* format, std::string& out) {
  Field f;
  for (const char* p = format; next_field(p, f);)
    if (field(f) != KORVA_OK) return KORVA_ERROR;
  // Every argument has to be used by some field.
  if (next_ < count_) return fail("too many arguments for all format specifiers");
  // The check runs only after every field, because zeros left by a, x or @ may have been
  // overwritten later; only the zeros that remain at the end refuse the result.
  if (out_.find('\0') != std::string::npos)
    return fail("The result holds a zero byte, which a value cannot carry");
  out = std::move(out_);
  return KORVA_OK;
}

int binary_format(interp* i, int argc, char** argv, void*) {
  std::string label = std::string(argv[0]) + " " + argv[1];
  // The arguments to pack start after "binary format formatString", so there are argc - 3 of them.
  Packer packer(i, label.c_str(), argc - 3, argv + 3);
  std::string out;
  if (packer.run(argv[2], out) != KORVA_OK) return KORVA_ERROR;
  korvaSetResult(i, out);
  return KORVA_OK;
}

// ---- binary scan ----

enum class Unpacked { value, short_data, too_large };

// The value of one field read at `at`: `short_data` when the data ends first
// (the scan then stops, as Tcl's does), `too_large` when the value would pass
// `limit` bytes.
Unpacked unpack(const Field& f, std::string_view data, size_t& at, std::string& value, size_t limit) {
  // Callers keep `at` no greater than data.size(), so `rest` cannot wrap around.
  size_t rest = data.size() - at;
  switch (f.type) {
    case 'a':
    case 'A': {
      size_t n = f.count_or(1, rest);
      if (n > rest) return Unpacked::short_data;
      std::string_view piece = data.substr(at, n);
      if (f.type == 'A')
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\0')) piece.remove_suffix(1);
      value = piece;
      at += n;
      return Unpacked::value;
    }
    case 'b': case 'B': case 'h': case 'H': {
      bool bits = f.type == 'b' || f.type == 'B';
      bool high_first = f.type == 'B' || f.type == 'H';
      size_t per_byte = bits ? 8 : 2, width = bits ? 1 : 4;
      // "*" reads every bit or nibble of the remaining bytes.
      size_t n = f.count_or(1, rest * per_byte);
      if ((n + per_byte - 1) / per_byte > rest) return Unpacked::short_data;
      if (n > limit) return Unpacked::too_large;
      value.clear();
      for (size_t k = 0; k < n; ++k) {
        auto byte = static_cast<unsigned char>(data[at + k / per_byte]);
        size_t slot = k % per_byte;
        size_t shift = high_first ? (per_byte - 1 - slot) * width : slot * width;
        // Masking with 1 or 15 isolates one digit, which indexes the digit table.
        value += "0123456789abcdef"[(byte >> shift) & (bits ? 1 : 15)];
      }
      at += (n + per_byte - 1) / per_byte;
      return Unpacked::value;
    }
    default:
      break;
  }
  NumberType t = number_type(f.type);
  // "*" reads as many whole items as fit; bytes left after them stay unread.
  size_t n = f.count_or(1, rest / t.size);
  if (n > rest / t.size) return Unpacked::short_data;
  value.clear();
  for (size_t k = 0; k < n; ++k) {
    uint64_t bits = bits_of(data.substr(at + k * t.size, t.size), t);
    std::string item;
    if (t.floating) {
      item = korvaFormatFloat(t.size == 4 ? static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(bits)))
                                         : std::bit_cast<double>(bits));
    } else if (f.is_unsigned) {
      item = korvaFormatUnsigned(bits);
    } else {
      // Worked case: 'c' reading 0xFF shifts left by 56 and then arithmetically right by 56,
      // giving -1; with the u flag the same byte gives 255.
      unsigned shift = static_cast<unsigned>(64 - 8 * t.size);  // sign-extend from the item's width
      item = korvaFormatInt(static_cast<int64_t>(bits << shift) >> shift);
    }
    korva::list_append_element(value, item);
    // The limit is checked after each item, so an oversized list stops early.
    if (value.size() > limit) return Unpacked::too_large;
  }
  // `at` moves only once the whole field has been read.
  at += n * t.size;
  return Unpacked::value;
}

int binary_scan(interp* i, int argc, char** argv, void*) {
  std::string label = std::string(argv[0]) + " " + argv[1];
  std::string_view data = argv[2];
  // The variables follow "binary scan data formatString", so vars = argc - 4.
  int vars = argc - 4, next = 0, stored = 0;
  size_t at = 0;
  Field f;
  for (const char* p = argv[3]; next_field(p, f);) {
    switch (f.type) {
      case 'x':
        // x skips forward and stops at the end of the data; "x*" goes straight to the end.
        at = std::min(data.size(), at + std::min(f.count_or(1, data.size()), data.size()));
        continue;
      case 'X':
        at -= std::min(at, f.count_or(1, at));
        continue;
      case '@':
        if (f.count_kind == Field::Count::none)
          return korvaError(i, label.c_str(), "missing count for \"@\" field specifier");
        // "@n" is clamped to the data's length and "@*" means the end; neither consumes a
        // variable.
        at = std::min(data.size(), f.count_or(0, data.size()));
        continue;
      default:
        break;
    }
    // strchr also matches the terminating zero of its set, so a zero type is tested apart.
    bool known = std::strchr("aAbBhH", f.type) || number_type(f.type).size;
    if (!f.type || !known) return korvaError(i, label.c_str(), "bad field specifier \"%c\"", f.type);
    // Variables are counted before any reading, so a missing variable is reported even when the
    // data would run short.
    if (next >= vars) return korvaError(i, label.c_str(), "not enough arguments for all format specifiers");
    std::string value;
    Unpacked got = unpack(f, data, at, value, text_limit(i));
    // Short data ends the scan without an error; the result is the number of variables set so far,
    // and later fields are never examined.
    if (got == Unpacked::short_data) break;
    if (got == Unpacked::too_large) return text_too_large(i, label);
    // If setting a variable fails, the variables set before it keep their new values.
    if (korvaAccessVar(i, argv[4 + next++], value.c_str(), 1) != KORVA_OK) return KORVA_ERROR;
    ++stored;
  }
  korvaSetResult(i, std::to_string(stored));
  return KORVA_OK;
}

// ---- binary encode / decode ----

int binary_encode(interp* i, int, char** argv, void*) {
  std::string label = std::string(argv[0]) + " " + argv[1];
  std::string_view data = argv[3];
  if (korva::text_equal(argv[2], "base64")) {
    // Base64 writes 4 characters for each 3 bytes, rounded up: 5 bytes give (7 / 3) * 4, which is
    // 8.
    if ((data.size() + 2) / 3 * 4 > text_limit(i)) return text_too_large(i, label);
    korvaSetResult(i, korva::base64_encode(data));
    return KORVA_OK;
  }
  if (!korva::text_equal(argv[2], "hex"))
    return korvaError(i, label.c_str(), "bad encoding \"%s\": must be base64 or hex", argv[2]);
  // Hex doubles the size; dividing the limit avoids overflowing the product.
  if (data.size() > text_limit(i) / 2) return text_too_large(i, label);
  std::string out;
  for (char c : data) {
    // The high nibble comes first, in lower case: byte 0x4A becomes "4a".
    out += "0123456789abcdef"[static_cast<unsigned char>(c) >> 4];
    out += "0123456789abcdef"[static_cast<unsigned char>(c) & 15];
  }
  korvaSetResult(i, out);
  return KORVA_OK;
}

int binary_decode(interp* i, int, char** argv, void*) {
  std::string label = std::string(argv[0]) + " " + argv[1];
  std::string_view text = argv[3];
  std::string out;
  if (korva::text_equal(argv[2], "base64")) {
    if (!korva::base64_decode(text, out)) return korvaError(i, label.c_str(), "invalid base64 text");
  } else if (korva::text_equal(argv[2], "hex")) {
    int high = -1;
    for (char c : text) {
      // Whitespace is skipped even between the two digits of one byte, so "4 a" decodes to 0x4A.
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
      int v = hex_digit(c);
      if (v < 0) return korvaError(i, label.c_str(), "invalid hexadecimal digit \"%c\"", c);
      if (high < 0) {
        high = v;
      } else {
        out += static_cast<char>(high << 4 | v);
        high = -1;
      }
    }
    // A digit left without its partner is an error rather than half a byte.
    if (high >= 0) return korvaError(i, label.c_str(), "an odd number of hexadecimal digits");
  } else {
    return korvaError(i, label.c_str(), "bad encoding \"%s\": must be base64 or hex", argv[2]);
  }
  // Both decoders can produce zero bytes, and a value cannot carry one.
  if (out.find('\0') != std::string::npos)
    return korvaError(i, label.c_str(), "The decoded text holds a zero byte, which a value cannot carry");
  korvaSetResult(i, out);
  return KORVA_OK;
}

const SubcommandDef kBinarySubcommands[] = {
    {"decode", binary_decode, 4, 4, "decode hex|base64 text -- the bytes the encoded text stands for"},
    {"encode", binary_encode, 4, 4, "encode hex|base64 data -- the data written in hex digits or base64"},
    {"format", binary_format, 3, -1,
     "format formatString ?arg ...? -- the bytes the fields describe (a A b B h H c s S t i I n w W m f r R d q "
     "Q x X @, counts and *)"},
    {"scan", binary_scan, 4, -1,
     "scan data formatString ?var ...? -- the fields read from the data into the variables; the number set"},
};

constexpr SubcommandTable kBinaryTable = korvaSubcommandTable(
    kBinarySubcommands, SubcommandCase::exact, SubcommandWords::whole_command, [](interp* i, int, char** argv) {
      return korvaError(i, argv[0], "unknown or ambiguous subcommand \"%s\": must be decode, encode, format, or scan",
                        argv[1]);
    });

int cmd_binary(interp* i, int argc, char** argv, void*) { return korvaDispatchSubcommand(i, kBinaryTable, argc, argv); }

const CommandDef kBinaryCommands[] = {
    {"binary", cmd_binary, 2, -1,
     "binary format|scan|encode|decode ... -- Tcl's binary: format formatString ?arg ...?, scan data "
     "formatString ?var ...? (fields a A b B h H c s S t i I n w W m f r R d q Q x X @, counts, *, u), "
     "encode|decode hex|base64 text"},
};

}  // namespace

// The command is registered under the "Formatting" family.
void register_binary_commands(interp* i) { korvaRegisterCommands(i, kBinaryCommands, "Formatting"); }
