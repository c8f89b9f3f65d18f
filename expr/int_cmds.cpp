// The integer commands around the operators: combined assignment (+= ...),
// the unary ! and ~, increments (++ -- incr decr +++), min and max, the
// conversions (int, char, ushort, float ...), rnd, srand and inttohex.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "expr/commands.h"
#include "expr/numbers.h"
#include "expr/random.h"
#include "interp/korva.h"

namespace {

// Integer arithmetic goes through uint64_t so that overflow wraps modulo 2^64 instead of being
// undefined.
uint64_t u(int64_t v) { return static_cast<uint64_t>(v); }

// Exact match on any word from index from to the end, so an option may appear in any position
// after that.
bool has_word(int argc, char** argv, int from, const char* word) {
  for (int k = from; k < argc; ++k)
    if (std::strcmp(argv[k], word) == 0) return true;
  return false;
}

// With is_unsigned, the same bits print as unsigned: -1 prints as 18446744073709551615.
int set_value(interp* i, int64_t v, bool is_unsigned) {
  korvaSetResult(i, is_unsigned ? korvaFormatUnsigned(u(v)) : korvaFormatInt(v));
  return KORVA_OK;
}

// Reads an operand by the integer rule, reporting an unknown "&" form.
bool read_checked(interp* i, const char* cmd, const char* text, const char* shown, int64_t& v) {
  // The message names shown, which the caller may choose to differ from text.
  if (korvaReadInt(text, v)) return true;
  korvaError(i, cmd, "Unknown type %s", shown);
  return false;
}

// ---- variables that may name a struct field ----

// A variable name as the increments and combined assignments meet it: a plain
// variable, or a struct field "root.member" (a field variable of this frame,
// or a member reached through the root, as after `upvar p`). A field's value
// is its text, and a new value goes in through the struct assignment `=>` so
// that it is cut to the field's width like any other write.
struct Operand {
  // exists: the name resolved to a variable or to a readable field. field: writes must go through
  // "=>".
  bool exists = false;
  bool field = false;
  std::string text;
};

// Tried in this order: a plain variable, then a field variable, then "root.member" reached through
// a struct variable. If none matches, the result has exists false, and callers then treat the name
// itself as the value.
Operand operand_of(interp* i, const char* name) {
  Operand op;
  Var* v = korvaGetVar(i, name, -1);
  if (v && v->type != VT_FIELD) {
    op.exists = true;
    op.text = v->value;
    return op;
  }
  if (v) {
    // The field counts as existing only when its text could be read.
    op.exists = op.field = korvaFieldText(i, v, op.text);
    return op;
  }
  // The search starts after the first character, so a leading '.' never splits, and name[0] guards
  // the empty name. The first later dot splits: "a.b.c" gives root "a" and member "b.c".
  const char* dot = name[0] ? std::strchr(name + 1, '.') : nullptr;
  if (!dot) return op;
  std::string root_name(name, static_cast<size_t>(dot - name));
  Var* root = korvaGetVar(i, root_name.c_str(), -1);
  if (!root || root->type != VT_STRUCT || !root->members()) return op;
  Var* member = korvaStructMember(root, dot + 1, true);
  if (member) op.exists = op.field = korvaFieldText(i, member, op.text);
  return op;
}

// Stores `value` into what operand_of found; the command's own result is set
// by the caller afterwards.
int store_operand(interp* i, const char* name, const Operand& op, const std::string& value) {
  // A plain variable is set directly, with flag 1. A field is written by calling the "=>" handler
  // with the words "=>", name and value (argc 3, null-terminated), so its width rules apply.
  if (!op.field) return korvaAccessVar(i, name, value.c_str(), 1);
  Command* assign = korvaGetCommand(i, "=>");
  if (!assign) return korvaError(i, "=>", "No struct assignment to store '%s'", name);
  char* words[] = {const_cast<char*>("=>"), const_cast<char*>(name), const_cast<char*>(value.c_str()), nullptr};
  return assign->handler(i, 3, words, assign->privdata);
}

// ---- combined assignment ----

enum class Assign { add, sub, mul, div, band, bor, bxor };

template <Assign op>
int korvaCommandCombiMath(interp* i, int argc, char** argv, void*) {
  // "-unsigned" is looked for from argv[3] on; other extra words are ignored.
  bool is_unsigned = has_word(argc, argv, 3, "-unsigned");
  Operand target = operand_of(i, argv[1]);
  // An empty variable counts as "0". If no variable has that name, the name itself is the left
  // operand and nothing is stored: "+= 5 3" just returns 8.
  std::string left = target.exists ? (target.text.empty() ? std::string("0") : target.text) : std::string(argv[1]);
  const char* right = argv[2];
  std::string out;
  // The float path is taken when either side passes korvaIsFloat: digits with exactly one dot.
  // "1e3" fails that test and goes the integer way, reading as 1.
  if (korvaIsFloat(left.c_str()) || korvaIsFloat(right)) {
    double a = korvaDoubleOf(left.c_str()), b = korvaDoubleOf(right), r = 0;
    switch (op) {
      case Assign::add: r = a + b; break;
      case Assign::sub: r = a - b; break;
      case Assign::mul: r = a * b; break;
      case Assign::div:
        if (b == 0.0) return korvaError(i, argv[0], "Division by zero");
        r = a / b;
        break;
      // The bitwise operators have no float form.
      default: return korvaError(i, argv[0], "Unhandled float operator");
    }
    out = korvaFormatFloat(r);
  } else {
    // Both sides are read as plain decimals with no prefixes: "0x10" reads as 0 here.
    uint64_t a = u(korvaDecimalOf(left.c_str())), b = u(korvaDecimalOf(right)), r = 0;
    switch (op) {
      case Assign::add: r = a + b; break;
      case Assign::sub: r = a - b; break;
      case Assign::mul: r = a * b; break;
      case Assign::div: {
        if (b == 0) return korvaError(i, argv[0], "Division by zero");
        // Unsigned division sees the wrapped bits: -1 /= 2 -unsigned gives 9223372036854775807.
        // For the signed case, INT64_MIN /= -1 stays INT64_MIN.
        if (is_unsigned) r = a / b;
        else if (static_cast<int64_t>(b) == -1) r = ~a + 1;  // the overflowing quotient wraps
        else r = u(static_cast<int64_t>(a) / static_cast<int64_t>(b));
        break;
      }
      case Assign::band: r = a & b; break;
      case Assign::bor: r = a | b; break;
      case Assign::bxor: r = a ^ b; break;
    }
    out = is_unsigned ? korvaFormatUnsigned(r) : korvaFormatInt(static_cast<int64_t>(r));
  }
  // Only an existing target is stored. If the store fails, the error stands and no result is set.
  if (target.exists && store_operand(i, argv[1], target, out) != KORVA_OK) return KORVA_ERROR;
  korvaSetResult(i, out);
  return KORVA_OK;
}

// ---- unary ----

// Blanks, an optional sign, digits with at most one "."; or "0x" and hex digits.
bool looks_numeric(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  // Hex is "0x" plus at least one hex digit, with no sign allowed. For decimals, a second '.'
  // fails because ++dots is then 2, so "1.2.3" is rejected. Trailing blanks are also rejected.
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s += 2;
    if (!*s) return false;
    for (; *s; ++s)
      if (!std::isxdigit(static_cast<unsigned char>(*s))) return false;
    return true;
  }
  if (*s == '+' || *s == '-') ++s;
  int digits = 0, dots = 0;
  for (; *s; ++s) {
    if (*s >= '0' && *s <= '9') ++digits;
    else if (*s == '.' && ++dots == 1) continue;
    else return false;
  }
  return digits > 0;
}

template <bool complement>
int unary_cmd(interp* i, int argc, char** argv, void*) {
  // Every word after the value must be "-unsigned", and repeating it is accepted.
  for (int k = 2; k < argc; ++k)
    if (std::strcmp(argv[k], "-unsigned") != 0) return korvaWrongArgs(i, argc, argv);
  bool is_unsigned = argc > 2;
  // An empty argument gives "1" for both "!" and "~".
  if (!*argv[1]) return korvaSetResult(i, "1"), KORVA_OK;
  if (!looks_numeric(argv[1])) return korvaError(i, argv[0], "Invalid argument '%s' (expected a number)", argv[1]);
  // Read by the integer rule, so "1.5" reads as 1 and "! 1.5" gives 0. "~ 5" gives -6, or
  // 18446744073709551610 with -unsigned.
  int64_t v = korvaIntOf(argv[1]);
  int64_t r = complement ? static_cast<int64_t>(~u(v)) : (v == 0 ? 1 : 0);
  return set_value(i, r, is_unsigned);
}

// ---- increments ----

template <int direction>
int increment_text(interp* i, int argc, char** argv) {
  bool is_unsigned = false;
  int64_t amount = 1;
  // Only argv[2] can be the amount, and only when it is not an option. "incr x -unsigned 5"
  // therefore adds 1, and the 5 is ignored. "-width" consumes the word after it.
  for (int k = 2; k < argc; ++k) {
    if (std::strcmp(argv[k], "-unsigned") == 0) is_unsigned = true;
    else if (std::strcmp(argv[k], "-width") == 0) ++k;  // accepted; values stay 64-bit
    else if (k == 2) amount = korvaDecimalOf(argv[k]);
  }
  const char* name = argv[1];
  // Lookup order: variable or field, then an array element read into i->result, then the name as a
  // literal number. A literal is incremented but not stored: "incr 5" returns 6.
  Operand target = operand_of(i, name);
  std::string text;
  bool store = true;
  if (target.exists) {
    text = target.text;
  } else if (korvaIsElementName(name) && korvaAccessVar(i, name, nullptr, 0) == KORVA_OK) {
    text = i->result;
    // An empty element reads as 0.
    if (!text.empty() && korvaClassifyNumber(text.c_str()) == NumberKind::none)
      return korvaError(i, argv[0], "Array argument '%s' is not a number", name);
  } else if (korvaClassifyNumber(name) != NumberKind::none) {
    text = name;
    store = false;
  } else {
    return korvaError(i, argv[0], "'%s' is neither scalar or number", name);
  }
  int64_t value = 0;
  // This reads with the integer rule, so unlike the combined assignments it accepts prefixes:
  // "0x10" incremented gives 17.
  if (!read_checked(i, argv[0], text.c_str(), text.c_str(), value)) return KORVA_ERROR;
  uint64_t r = direction > 0 ? u(value) + u(amount) : u(value) - u(amount);
  std::string out = is_unsigned ? korvaFormatUnsigned(r) : korvaFormatInt(static_cast<int64_t>(r));
  if (store && store_operand(i, name, target, out) != KORVA_OK) return KORVA_ERROR;
  korvaSetResult(i, out);
  return KORVA_OK;
}

// The common case, a plain variable of this frame holding an integer and at
// most an integer amount, works on the integer form: the new value is stored
// as an integer and shared with the result. Everything else goes the text way.
template <int direction>
int increment_cmd(interp* i, int argc, const korva::Value* objv, void*) {
  int64_t amount = 1, value = 0;
  // The fast path needs no options and an amount, if any, with an integer form. "-unsigned" or
  // "-width" always sends the call down the text path.
  if (argc <= 3 && (argc == 2 || objv[2].int_form(amount))) {
    Var* v = korvaGetVar(i, objv[1]);  // null for an element name too
    // Links, pointers, constants, fields and non-integer values all take the text path.
    if (v && v->type == VT_AUTO && !v->link && !v->pointer && !v->constant && v->value.int_form(value)) {
      uint64_t r = direction > 0 ? u(value) + u(amount) : u(value) - u(amount);
      if (i->result.same(v->value)) i->result.clear();  // so that the value can change in place
      v->value.set_int(static_cast<int64_t>(r));
      v->length = kValueLength;
      v->modified = 1;
      korvaSetResult(i, v->value);
      return KORVA_OK;
    }
  }
  // The text path needs the arguments as C strings.
  std::vector<char*> argv = korvaTextWords(argc, objv);
  return increment_text<direction>(i, argc, argv.data());
}

// Takes no options and always adds exactly 1 with signed wrapping. If no variable has the name,
// the name is read as a number and nothing is stored.
int cmd_fast_increment(interp* i, int, char** argv, void*) {
  Operand target = operand_of(i, argv[1]);
  std::string text = target.exists ? target.text : std::string(argv[1]);
  int64_t value = 0;
  if (!read_checked(i, argv[0], text.c_str(), text.c_str(), value)) return KORVA_ERROR;
  std::string out = korvaFormatInt(static_cast<int64_t>(u(value) + 1));
  if (target.exists && store_operand(i, argv[1], target, out) != KORVA_OK) return KORVA_ERROR;
  korvaSetResult(i, out);
  return KORVA_OK;
}

// ---- min and max ----

template <bool want_max>
int extreme_cmd(interp* i, int argc, char** argv, void*) {
  int64_t best = korvaDecimalOf(argv[1]);
  for (int k = 2; k < argc; ++k) {
    int64_t v = 0;
    if (!read_checked(i, argv[0], argv[k], argv[1], v)) return KORVA_ERROR;
    // The comparison is strict, so among equal values the first one seen stays.
    if (want_max ? v > best : v < best) best = v;
  }
  return set_value(i, best, false);
}

// ---- conversions ----

enum class Conv { s8, u8, s16, u16, s32, u32, s64, u64, real };

// The value is cut to the width and widened back to 64 bits before printing: "char 200" gives -56,
// "uchar -1" gives 255, "uint -1" gives 18446744073709551615.
template <Conv c>
int convert_cmd(interp* i, int, char** argv, void*) {
  int64_t v = 0;
  if (!read_checked(i, argv[0], argv[1], argv[1], v)) return KORVA_ERROR;
  switch (c) {
    case Conv::s8: return set_value(i, static_cast<int8_t>(v), false);
    case Conv::u8: return set_value(i, static_cast<uint8_t>(v), false);
    case Conv::s16: return set_value(i, static_cast<int16_t>(v), false);
    case Conv::u16: return set_value(i, static_cast<uint16_t>(v), false);
    case Conv::s32: return set_value(i, static_cast<int32_t>(v), false);
    case Conv::u32: return set_value(i, static_cast<uint32_t>(v), false);
    case Conv::s64: return set_value(i, v, false);
    case Conv::u64: return set_value(i, v, true);
    case Conv::real: {
      const char* t = argv[1];
      // Text with a '.' and no prefix is parsed by strtod, so "1.5" gives 1.500000000000000.
      // Otherwise the integer already read is used: "2" gives 2.000000000000000.
      bool prefixed = (t[0] == '0' || t[0] == '&') && t[1] && std::strchr("xXbBoOhH", t[1]);
      double d = (!std::strchr(t, '.') || prefixed) ? static_cast<double>(v) : std::strtod(t, nullptr);
      korvaSetResult(i, korvaFormatFloat(d));
      return KORVA_OK;
    }
  }
  return KORVA_ERROR;
}

// ---- random numbers and hex ----

int cmd_rnd(interp* i, int, char** argv, void*) {
  int64_t value = 0;
  const char* bad = nullptr;
  // This fails only for an unknown "&" form, and bad points at that operand.
  if (!korvaRandomBetween(argv[1], argv[2], value, &bad)) return korvaError(i, argv[0], "Unknown type %s", bad);
  return set_value(i, value, false);
}

int cmd_srand(interp* i, int argc, char** argv, void*) {
  // The seed is cut to 32 bits and returned as the result, so a run seeded from the clock can be
  // replayed by passing it back.
  uint32_t seed = argc > 1 ? static_cast<uint32_t>(korvaIntOf(argv[1])) : korvaClockSeed();
  korva::shared_mt().seed(seed);
  korvaSetResult(i, std::to_string(seed));
  return KORVA_OK;
}

int cmd_inttohex(interp* i, int argc, char** argv, void*) {
  bool noprefix = has_word(argc, argv, 2, "-noprefix"), full = has_word(argc, argv, 2, "-full");
  for (int k = 2; k < argc; ++k)
    if (std::strcmp(argv[k], "-noprefix") != 0 && std::strcmp(argv[k], "-full") != 0)
      return korvaWrongArgs(i, argc, argv);
  char buf[40];
  // The value is read by the integer rule and printed as unsigned bits: "-1" gives
  // 0xffffffffffffffff. With -full, 255 gives 0x00000000000000ff. buf holds the prefix, 16 digits
  // and the NUL.
  unsigned long long v = u(korvaIntOf(argv[1]));
  std::snprintf(buf, sizeof buf, full ? "%s%16.16llx" : "%s%llx", noprefix ? "" : "0x", v);
  korvaSetResult(i, buf);
  return KORVA_OK;
}

// Several names share a handler: incr and ++, decr and --, int, signed and wide, uint and
// unsigned, float and double.
const CommandDef kIntegerCommands[] = {
    {"!", unary_cmd<false>, 2, -1, "! value ?-unsigned? -- 1 for 0, else 0"},
    {"&=", korvaCommandCombiMath<Assign::band>, 3, -1, "&= name value ?-unsigned? -- bitwise and into a variable"},
    {"*=", korvaCommandCombiMath<Assign::mul>, 3, -1, "*= name value ?-unsigned? -- multiply a variable"},
    {"+++", cmd_fast_increment, 2, 2, "+++ name -- add 1 to a variable"},
    korvaValueCommand<increment_cmd<1>>("++", 2, -1, "++ name ?amount? ?-unsigned? ?-width n? -- add to a variable"),
    {"+=", korvaCommandCombiMath<Assign::add>, 3, -1, "+= name value ?-unsigned? -- add to a variable"},
    korvaValueCommand<increment_cmd<-1>>("--", 2, -1, "-- name ?amount? ?-unsigned? ?-width n? -- subtract from a variable"),
    {"-=", korvaCommandCombiMath<Assign::sub>, 3, -1, "-= name value ?-unsigned? -- subtract from a variable"},
    {"/=", korvaCommandCombiMath<Assign::div>, 3, -1, "/= name value ?-unsigned? -- divide a variable"},
    {"^=", korvaCommandCombiMath<Assign::bxor>, 3, -1, "^= name value ?-unsigned? -- exclusive or into a variable"},
    {"char", convert_cmd<Conv::s8>, 2, 2, "char value -- the low 8 bits, signed"},
    korvaValueCommand<increment_cmd<-1>>("decr", 2, -1, "decr name ?amount? ?-unsigned? -- subtract from a variable"),
    {"double", convert_cmd<Conv::real>, 2, 2, "double value -- the value as a float"},
    {"float", convert_cmd<Conv::real>, 2, 2, "float value -- the value as a float"},
    korvaValueCommand<increment_cmd<1>>("incr", 2, -1, "incr name ?amount? ?-unsigned? -- add to a variable"),
    {"int", convert_cmd<Conv::s64>, 2, 2, "int value -- the 64-bit integer (fraction dropped)"},
    {"inttohex", cmd_inttohex, 2, 4, "inttohex value ?-noprefix? ?-full? -- the value in hexadecimal"},
    {"long", convert_cmd<Conv::s32>, 2, 2, "long value -- the low 32 bits, signed"},
    {"max", extreme_cmd<true>, 2, -1, "max value ?value ...? -- the largest integer"},
    {"min", extreme_cmd<false>, 2, -1, "min value ?value ...? -- the smallest integer"},
    {"rnd", cmd_rnd, 3, 3, "rnd low high -- a random integer from low to high"},
    {"short", convert_cmd<Conv::s16>, 2, 2, "short value -- the low 16 bits, signed"},
    {"signed", convert_cmd<Conv::s64>, 2, 2, "signed value -- the 64-bit signed integer"},
    {"srand", cmd_srand, 1, 2, "srand ?seed? -- seed the random generator (from the clock without a seed)"},
    {"uchar", convert_cmd<Conv::u8>, 2, 2, "uchar value -- the low 8 bits, unsigned"},
    {"uint", convert_cmd<Conv::u64>, 2, 2, "uint value -- the 64-bit value, unsigned"},
    {"ulong", convert_cmd<Conv::u32>, 2, 2, "ulong value -- the low 32 bits, unsigned"},
    {"unsigned", convert_cmd<Conv::u64>, 2, 2, "unsigned value -- the 64-bit value, unsigned"},
    {"ushort", convert_cmd<Conv::u16>, 2, 2, "ushort value -- the low 16 bits, unsigned"},
    {"wide", convert_cmd<Conv::s64>, 2, 2, "wide value -- the 64-bit integer"},
    {"|=", korvaCommandCombiMath<Assign::bor>, 3, -1, "|= name value ?-unsigned? -- bitwise or into a variable"},
    {"~", unary_cmd<true>, 2, -1, "~ value ?-unsigned? -- the bitwise complement"},
};

}  // namespace

// Registers every entry of the table under the group "Arithmetic".
void register_integer_commands(interp* i) { korvaRegisterCommands(i, kIntegerCommands, "Arithmetic"); }
