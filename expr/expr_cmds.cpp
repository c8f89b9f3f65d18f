// The commands of the infix machinery: `expr` evaluates infix text directly,
// `calc` translates it into prefix commands and runs them, `funct` calls one
// expression function.
#include <string>
#include <vector>

#include "expr/commands.h"
#include "expr/infix.h"
#include "interp/korva.h"
#include "support/trim.h"

namespace {

// The fixed message replaces whatever the evaluator left when it reports an error.
const char kExprFailed[] = "Error found in expr. Check expression arguments";

int expr_cmd(interp* i, int argc, char** argv, void*) {
  std::string text;
  bool all_empty = true;
  // The words are joined with single blanks, and an empty word becomes {} so it keeps its place as
  // an operand.
  for (int k = 1; k < argc; ++k) {
    if (k > 1) text += ' ';
    text += *argv[k] ? argv[k] : "{}";
    all_empty = all_empty && !*argv[k];
  }
  // Empty words only, or no words at all, give an empty result without evaluating.
  if (all_empty) {
    korvaSetResult(i, "");
    return KORVA_OK;
  }
  std::string value;
  int code = korvaEvalExpression(i, text, value);
  // Only an error code replaces the result; any other code is passed on unchanged.
  if (code == KORVA_ERROR) korvaSetResult(i, kExprFailed);
  return code;
}

// Commas outside parentheses become blanks; those inside a function's
// argument list still separate its arguments.
std::string blank_commas(const std::string& text) {
  // blank_commas turns "max(1,2), 3" into "max(1,2)  3"; the bracketed group is skipped as a
  // whole.
  std::string out = text;
  for (size_t k = 0; k < out.size(); ++k) {
    char c = out[k];
    // A backslash skips the next character, so an escaped comma stays.
    if (c == '\\') {
      ++k;
    } else if (c == '(' || c == '[' || c == '{' || c == '"') {
      size_t e = korva::infix::skip_group(out, k);
      // An unclosed group stops the scan, and commas after it are left as they are.
      if (e == std::string::npos) break;
      // The loop's own increment then resumes the scan at e.
      k = e - 1;
    } else if (c == ',') {
      out[k] = ' ';
    }
  }
  return out;
}

int calc_cmd(interp* i, int argc, char** argv, void*) {
  std::string text;
  for (int k = 1; k < argc; ++k) {
    if (k > 1) text += ' ';
    text += argv[k];
  }
  // Text made only of blanks gives an empty result.
  if (korva::trimmed(text).empty()) {
    korvaSetResult(i, "");
    return KORVA_OK;
  }
  text = blank_commas(text);
  std::string grouped, prefix;
  // Each grouping failure gets its own report: bad signs, too deep or too long (the text cut to 60
  // characters), and any other code as a failed decomposition.
  int rc = korvaGroupExpression(text, grouped);
  if (rc == kGroupBadSigns) {
    korvaReportError(i, "%s: (Runtime) Improper combination of + or - in '%s'\r\n", argv[0], text.c_str());
    return KORVA_ERROR;
  }
  if (rc == kGroupTooDeep || rc == kGroupTooLong) {
    std::string shown = text.substr(0, 60);
    return korvaError(i, argv[0], "%s in '%s'", korvaGroupErrorText(rc), shown.c_str());
  }
  if (rc != kGroupOk || DecomposeExpression(i, grouped, prefix) != 0) {
    korvaReportError(i, "%s: (Runtime) Failed to decompose expression '%s'\r\n", argv[0], text.c_str());
    return KORVA_ERROR;
  }
  // The translated prefix text runs as a script, so its result and code become calc's.
  return korvaEval(i, prefix);
}

int funct_cmd(interp* i, int argc, char** argv, void*) {
  const korvaFunction* f = korvaFindFunction(argv[1]);
  if (!f) return korvaError(i, argv[0], "%s is not a funct", argv[1]);
  // The count leaves out the command and the function name: funct max 1 2 gives 2.
  int count = argc - 2;
  if (!korvaFunctionTakes(f, static_cast<size_t>(count))) {
    korvaErrorf(i, "Error: Wrong number of arguments (%li) for function '%s'", static_cast<long>(count), argv[1]);
    korvaSetResult(i, "");
    return KORVA_ERROR;
  }
  // Each argument is an expression of its own, as inside name(a, b).
  std::vector<std::string> args(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    // funct sqrt 1+3 evaluates "1+3" first and passes "4".
    int code = korvaEvalExpression(i, argv[k + 2], args[static_cast<size_t>(k)]);
    if (code != KORVA_OK) {
      // Only an error clears the result; other codes other than OK are returned with the result as
      // left.
      if (code == KORVA_ERROR) korvaSetResult(i, "");
      return code;
    }
  }
  std::string value;
  if (korvaCallFunction(i, f, args, value) != KORVA_OK) {
    korvaSetResult(i, "");
    return KORVA_ERROR;
  }
  korvaSetResult(i, value);
  return KORVA_OK;
}

const CommandDef kExpressionCommands[] = {
    {"calc", calc_cmd, 1, -1, "calc arg ?arg ...? -- translates an infix expression into prefix commands and runs them"},
    {"expr", expr_cmd, 1, -1, "expr arg ?arg ...? -- evaluates an infix expression: expr 1 + 2 * 3"},
    {"funct", funct_cmd, 2, -1, "funct name ?arg ...? -- calls an expression function: funct sqrt 2"},
};

}  // namespace

void register_expression_commands(interp* i) { korvaRegisterCommands(i, kExpressionCommands, "Expressions"); }
