// The string comparison commands: eq ne lt gt le ge, their case-insensitive
// forms eqi ... gei, and the length forms eqn / nen. One handler,
// instantiated per command so that aliases keep working.
#include <cstring>

#include "expr/commands.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "support/ascii_compare.h"

namespace {

enum class Rel { eq, ne, lt, gt, le, ge };
// bytes is for eq .. ge (strcmp, -nocase allowed), nocase for the i forms, and length for eqn /
// nen, which need a count.
enum class Mode { bytes, nocase, length };

struct CompareOp {
  Rel rel;
  Mode mode;  // how the command compares when used without options
};

// Turns a three-way comparison result into the command's answer: c = -1 under le holds.
bool holds(Rel rel, int c) {
  switch (rel) {
    case Rel::eq: return c == 0;
    case Rel::ne: return c != 0;
    case Rel::lt: return c < 0;
    case Rel::gt: return c > 0;
    case Rel::le: return c <= 0;
    case Rel::ge: return c >= 0;
  }
  return false;
}

// The literal texts {} and "" both read as empty text.
const char* operand(const char* t) {
  return (std::strcmp(t, "{}") == 0 || std::strcmp(t, "\"\"") == 0) ? "" : t;
}

template <Rel rel, Mode mode>
int compare_cmd(interp* i, int argc, char** argv, void*) {
  bool nocase = false;
  int last_plain = 0;
  // Positions 1 and 2 count as plain words unless they are exactly -nocase; later words count only
  // when they do not start with '-'.
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "-nocase") == 0) nocase = true;
    else if (argv[k][0] != '-' || k <= 2) last_plain = k;
  }
  // A plain word at position 3 or later is the count: eqn abc abd 2 gives last_plain 3.
  bool has_length = last_plain >= 3;
  // Each command accepts one combination of options; any other is a misuse.
  bool valid = has_length ? mode == Mode::length : (nocase ? mode == Mode::bytes : mode != Mode::length);
  if (!valid) return korvaWrongArgs(i, argc, argv);
  const char* a = operand(argv[1]);
  const char* b = operand(argv[2]);
  int c;
  if (has_length) {
    int64_t n = korvaDecimalOf(argv[last_plain]);
    // A negative count is clamped to 0.
    size_t len = n < 0 ? 0 : static_cast<size_t>(n);
    c = korva::text_compare(a, b, len, nocase);
  } else if (nocase || mode == Mode::nocase) {
    // SIZE_MAX as the length puts no limit on the case-insensitive comparison.
    c = korva::text_compare(a, b, SIZE_MAX, true);
  } else {
    // strcmp orders by unsigned byte value.
    c = std::strcmp(a, b);
  }
  korvaSetResult(i, holds(rel, c) ? "1" : "0");
  return KORVA_OK;
}

const CommandDef kCompareCommands[] = {
    {"eq", compare_cmd<Rel::eq, Mode::bytes>, 3, -1, "eq a b ?-nocase? -- 1 when the texts are equal"},
    {"ne", compare_cmd<Rel::ne, Mode::bytes>, 3, -1, "ne a b ?-nocase? -- 1 when the texts differ"},
    {"lt", compare_cmd<Rel::lt, Mode::bytes>, 3, -1, "lt a b ?-nocase? -- 1 when a sorts before b"},
    {"gt", compare_cmd<Rel::gt, Mode::bytes>, 3, -1, "gt a b ?-nocase? -- 1 when a sorts after b"},
    {"le", compare_cmd<Rel::le, Mode::bytes>, 3, -1, "le a b ?-nocase? -- 1 when a sorts before b or equals it"},
    {"ge", compare_cmd<Rel::ge, Mode::bytes>, 3, -1, "ge a b ?-nocase? -- 1 when a sorts after b or equals it"},
    {"eqi", compare_cmd<Rel::eq, Mode::nocase>, 3, 3, "eqi a b -- eq ignoring case"},
    {"nei", compare_cmd<Rel::ne, Mode::nocase>, 3, 3, "nei a b -- ne ignoring case"},
    {"lti", compare_cmd<Rel::lt, Mode::nocase>, 3, 3, "lti a b -- lt ignoring case"},
    {"gti", compare_cmd<Rel::gt, Mode::nocase>, 3, 3, "gti a b -- gt ignoring case"},
    {"lei", compare_cmd<Rel::le, Mode::nocase>, 3, 3, "lei a b -- le ignoring case"},
    {"gei", compare_cmd<Rel::ge, Mode::nocase>, 3, 3, "gei a b -- ge ignoring case"},
    {"eqn", compare_cmd<Rel::eq, Mode::length>, 4, -1, "eqn a b n ?-nocase? -- 1 when the first n characters are equal"},
    {"nen", compare_cmd<Rel::ne, Mode::length>, 4, -1, "nen a b n ?-nocase? -- 1 when the first n characters differ"},
};

}  // namespace

void register_compare_commands(interp* i) { korvaRegisterCommands(i, kCompareCommands, "Comparison"); }
