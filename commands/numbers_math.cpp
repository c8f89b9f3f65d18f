// Number commands named after expression functions (ceil, fmod, fraction,
// integral, fib, bool, round, trunc: each answers what its function answers,
// so `ceil 1.2` and `expr ceil(1.2)` agree), the constants true and false,
// inrange, the precision setting, and the 64-bit and sequence random draws.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "commands/families.h"
#include "commands/number_operands.h"
#include "commands/unavailable.h"
#include "expr/infix.h"
#include "expr/numbers.h"
#include "expr/random.h"
#include "interp/korva.h"

namespace {

// Calls the expression function whose name is the row's private data with
// the command's operands.
int call_function(interp* i, const char* name, std::vector<std::string> args) {
  const korvaFunction* f = korvaFindFunction(name);
  std::string value;
  if (!f || !korvaFunctionTakes(f, args.size())) return korvaError(i, name, "%s is not a funct", name);
  int code = korvaCallFunction(i, f, args, value);
  if (code != KORVA_OK) return code;
  korvaSetResult(i, value);
  return KORVA_OK;
}

int function_cmd(interp* i, int argc, char** argv, void* privdata) {
  return call_function(i, static_cast<const char*>(privdata), std::vector<std::string>(argv + 1, argv + argc));
}

// round value ?places?: round(value, places) with 0 places by default.
int cmd_round(interp* i, int argc, char** argv, void*) {
  return call_function(i, "round", {argv[1], argc > 2 ? argv[2] : "0"});
}

void* fn(const char* name) { return const_cast<char*>(name); }

int cmd_true(interp* i, int, char**, void*) {
  korvaSetResult(i, "1");
  return KORVA_OK;
}

int cmd_false(interp* i, int, char**, void*) {
  korvaSetResult(i, "0");
  return KORVA_OK;
}

// inrange value a b: a <= value <= b with the bounds in either order (as rnd
// takes them). Integers compare exactly; any float makes it a float compare.
int cmd_inrange(interp* i, int, char** argv, void*) {
  int64_t n[3];
  if (read_integer(argv[1], n[0]) && read_integer(argv[2], n[1]) && read_integer(argv[3], n[2])) {
    int64_t lo = std::min(n[1], n[2]), hi = std::max(n[1], n[2]);
    korvaSetResult(i, n[0] >= lo && n[0] <= hi ? "1" : "0");
    return KORVA_OK;
  }
  double d[3];
  for (int k = 0; k < 3; ++k)
    if (!read_number(argv[k + 1], d[k])) return korvaError(i, argv[0], "expected a number but got \"%s\"", argv[k + 1]);
  double lo = std::min(d[1], d[2]), hi = std::max(d[1], d[2]);
  korvaSetResult(i, d[0] >= lo && d[0] <= hi ? "1" : "0");
  return KORVA_OK;
}

// The interpreter's precision setting lives in the start-up constant
// tcl_precision, so scripts read it either way.
int cmd_precision(interp* i, int argc, char** argv, void*) {
  int64_t digits = 0;
  if (argc > 1 && (!read_integer(argv[1], digits) || digits < 0 || digits > 17))
    return korvaError(i, argv[0], "precision '%s' is not 0 to 17", argv[1]);
  CallframeSwitch global(i, i->frames.empty() ? nullptr : i->frames[0].get());
  if (argc > 1 && korvaSetConst(i, "tcl_precision", std::to_string(digits).c_str(), 1, 1) != KORVA_OK)
    return KORVA_ERROR;
  Var* v = korvaGetVar(i, "tcl_precision", 0);
  korvaSetResult(i, v ? v->value : korva::Value("2"));
  return KORVA_OK;
}

// rnd64: one 64-bit draw; rnd64 low high: uniform in [low, high] (either order).
int cmd_rnd64(interp* i, int argc, char** argv, void*) {
  if (argc == 2) return korvaWrongArgs(i, argc, argv);
  korva::Mt19937& mt = korvaScriptRandom();
  if (argc == 1) {
    uint64_t high = mt.next_u32();
    korvaSetResult(i, korvaFormatUnsigned((high << 32) | mt.next_u32()));
    return KORVA_OK;
  }
  int64_t lo = 0, hi = 0;
  if (!korvaReadInt(argv[1], lo)) return korvaError(i, argv[0], "Unknown type %s", argv[1]);
  if (!korvaReadInt(argv[2], hi)) return korvaError(i, argv[0], "Unknown type %s", argv[2]);
  korvaSetResult(i, korvaFormatInt(mt.range(lo, hi)));
  return KORVA_OK;
}

// rndseq count ?first?: first ... first+count-1, each once, in random order.
int cmd_rndseq(interp* i, int argc, char** argv, void*) {
  int64_t count = 0, first = 1;
  if (!read_integer(argv[1], count) || count < 0) return korvaError(i, argv[0], "count '%s' is not a whole number", argv[1]);
  if (argc > 2 && !read_integer_operand(i, argv[0], argv[2], first)) return KORVA_ERROR;
  if (count == 0) return korvaSetResult(i, ""), KORVA_OK;
  // Each number takes at most 21 bytes with its separator.
  if (static_cast<uint64_t>(count) > i->max_elements || static_cast<uint64_t>(count) * 21 > i->max_value_bytes)
    return korvaError(i, argv[0], "count %s is too large (at most %zu)", argv[1],
                      std::min(i->max_elements, i->max_value_bytes / 21));
  if (first > INT64_MAX - (count - 1)) return korvaError(i, argv[0], "the sequence would pass the largest integer");
  std::vector<int64_t> values(static_cast<size_t>(count));
  for (int64_t k = 0; k < count; ++k) values[static_cast<size_t>(k)] = first + k;
  korva::Mt19937& mt = korvaScriptRandom();
  for (int64_t k = count - 1; k > 0; --k) std::swap(values[static_cast<size_t>(k)], values[static_cast<size_t>(mt.range(0, k))]);
  std::string out;
  for (int64_t v : values) {
    if (!out.empty()) out += ' ';
    out += korvaFormatInt(v);
  }
  korvaSetResult(i, out);
  return KORVA_OK;
}

const CommandDef kNumberMathCommands[] = {
    {"bool", function_cmd, 2, 2, "bool value -- 1 for a non-zero number or the word true (any case), else 0; as bool()",
     0, fn("bool")},
    {"ceil", function_cmd, 2, 2, "ceil value -- the value rounded up, as ceil() (a float)", 0, fn("ceil")},
    {"false", cmd_false, 1, 1, "false -- 0"},
    {"fib", function_cmd, 2, 2, "fib n -- the n-th Fibonacci number (fib 10 is 55; 64-bit, wrapping), as fib()", 0,
     fn("fib")},
    {"fmod", function_cmd, 3, 3, "fmod a b -- the floating remainder of a / b, as fmod()", 0, fn("fmod")},
    {"fpart", function_cmd, 2, 2, "fpart value -- the fractional part (sign kept), as fraction()", 0, fn("fraction")},
    {"fraction", function_cmd, 2, 2, "fraction value -- the fractional part (sign kept), as fraction()", 0,
     fn("fraction")},
    {"inrange", cmd_inrange, 4, 4, "inrange value a b -- 1 when the value lies between a and b (both included, either order)"},
    {"integral", function_cmd, 2, 2, "integral value -- the integral part as a float, as integral()", 0, fn("integral")},
    {"precision", cmd_precision, 1, 2,
     "precision ?digits? -- the interpreter's precision setting (0-17, 2 at start; also $tcl_precision)"},
    {"rnd64", cmd_rnd64, 1, 3, "rnd64 ?low high? -- a random 64-bit number (unsigned), or one from low to high"},
    {"rndseq", cmd_rndseq, 2, 3, "rndseq count ?first? -- the integers first (1) to first+count-1 in random order"},
    {"round", cmd_round, 2, 3, "round value ?places? -- the value rounded to places decimals (0), as round() (a float)"},
    {"true", cmd_true, 1, 1, "true -- 1"},
    {"trunc", function_cmd, 2, 2, "trunc value -- the integer part (toward zero), as fix()", 0, fn("fix")},
    {"vfract", korvaNotAvailable, 1, -1, "vfract ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
};

}  // namespace

void register_number_math_commands(interp* i) { korvaRegisterCommands(i, kNumberMathCommands, "Numbers"); }
