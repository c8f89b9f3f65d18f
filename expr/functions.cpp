// The expression functions: sqrt(x), max(a, b), rnd(a, b) ... as used by the
// infix evaluator, by `funct` and by the translated `calc` text. Results are
// written in the number formats every computing command shares.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "expr/infix.h"
#include "expr/numbers.h"
#include "expr/random.h"
#include "interp/korva.h"
#include "platform/clock.h"
#include "support/ascii_compare.h"
#include "support/mt19937.h"

namespace {

// Bundles one call: the interpreter, the table row, the argument texts and the output string;
// handlers write value and return a code.
struct Call {
  interp* i;
  const korvaFunction& f;
  const std::vector<std::string>& args;
  std::string& value;

  // Handlers run only with a count between min_args and max_args, so the indices they read exist.
  double num(size_t k) const { return korvaDoubleOf(args[k].c_str()); }
};

// unit is [-1, 1] for acos and asin, non_negative is for log, log10 and sqrt; math1 checks it
// before calling math.
enum class Domain { any, unit, non_negative };

}  // namespace

// One table row: lookup matches name, the counts bound the arguments, call runs the function; math
// and domain are used only through math1.
struct korvaFunction {
  const char* name;
  int min_args;
  int max_args;
  int (*call)(Call& c);
  double (*math)(double) = nullptr;  // the plain one-argument functions
  Domain domain = Domain::any;
};

namespace {

int set_float(Call& c, double v) {
  c.value = korvaFormatFloat(v);
  return KORVA_OK;
}

int set_int(Call& c, int64_t v) {
  c.value = korvaFormatInt(v);
  return KORVA_OK;
}

// The message prints two arguments, so only two-argument functions use it (div, fmod, pow).
int improper(Call& c) {
  korvaErrorf(c.i, "Error: Improper argument for function %s(%s,%s)", c.f.name, c.args[0].c_str(), c.args[1].c_str());
  return KORVA_ERROR;
}

// Doubles outside the 64-bit range saturate; NaN reads as 0.
int64_t saturate(double d) {
  // A value at or above the top of the int64 range gives INT64_MAX: 1e19 saturates.
  if (std::isnan(d)) return 0;
  if (d >= 9223372036854775807.0) return INT64_MAX;
  if (d <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(d);
}

// The integer part of an argument: floats truncated, everything else by the
// integer reading rule (so big integers stay exact).
int64_t integer_part(const std::string& s) {
  // Float text is truncated toward zero, int(-2.7) giving -2; integer text goes through
  // korvaIntOf, so 9007199254740993 is not rounded through a double.
  if (korvaIsFloat(s.c_str())) return saturate(std::trunc(std::strtod(s.c_str(), nullptr)));
  return korvaIntOf(s.c_str());
}

// Plain decimal: blanks, a sign, digits up to the first non-digit (wrapping).
int64_t decimal_of(const std::string& s) {
  // " -5" gives -5, "12abc" gives 12, and "0x10" gives 0 because the scan stops at x.
  size_t k = 0;
  while (k < s.size() && (s[k] == ' ' || s[k] == '\t')) ++k;
  bool negative = k < s.size() && s[k] == '-';
  if (k < s.size() && (s[k] == '-' || s[k] == '+')) ++k;
  uint64_t v = 0;
  for (; k < s.size() && s[k] >= '0' && s[k] <= '9'; ++k) v = v * 10 + static_cast<uint64_t>(s[k] - '0');
  return static_cast<int64_t>(negative ? ~v + 1 : v);
}

int math1(Call& c) {
  double x = c.num(0);
  // acos(1.5) and log(-1) fail here; log(0) passes, since 0 is non-negative.
  bool outside = (c.f.domain == Domain::unit && (x < -1.0 || x > 1.0)) ||
                 (c.f.domain == Domain::non_negative && x < 0.0);
  if (outside) {
    korvaErrorf(c.i, "%s(%s): Domain error", c.f.name, c.args[0].c_str());
    return KORVA_ERROR;
  }
  return set_float(c, c.f.math(x));
}

double f_abs(double x) { return std::fabs(x); }
double f_acos(double x) { return std::acos(x); }
double f_asin(double x) { return std::asin(x); }
double f_atan(double x) { return std::atan(x); }
double f_ceil(double x) { return std::ceil(x); }
double f_cos(double x) { return std::cos(x); }
double f_cosh(double x) { return std::cosh(x); }
double f_degrees(double x) { return x * (180.0 / 3.14159265358979323846); }
double f_double(double x) { return x; }
double f_erf(double x) { return std::erf(x); }
double f_exp(double x) { return std::exp(x); }
double f_floor(double x) { return std::floor(x); }
// The fraction keeps the sign: fraction(-2.5) is -0.5.
double f_fraction(double x) { return x - std::trunc(x); }
double f_integral(double x) { return std::trunc(x); }
double f_log(double x) { return std::log(x); }
double f_log10(double x) { return std::log10(x); }
double f_sin(double x) { return std::sin(x); }
double f_sinh(double x) { return std::sinh(x); }
double f_sqr(double x) { return x * x; }
double f_sqrt(double x) { return std::sqrt(x); }
double f_tan(double x) { return std::tan(x); }
double f_tanh(double x) { return std::tanh(x); }

int fn_int(Call& c) { return set_int(c, integer_part(c.args[0])); }

// The float test comes first, so "-0.5" gives -1 rather than the integer reading of the text.
int fn_sgn(Call& c) {
  if (korvaIsFloat(c.args[0].c_str())) {
    double x = c.num(0);
    return set_int(c, x > 0 ? 1 : (x < 0 ? -1 : 0));
  }
  int64_t v = korvaIntOf(c.args[0].c_str());
  return set_int(c, v > 0 ? 1 : (v < 0 ? -1 : 0));
}

// Adding in unsigned wraps, so incr of INT64_MAX gives INT64_MIN.
int fn_incr(Call& c) { return set_int(c, static_cast<int64_t>(static_cast<uint64_t>(integer_part(c.args[0])) + 1)); }
int fn_decr(Call& c) { return set_int(c, static_cast<int64_t>(static_cast<uint64_t>(integer_part(c.args[0])) - 1)); }

int fn_bool(Call& c) {
  // The text true, compared case-insensitively, gives 1; any other text gives 1 only when it reads
  // as a non-zero number.
  if (korva::text_equal(c.args[0].c_str(), "true", 0, true)) return set_int(c, 1);
  return set_int(c, c.num(0) != 0.0 ? 1 : 0);
}

// Fast doubling: F(2k) = F(k)(2F(k+1) - F(k)), F(2k+1) = F(k)^2 + F(k+1)^2.
// Wraps modulo 2^64 like every integer result, and any index costs 64 steps.
int fn_fib(Call& c) {
  // n = 5 (binary 101): leading zero bits keep (0, 1); bit 2 doubles then steps to (1, 1); bit 1
  // doubles to (1, 2); bit 0 doubles to (3, 5) then steps to (5, 8), so a = F(5) = 5.
  int64_t n = integer_part(c.args[0]);
  if (n <= 0) return set_int(c, 0);
  uint64_t a = 0, b = 1;
  for (int bit = 63; bit >= 0; --bit) {
    uint64_t c2 = a * (2 * b - a), d = a * a + b * b;
    a = c2;
    b = d;
    if ((static_cast<uint64_t>(n) >> bit) & 1) {
      uint64_t t = a + b;
      a = b;
      b = t;
    }
  }
  return set_int(c, static_cast<int64_t>(a));
}

int fn_srand(Call& c) {
  // With no argument the clock gives the seed; either way the seed, cut to 32 bits, is returned as
  // the result.
  uint32_t seed = c.args.empty() ? korvaClockSeed() : static_cast<uint32_t>(korvaIntOf(c.args[0].c_str()));
  korva::shared_mt().seed(seed);
  return set_int(c, seed);
}

// The shift drops the lowest bit, leaving a 31-bit integer before it is scaled.
int fn_rand(Call& c) { return set_float(c, (korvaScriptRandom().next_u32() >> 1) * 4.656612875245797e-10); }

int fn_rnd(Call& c) {
  int64_t value = 0;
  const char* bad = nullptr;
  // On failure, bad points to the text that is reported as an unknown type.
  if (!korvaRandomBetween(c.args[0].c_str(), c.args[1].c_str(), value, &bad))
    return korvaError(c.i, "rnd", "Unknown type %s", bad);
  return set_int(c, value);
}

int fn_div(Call& c) {
  // A zero divisor is refused, 0 / 0 included.
  if (c.num(1) == 0.0) return improper(c);
  return set_float(c, c.num(0) / c.num(1));
}

int fn_mul(Call& c) { return set_float(c, c.num(0) * c.num(1)); }

int fn_fmod(Call& c) {
  if (c.num(1) == 0.0) return improper(c);
  return set_float(c, std::fmod(c.num(0), c.num(1)));
}

int fn_hypot(Call& c) { return set_float(c, std::hypot(c.num(0), c.num(1))); }

// max and min read plain decimals, not floats: max(2.9, 3) gives 3, and max(0x10, 5) gives 5.
int fn_max(Call& c) { return set_int(c, std::max(decimal_of(c.args[0]), decimal_of(c.args[1]))); }
int fn_min(Call& c) { return set_int(c, std::min(decimal_of(c.args[0]), decimal_of(c.args[1]))); }

int fn_pow(Call& c) {
  double a = c.num(0), b = c.num(1), r = std::pow(a, b);
  // Overflow is reported only for finite inputs: pow(10, 400) fails, while pow of an infinity
  // passes through.
  if (std::isinf(r) && std::isfinite(a) && std::isfinite(b)) {
    korvaErrorf(c.i, "Error: RValue overflow - pow(%s,%s)", c.args[0].c_str(), c.args[1].c_str());
    return KORVA_ERROR;
  }
  // NaN from numeric inputs is refused: pow(-8, 0.5).
  if (std::isnan(r) && !std::isnan(a) && !std::isnan(b)) return improper(c);
  return set_float(c, r);
}

// Negative places round to tens, hundreds ...; beyond what a double holds the
// value is left as it is (or is 0 for huge negative places).
int fn_round(Call& c) {
  double x = c.num(0);
  int64_t places = integer_part(c.args[1]);
  // Places beyond 308 either way are settled before pow(10, places) could overflow.
  if (places > 308) return set_float(c, x);
  if (places < -308) return set_float(c, 0.0);
  double scale = std::pow(10.0, static_cast<double>(places < 0 ? -places : places));
  double r;
  if (places >= 0) {
    // round(3.14159, 2) scales by 100 to 314.159, rounds to 314 and gives 3.14; if the scaled
    // value overflows, x is kept.
    double scaled = x * scale;
    r = std::isfinite(scaled) ? std::round(scaled) / scale : x;
  } else {
    // round(1234, -2) gives 12.34 rounded to 12, times 100 = 1200.
    r = std::round(x / scale) * scale;
  }
  return set_float(c, r);
}

// korvaFunctionNames lists the rows in this order; fix, int and wide all share fn_int.
const korvaFunction kFunctions[] = {
    {"abs", 1, 1, math1, f_abs},
    {"acos", 1, 1, math1, f_acos, Domain::unit},
    {"asin", 1, 1, math1, f_asin, Domain::unit},
    {"atan", 1, 1, math1, f_atan},
    {"bool", 1, 1, fn_bool},
    {"ceil", 1, 1, math1, f_ceil},
    {"cos", 1, 1, math1, f_cos},
    {"cosh", 1, 1, math1, f_cosh},
    {"decr", 1, 1, fn_decr},
    {"degrees", 1, 1, math1, f_degrees},
    {"div", 2, 2, fn_div},
    {"double", 1, 1, math1, f_double},
    // The Gauss error function: the table's one name without a settled meaning.
    {"error", 1, 1, math1, f_erf},
    {"exp", 1, 1, math1, f_exp},
    {"fib", 1, 1, fn_fib},
    {"fix", 1, 1, fn_int},
    {"floor", 1, 1, math1, f_floor},
    {"fmod", 2, 2, fn_fmod},
    {"fraction", 1, 1, math1, f_fraction},
    {"hypot", 2, 2, fn_hypot},
    {"incr", 1, 1, fn_incr},
    {"int", 1, 1, fn_int},
    {"integral", 1, 1, math1, f_integral},
    {"log", 1, 1, math1, f_log, Domain::non_negative},
    {"log10", 1, 1, math1, f_log10, Domain::non_negative},
    {"max", 2, 2, fn_max},
    {"min", 2, 2, fn_min},
    {"mul", 2, 2, fn_mul},
    {"pow", 2, 2, fn_pow},
    {"rand", 0, 0, fn_rand},
    {"rnd", 2, 2, fn_rnd},
    {"round", 2, 2, fn_round},
    {"sgn", 1, 1, fn_sgn},
    {"sin", 1, 1, math1, f_sin},
    {"sinh", 1, 1, math1, f_sinh},
    {"sqr", 1, 1, math1, f_sqr},
    {"sqrt", 1, 1, math1, f_sqrt, Domain::non_negative},
    {"srand", 0, 1, fn_srand},
    {"tan", 1, 1, math1, f_tan},
    {"tanh", 1, 1, math1, f_tanh},
    {"wide", 1, 1, fn_int},
};

}  // namespace

// Only the requested name is lower-cased, and the table names are lower case, so SQRT finds sqrt;
// lengths are compared first.
const korvaFunction* korvaFindFunction(std::string_view name) {
  for (const korvaFunction& f : kFunctions) {
    size_t len = std::char_traits<char>::length(f.name);
    if (len != name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < len && same; ++k) same = korva::ascii_lower(name[k]) == f.name[k];
    if (same) return &f;
  }
  return nullptr;
}

std::vector<std::string_view> korvaFunctionNames() {
  std::vector<std::string_view> names;
  for (const korvaFunction& f : kFunctions) names.emplace_back(f.name);
  return names;
}

// A null row or a count outside min_args..max_args gives false.
bool korvaFunctionTakes(const korvaFunction* f, size_t count) {
  return f && count >= static_cast<size_t>(f->min_args) && count <= static_cast<size_t>(f->max_args);
}

int korvaCallFunction(interp* i, const korvaFunction* f, const std::vector<std::string>& args, std::string& value) {
  // value is cleared first, and the count is checked again so a direct caller cannot make a
  // handler read past args.
  value.clear();
  if (!korvaFunctionTakes(f, args.size())) return KORVA_ERROR;
  Call c{i, *f, args, value};
  return f->call(c);
}
