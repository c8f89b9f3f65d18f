// The prefix operator commands: binary arithmetic (+ - * / % ** << >> & | ^
// && ||) and the relational commands (== != < > <= >=). One handler per
// family, instantiated per operator so that aliases keep working.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "expr/commands.h"
#include "expr/numbers.h"
#include "interp/korva.h"

namespace {

// Each enumerator selects one branch of integer_path and float_path; binary_cmd is instantiated
// once per value, so each command's operator is fixed at compile time.
enum class Op { add, sub, mul, div, mod, pow, shl, shr, band, bor, bxor, land, lor };

// An integer result is a value with that form; its text is written only if
// someone reads it.
int set_int(interp* i, int64_t v) {
  korvaSetResult(i, korva::Value::of_int(v));
  return KORVA_OK;
}

// Add, subtract, multiply and negate are done on uint64_t and cast back, which wraps modulo 2^64
// instead of hitting undefined signed overflow: s(u(INT64_MAX) + u(1)) is INT64_MIN.
uint64_t u(int64_t v) { return static_cast<uint64_t>(v); }
int64_t s(uint64_t v) { return static_cast<int64_t>(v); }

// Power by squaring: the same wrapped value as repeated multiplication,
// without a loop as long as the exponent.
int64_t int_power(int64_t base, int64_t exp) {
  // Any base to the power 0 gives 1, 0 ** 0 included.
  if (exp == 0) return 1;
  if (exp < 0) return base;
  uint64_t result = 1, b = u(base);
  // Each bit of the exponent, lowest first, squares b and multiplies it in when set: 3 ** 5
  // (binary 101) gives result 3, then b 9 and 81, then 3 * 81 = 243.
  for (uint64_t e = u(exp); e; e >>= 1) {
    if (e & 1) result *= b;
    b *= b;
  }
  return s(result);
}

// For width 8 the mask is 0xFF; 64 is handled apart because shifting a 64-bit value by 64 is
// undefined.
uint64_t width_mask(int width) { return width == 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1; }

int shift(interp* i, Op op, int argc, char** argv, int64_t a, int64_t n) {
  // A negative count is refused before any shift, since shifting by a negative amount is
  // undefined.
  if (n < 0) return korvaError(i, argv[0], "Negative shift argument");
  int width = 64;
  // The optional fourth word picks the width; any value other than 8, 16 or 32 leaves 64, without
  // an error.
  if (argc > 3) {
    int64_t w = korvaIntOf(argv[3]);
    if (w == 8 || w == 16 || w == 32) width = static_cast<int>(w);
  }
  if (op == Op::shl) {
    // Shifting by the width or more clears the whole field, and skips a C++ shift of 64 or more:
    // << 0x81 1 8 gives 0x102 & 0xFF = 2, while << 1 8 8 gives 0.
    if (n >= width) return set_int(i, 0);
    return set_int(i, s((u(a) << n) & width_mask(width)));
  }
  // At full width the signed shift carries the sign: -8 >> 1 is -4, and any negative value shifted
  // by 64 or more is -1.
  if (width == 64) return set_int(i, n >= 64 ? (a < 0 ? -1 : 0) : (a >> n));
  // Narrower widths shift the unsigned bits and mask, so the shift is logical: >> -1 4 8 gives
  // 255.
  return set_int(i, n >= 64 ? 0 : s((u(a) >> n) & width_mask(width)));
}

int integer_path(interp* i, Op op, int argc, char** argv, int64_t a, int64_t b) {
  switch (op) {
    case Op::add: return set_int(i, s(u(a) + u(b)));
    case Op::sub: return set_int(i, s(u(a) - u(b)));
    case Op::mul: return set_int(i, s(u(a) * u(b)));
    case Op::div:
      if (b == 0) {
        korvaErrorf(i, "Integer division by zero (%s / %s)", argv[1], argv[2]);
        korvaSetResult(i, "0");
        return KORVA_ERROR;
      }
      // The one quotient that does not fit wraps like every other operation.
      if (b == -1) return set_int(i, s(~u(a) + 1));
      // Integer division truncates toward zero: / -7 2 is -3.
      return set_int(i, a / b);
    case Op::mod:
      if (b == 0) return korvaError(i, argv[0], "Division by zero");
      // INT64_MIN % -1 would overflow in C++, and every remainder by -1 is 0, so it is answered
      // directly.
      if (b == -1) return set_int(i, 0);
      // The C++ remainder takes the sign of a: % -7 3 is -1.
      return set_int(i, a % b);
    case Op::pow: {
      int64_t r = int_power(a, b);
      if (r == std::numeric_limits<int64_t>::min()) {
        return korvaErrorf(i, "** Math overflow");
      }
      return set_int(i, r);
    }
    case Op::shl:
    case Op::shr: return shift(i, op, argc, argv, a, b);
    case Op::band: return set_int(i, a & b);
    case Op::bor: return set_int(i, a | b);
    case Op::bxor: return set_int(i, a ^ b);
    // Both logical operators give only 0 or 1, whatever the magnitudes: && 5 -3 is 1.
    case Op::land: return set_int(i, a == 0 ? 0 : (b != 0 ? 1 : 0));
    case Op::lor: return set_int(i, (a != 0 || b != 0) ? 1 : 0);
  }
  // Reached only for a value outside the enumerators.
  return KORVA_ERROR;
}

// Reads a float-path operand as a decimal integer, the fraction dropped.
int64_t truncated(const char* text) {
  double d = std::strtod(text, nullptr);
  // Converting a double outside the int64 range to an integer is undefined, so such values read as
  // 0; the negated test also sends NaN to 0.
  if (!(d > -9.2e18 && d < 9.2e18)) return 0;
  return static_cast<int64_t>(d);
}

int float_path(interp* i, Op op, char** argv) {
  // Once either operand is a float, both are read as doubles: + 1 2.5 gives 3.5.
  double a = korvaDoubleOf(argv[1]), b = korvaDoubleOf(argv[2]), r = 0;
  switch (op) {
    case Op::add: r = a + b; break;
    case Op::sub: r = a - b; break;
    case Op::mul: r = a * b; break;
    case Op::div:
      if (b == 0.0) {
        korvaErrorf(i, "Float division by zero (%s / %s)", argv[1], argv[2]);
        korvaSetResult(i, "0");
        return KORVA_ERROR;
      }
      r = a / b;
      break;
    case Op::mod:
      if (b == 0.0) return korvaError(i, argv[0], "Division by zero");
      // Truncating the quotient keeps the sign of a, as the integer path does: % -7.5 2 gives -7.5
      // - (-3 * 2) = -1.5.
      r = a - std::trunc(a / b) * b;
      break;
    case Op::pow: r = std::pow(a, b); break;
    // The bitwise operators work on the truncated integer parts and return a float: & 6.9 3 gives
    // 6 & 3 = 2.
    case Op::band: r = static_cast<double>(truncated(argv[1]) & truncated(argv[2])); break;
    case Op::bor: r = static_cast<double>(truncated(argv[1]) | truncated(argv[2])); break;
    case Op::bxor: r = static_cast<double>(truncated(argv[1]) ^ truncated(argv[2])); break;
    case Op::shl:
    case Op::shr: {
      int64_t n = truncated(argv[2]);
      uint64_t x = u(truncated(argv[1]));
      // Here counts outside 0..63 give 0 without an error, and no width word is read.
      uint64_t v = (n < 0 || n >= 64) ? 0 : (op == Op::shl ? x << n : x >> n);
      r = static_cast<double>(s(v));
      break;
    }
    // With a float operand the logical operators combine integer parts bitwise.
    case Op::land: r = static_cast<double>(truncated(argv[1]) & truncated(argv[2])); break;
    case Op::lor: r = static_cast<double>(truncated(argv[1]) | truncated(argv[2])); break;
  }
  korvaSetResult(i, korvaFormatFloat(r));
  return KORVA_OK;
}

template <Op op>
int binary_text(interp* i, int argc, char** argv) {
  // One operand that passes the float test sends the whole operation to doubles; otherwise both
  // texts are read by the integer rule.
  if (korvaIsFloat(argv[1]) || korvaIsFloat(argv[2])) return float_path(i, op, argv);
  return integer_path(i, op, argc, argv, korvaIntOf(argv[1]), korvaIntOf(argv[2]));
}

// Operands that are integers already (canonical integer text reads the same
// under the float test and the integer rule) skip reading their text.
template <Op op>
int binary_cmd(interp* i, int argc, const korva::Value* objv, void*) {
  int64_t a, b;
  // Both operands must already hold integer form to take the fast path.
  bool ints = objv[1].int_form(a) && objv[2].int_form(b);
  char* argv[5] = {};
  // Up to four texts are copied so a shift's width word stays at argv[3]; with integer operands
  // their slots get empty text so c_str is not called on them.
  for (int k = 0; k < argc && k < 4; ++k) argv[k] = const_cast<char*>(ints && k > 0 && k < 3 ? "" : objv[k].c_str());
  if (!ints) return binary_text<op>(i, argc, argv);
  // The operand texts only for the division report (an integer result's text is not written otherwise).
  if (op == Op::div && b == 0) argv[1] = const_cast<char*>(objv[1].c_str()), argv[2] = const_cast<char*>(objv[2].c_str());
  return integer_path(i, op, argc, argv, a, b);
}

enum class Rel { eq, ne, lt, gt, le, ge };

// Instantiated for int64_t, uint64_t, double, and int for the strcmp sign tested against 0.
template <class T>
bool compare(Rel rel, T a, T b) {
  switch (rel) {
    case Rel::eq: return a == b;
    case Rel::ne: return a != b;
    case Rel::lt: return a < b;
    case Rel::gt: return a > b;
    case Rel::le: return a <= b;
    case Rel::ge: return a >= b;
  }
  return false;
}

const char* as_text(const char* t) { return std::strcmp(t, "{}") == 0 ? "" : t; }

template <Rel rel>
int relational_cmd(interp* i, int argc, const korva::Value* objv, void*) {
  bool is_unsigned = false;
  // Any word after the two operands equal to -unsigned turns the flag on; other extra words are
  // ignored.
  for (int k = 3; k < argc; ++k)
    if (objv[k] == "-unsigned") is_unsigned = true;
  int64_t x, y;
  if (objv[1].int_form(x) && objv[2].int_form(y)) {
    // Unsigned comparison reinterprets the bits: < 1 -1 -unsigned is 1, since -1 becomes 2^64 - 1,
    // while plain < 1 -1 is 0.
    bool r = is_unsigned ? compare(rel, u(x), u(y)) : compare(rel, x, y);
    korvaSetResult(i, korva::Value::of_int(r ? 1 : 0));
    return KORVA_OK;
  }
  const char* argv[3] = {objv[0].c_str(), objv[1].c_str(), objv[2].c_str()};
  // The texts are compared as numbers only when both classify as numbers; otherwise they are
  // compared as text.
  NumberKind ka = korvaClassifyNumber(argv[1]), kb = korvaClassifyNumber(argv[2]);
  bool r;
  if (ka != NumberKind::none && kb != NumberKind::none) {
    // A float on either side compares as doubles, so == 1 1.0 gives 1.
    if (ka == NumberKind::floating || kb == NumberKind::floating)
      r = compare(rel, korvaDoubleOf(argv[1]), korvaDoubleOf(argv[2]));
    else if (is_unsigned)
      r = compare(rel, u(korvaIntOf(argv[1])), u(korvaIntOf(argv[2])));
    else
      r = compare(rel, korvaIntOf(argv[1]), korvaIntOf(argv[2]));
  } else {
    int c = std::strcmp(as_text(argv[1]), as_text(argv[2]));  // unsigned byte order
    // The strcmp sign is tested against 0 with the same relation: < abc abd gives 1.
    r = compare(rel, c, 0);
  }
  korvaSetResult(i, korva::Value::of_int(r ? 1 : 0));
  return KORVA_OK;
}

// Argument counts include the command name, so 3, 3 means exactly two operands, and 3, 4 lets the
// shifts take a width.
const CommandDef kArithmeticCommands[] = {
    korvaValueCommand<binary_cmd<Op::mod>>("%", 3, 3, "% a b -- remainder (sign of a)"),
    korvaValueCommand<binary_cmd<Op::band>>("&", 3, 3, "& a b -- bitwise and"),
    korvaValueCommand<binary_cmd<Op::land>>("&&", 3, 3, "&& a b -- 1 when both are non-zero"),
    korvaValueCommand<binary_cmd<Op::mul>>("*", 3, 3, "* a b -- product"),
    korvaValueCommand<binary_cmd<Op::pow>>("**", 3, 3, "** a b -- a to the power b"),
    korvaValueCommand<binary_cmd<Op::add>>("+", 3, 3, "+ a b -- sum"),
    korvaValueCommand<binary_cmd<Op::sub>>("-", 3, 3, "- a b -- difference"),
    korvaValueCommand<binary_cmd<Op::div>>("/", 3, 3, "/ a b -- quotient (integers truncate toward zero)"),
    korvaValueCommand<binary_cmd<Op::shl>>("<<", 3, 4, "<< a n ?width? -- shift left (width 8, 16 or 32 masks the result)"),
    korvaValueCommand<binary_cmd<Op::shr>>(">>", 3, 4, ">> a n ?width? -- shift right (width 8, 16 or 32: logical)"),
    korvaValueCommand<binary_cmd<Op::bxor>>("^", 3, 3, "^ a b -- bitwise exclusive or"),
    korvaValueCommand<binary_cmd<Op::bor>>("|", 3, 3, "| a b -- bitwise or"),
    korvaValueCommand<binary_cmd<Op::lor>>("||", 3, 3, "|| a b -- 1 when either is non-zero"),
    korvaValueCommand<relational_cmd<Rel::eq>>("==", 3, -1, "== a b ?-unsigned? -- 1 when equal (numbers or text)"),
    korvaValueCommand<relational_cmd<Rel::ne>>("!=", 3, -1, "!= a b ?-unsigned? -- 1 when not equal"),
    korvaValueCommand<relational_cmd<Rel::lt>>("<", 3, -1, "< a b ?-unsigned? -- 1 when a is less than b"),
    korvaValueCommand<relational_cmd<Rel::gt>>(">", 3, -1, "> a b ?-unsigned? -- 1 when a is greater than b"),
    korvaValueCommand<relational_cmd<Rel::le>>("<=", 3, -1, "<= a b ?-unsigned? -- 1 when a is at most b"),
    korvaValueCommand<relational_cmd<Rel::ge>>(">=", 3, -1, ">= a b ?-unsigned? -- 1 when a is at least b"),
};

}  // namespace

void register_arithmetic_commands(interp* i) { korvaRegisterCommands(i, kArithmeticCommands, "Arithmetic"); }
