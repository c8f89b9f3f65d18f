// scan: Tcl's scan. The format is checked whole before any input is read, as
// Tcl does, so a bad format fails the same way whatever the input; then the
// input and the format are walked together.
//
// Numbers are written back in the language's own formats (integers in
// decimal, floats with 15 places), so that what scan stores reads as the same
// number in every other command.
#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/families.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "support/list_text.h"

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

enum class Size { plain, wide, big };

// One step of the format: white space, a character to match, or a conversion.
// Steps are read as they are needed, once to check the format and once to
// scan, so a long format costs no memory beyond its values.
struct Step {
  enum class Kind { space, literal, conversion } kind = Kind::literal;
  char literal = 0;
  char conversion = 0;
  bool suppress = false;
  int position = 0;   // %n$ (from 1); 0 when none is written, -1 out of range
  int slot = -1;      // where the value goes (a variable or list position)
  size_t width = 0;   // 0: no limit
  Size size = Size::plain;
  bool negate = false;        // %[^...]
  std::bitset<256> in_set;    // %[...]
};

class Scanner {
 public:
  Scanner(interp* i, const char* cmd) : i_(i), cmd_(cmd) {}
  // Checks the whole format and numbers its slots; `vars` variable names (0
  // for the inline form). The format must outlive the scan.
  int compile(const char* format, int vars);
  // Walks the input; fills `values` (one per slot) and `assigned`.
  void scan(std::string_view input);
  int slots() const { return slot_count_; }
  int conversions() const { return conversions_; }
  bool underflow() const { return underflow_; }
  const std::vector<std::string>& values() const { return values_; }
  const std::vector<bool>& assigned() const { return assigned_; }

 private:
  int fail(const char* text) { return korvaError(i_, cmd_, "%s", text); }
  int compile_set(const char*& p, Step& step);
  // Reads the step at p and moves past it; reports a bad conversion.
  int read_step(const char*& p, Step& step);
  // Gives a read conversion its slot: its position, or the next in turn.
  void number(Step& step, int& next) const {
    if (step.kind == Step::Kind::conversion && !step.suppress) step.slot = step.position ? step.position - 1 : next++;
  }
  bool convert(const Step& step, std::string_view input, size_t& at);
  bool convert_integer(const Step& step, std::string_view text, size_t& used, std::string& value);
  bool convert_float(std::string_view text, size_t& used, std::string& value);

  interp* i_;
  const char* cmd_;
  const char* format_ = "";
  int slot_count_ = 0;
  int conversions_ = 0;
  bool underflow_ = false;
  std::vector<std::string> values_;
  std::vector<bool> assigned_;
};

int Scanner::compile_set(const char*& p, Step& step) {
  if (*p == '^') {
    step.negate = true;
    ++p;
  }
  const char* first = p;
  if (*p == ']') ++p;  // a leading ] belongs to the set
  while (*p && *p != ']') ++p;
  if (!*p) return fail("unmatched [ in format string");
  std::string_view set(first, static_cast<size_t>(p - first));
  ++p;
  for (size_t k = 0; k < set.size(); ++k) {
    auto from = static_cast<unsigned char>(set[k]);
    // a-b is a range unless the - is first or last.
    if (k + 2 < set.size() && set[k + 1] == '-') {
      auto to = static_cast<unsigned char>(set[k + 2]);
      if (to < from) std::swap(from, to);
      for (unsigned c = from; c <= to; ++c) step.in_set.set(c);
      k += 2;
    } else {
      step.in_set.set(from);
    }
  }
  return KORVA_OK;
}

int Scanner::read_step(const char*& p, Step& step) {
  step = Step{};
  if (is_space(*p)) {
    step.kind = Step::Kind::space;
    while (is_space(*p)) ++p;
    return KORVA_OK;
  }
  if (*p != '%' || p[1] == '%') {
    step.literal = *p;
    p += *p == '%' ? 2 : 1;
    return KORVA_OK;
  }
  ++p;
  step.kind = Step::Kind::conversion;
  if (*p == '*') {
    step.suppress = true;
    ++p;
  } else if (is_digit(*p)) {
    const char* q = p;
    long n = 0;
    while (is_digit(*q) && n < 100000) n = n * 10 + (*q++ - '0');
    if (*q == '$') {
      step.position = n > 0 && n < 100000 ? static_cast<int>(n) : -1;
      p = q + 1;
    }
  }
  // Widths past the longest value are all the same: no limit in practice.
  for (; is_digit(*p); ++p)
    if (step.width <= 100000000) step.width = step.width * 10 + static_cast<size_t>(*p - '0');
  if (*p == 'h') {
    ++p;
  } else if (*p == 'l' || *p == 'L') {
    step.size = p[0] == 'l' && p[1] == 'l' ? Size::big : Size::wide;
    p += step.size == Size::big ? 2 : 1;
  }
  step.conversion = *p;
  if (*p) ++p;
  switch (step.conversion) {
    case 'c':
      if (step.width) return fail("field width may not be specified in %c conversion");
      return KORVA_OK;
    case 'u':
      if (step.size == Size::big) return fail("unsigned bignum scans are invalid");
      return KORVA_OK;
    case '[':
      return compile_set(p, step);
    case 'n': case 'd': case 'o': case 'x': case 'X': case 'b': case 'i': case 's':
    case 'e': case 'E': case 'f': case 'g': case 'G':
      return KORVA_OK;
    default: {
      std::string text = "bad scan conversion character \"";
      if (step.conversion) text += step.conversion;
      return fail((text + "\"").c_str());
    }
  }
}

int Scanner::compile(const char* format, int vars) {
  format_ = format;
  bool positional = false, sequential = false;
  int next = 0;
  // How often each slot is assigned; no more slots than the interpreter
  // allows elements.
  std::vector<int> uses;
  size_t most = std::min<size_t>(i_->max_elements, 100000000);
  Step step;
  for (const char* p = format; *p;) {
    if (read_step(p, step) != KORVA_OK) return KORVA_ERROR;
    if (step.kind != Step::Kind::conversion || step.suppress) continue;
    if (step.position ? sequential : positional) return fail("cannot mix \"%\" and \"%n$\" conversion specifiers");
    (step.position ? positional : sequential) = true;
    if (step.position < 0 || (vars > 0 && step.position > vars)) return fail("\"%n$\" argument index out of range");
    number(step, next);
    if (static_cast<size_t>(step.slot) >= most) return fail("Too many conversions in the format");
    if (static_cast<size_t>(step.slot) >= uses.size()) uses.resize(static_cast<size_t>(step.slot) + 1);
    if (++uses[static_cast<size_t>(step.slot)] > 1)
      return fail("variable is assigned by multiple \"%n$\" conversion specifiers");
  }
  slot_count_ = static_cast<int>(uses.size());
  if (vars > 0) {
    if (!positional && slot_count_ != vars) return fail("different numbers of variable names and field specifiers");
    if (positional) {
      uses.resize(static_cast<size_t>(vars));
      for (int u : uses)
        if (u == 0) return fail("variable is not assigned by any conversion specifiers");
      slot_count_ = vars;
    }
  }
  values_.assign(static_cast<size_t>(slot_count_), std::string());
  assigned_.assign(static_cast<size_t>(slot_count_), false);
  return KORVA_OK;
}

// Digits of a base, with an optional sign and (for %x and %i) a prefix;
// false when there is no digit. Values past 64 bits are held at the limit,
// as Tcl holds them for its word-sized conversions; %lld keeps decimal digits
// of any length.
bool Scanner::convert_integer(const Step& step, std::string_view text, size_t& used, std::string& value) {
  size_t k = 0;
  bool negative = false;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
  int base = 10;
  switch (step.conversion) {
    case 'o': base = 8; break;
    case 'x': case 'X': base = 16; break;
    case 'b': base = 2; break;
    default: break;
  }
  auto digit_of = [](char c) {
    if (is_digit(c)) return c - '0';
    char l = static_cast<char>(c | 0x20);
    return l >= 'a' && l <= 'z' ? l - 'a' + 10 : 99;
  };
  if (k + 2 < text.size() && text[k] == '0') {
    char p = static_cast<char>(text[k + 1] | 0x20);
    int prefixed = 0;
    if (p == 'x' && (step.conversion == 'i' || base == 16)) prefixed = 16;
    else if (step.conversion == 'i' && p == 'b') prefixed = 2;
    else if (step.conversion == 'i' && p == 'o') prefixed = 8;
    if (prefixed && digit_of(text[k + 2]) < prefixed) {
      base = prefixed;
      k += 2;
    }
  }
  size_t start = k;
  uint64_t magnitude = 0;
  bool overflow = false;
  for (; k < text.size() && digit_of(text[k]) < base; ++k) {
    auto d = static_cast<uint64_t>(digit_of(text[k]));
    if (magnitude > (UINT64_MAX - d) / static_cast<uint64_t>(base)) overflow = true;
    else magnitude = magnitude * static_cast<uint64_t>(base) + d;
  }
  if (k == start) return false;
  used = k;
  if (overflow && step.size == Size::big && base == 10) {
    std::string_view digits = text.substr(start, k - start);
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
    value = (negative ? "-" : "") + std::string(digits);
    return true;
  }
  if (step.conversion == 'u') {
    uint64_t bits = overflow ? UINT64_MAX : magnitude;
    value = korvaFormatUnsigned(negative ? ~bits + 1 : bits);
    return true;
  }
  if (negative) {
    value = overflow || magnitude > uint64_t{1} << 63 ? korvaFormatInt(INT64_MIN)
                                                       : korvaFormatInt(static_cast<int64_t>(~magnitude + 1));
  } else {
    value = overflow || magnitude > static_cast<uint64_t>(INT64_MAX) ? korvaFormatInt(INT64_MAX)
                                                                      : korvaFormatInt(static_cast<int64_t>(magnitude));
  }
  return true;
}

// An optional sign, digits with at most one point, an optional exponent.
bool Scanner::convert_float(std::string_view text, size_t& used, std::string& value) {
  size_t k = 0, digits = 0;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
  for (; k < text.size() && is_digit(text[k]); ++k) ++digits;
  if (k < text.size() && text[k] == '.')
    for (++k; k < text.size() && is_digit(text[k]); ++k) ++digits;
  if (digits == 0) return false;
  if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
    size_t e = k + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < text.size() && is_digit(text[e])) {
      while (e < text.size() && is_digit(text[e])) ++e;
      k = e;
    }
  }
  used = k;
  value = korvaFormatFloat(std::strtod(std::string(text.substr(0, k)).c_str(), nullptr));
  return true;
}

// The code of the character at `at`: a whole UTF-8 character when one is
// there (so that scan %c reads back what format %c wrote), else the byte.
uint32_t character_at(std::string_view input, size_t& at) {
  auto b = static_cast<unsigned char>(input[at]);
  size_t extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
  if (extra == 0 || at + extra >= input.size()) {
    ++at;
    return b;
  }
  uint32_t code = b & (0x3Fu >> extra);
  for (size_t k = 1; k <= extra; ++k) {
    auto c = static_cast<unsigned char>(input[at + k]);
    if ((c & 0xC0) != 0x80) {
      ++at;
      return b;
    }
    code = code << 6 | (c & 0x3Fu);
  }
  at += extra + 1;
  return code;
}

bool Scanner::convert(const Step& step, std::string_view input, size_t& at) {
  std::string value;
  char c = step.conversion;
  if (c == 'n') {
    value = std::to_string(at);
  } else {
    if (c != 'c' && c != '[')
      while (at < input.size() && is_space(input[at])) ++at;
    if (at >= input.size()) {
      underflow_ = true;
      return false;
    }
    std::string_view rest = input.substr(at);
    if (step.width && step.width < rest.size()) rest = rest.substr(0, step.width);
    size_t used = 0;
    if (c == 'c') {
      size_t k = 0;
      value = std::to_string(character_at(rest, k));
      used = k;
    } else if (c == 's') {
      while (used < rest.size() && !is_space(rest[used])) ++used;
      value = rest.substr(0, used);
    } else if (c == '[') {
      while (used < rest.size() && step.in_set.test(static_cast<unsigned char>(rest[used])) != step.negate) ++used;
      if (used == 0) return false;
      value = rest.substr(0, used);
    } else if (c == 'e' || c == 'E' || c == 'f' || c == 'g' || c == 'G') {
      if (!convert_float(rest, used, value)) return false;
    } else if (!convert_integer(step, rest, used, value)) {
      return false;
    }
    at += used;
  }
  if (!step.suppress) {
    values_[static_cast<size_t>(step.slot)] = std::move(value);
    assigned_[static_cast<size_t>(step.slot)] = true;
    ++conversions_;
  }
  return true;
}

void Scanner::scan(std::string_view input) {
  size_t at = 0;
  int next = 0;
  Step step;
  for (const char* p = format_; *p;) {
    read_step(p, step);  // the format was checked whole by compile
    number(step, next);
    if (step.kind == Step::Kind::space) {
      while (at < input.size() && is_space(input[at])) ++at;
    } else if (step.kind == Step::Kind::literal) {
      if (at >= input.size()) {
        underflow_ = true;
        return;
      }
      if (input[at] != step.literal) return;
      ++at;
    } else if (!convert(step, input, at)) {
      return;
    }
  }
}

// scan text format ?var ...?
int cmd_scan(interp* i, int argc, char** argv, void*) {
  int vars = argc - 3;
  Scanner scanner(i, argv[0]);
  if (scanner.compile(argv[2], vars) != KORVA_OK) return KORVA_ERROR;
  scanner.scan(argv[1]);
  bool nothing = scanner.underflow() && scanner.conversions() == 0;
  if (vars == 0) {
    std::string list;
    if (!nothing)
      for (const std::string& v : scanner.values()) korva::list_append_element(list, v);
    korvaSetResult(i, list);
    return KORVA_OK;
  }
  for (int k = 0; k < vars; ++k) {
    if (!scanner.assigned()[static_cast<size_t>(k)]) continue;
    if (korvaAccessVar(i, argv[3 + k], scanner.values()[static_cast<size_t>(k)].c_str(), 1) != KORVA_OK)
      return KORVA_ERROR;
  }
  korvaSetResult(i, nothing ? "-1" : std::to_string(scanner.conversions()));
  return KORVA_OK;
}

const CommandDef kScanCommands[] = {
    {"scan", cmd_scan, 3, -1,
     "scan text format ?var ...? -- Tcl's scan: %d %i %u %o %x %b %c %s %f %e %g %[chars] %n, widths, * to skip, "
     "%n$ positions, sizes h l ll; the number of conversions (-1 at the end of the text), or without vars "
     "the list of values"},
};

}  // namespace

void register_scan_commands(interp* i) { korvaRegisterCommands(i, kScanCommands, "Formatting"); }
