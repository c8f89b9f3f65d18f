// Conditions of the flow-control commands.
#include "commands/conditions.h"

#include <cstdlib>

#include "expr/infix.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "support/trim.h"

namespace {

// The outcome is set even when the code is an error, and the code is passed through unchanged.
int eval_expression(interp* i, const std::string& text, korva::Value& outcome) {
  std::string out;
  int code = korvaEvalExpression(i, text, out);
  outcome = std::move(out);
  return code;
}

}  // namespace

int korvaEvalExpressionCondition(interp* i, const korva::Value& condition, korva::Value& outcome) {
  return eval_expression(i, condition.text(), outcome);
}

int korvaEvalIfCondition(interp* i, const korva::Value& condition, bool first, korva::Value& outcome) {
  if (!korvaOptions.expression) return korvaEvalCondition(i, condition, outcome);
  std::string text = condition.text();
  // On the first condition, the text is trimmed, CR and LF are removed, and it is run as a script.
  // Its result text then becomes the expression, and an empty result yields an empty outcome with
  // KORVA_OK.
  if (first) {
    korva::trim(text);
    std::string joined;
    for (char c : text)
      if (c != '\r' && c != '\n') joined += c;
    int code = korvaEval(i, joined.c_str(), 1);
    if (code != KORVA_OK) return code;
    text = i->result;
    if (text.empty()) {
      outcome.clear();
      return KORVA_OK;
    }
  }
  return eval_expression(i, text, outcome);
}

bool korvaTruthIf(const korva::Value& value) {
  int64_t n;
  // An integer form, when the value has one, decides without parsing the text.
  if (value.int_form(n)) return n != 0;
  const std::string& outcome = value.text();
  // The comparison commands give "0" or "1": no need for the number reader.
  if (outcome.size() == 1 && (outcome[0] == '0' || outcome[0] == '1')) return outcome[0] == '1';
  // Text that does not parse as a number gives 0 and so counts as false.
  return std::strtod(outcome.c_str(), nullptr) != 0.0;
}

bool korvaTruthWhileText(const korva::Value& value) {
  const std::string& outcome = value.text();
  if (outcome.empty()) return false;
  // "0.0", "-0" and "+." are false, while any other character, such as in "abc", makes the value
  // true.
  return outcome.find_first_not_of("0.+-") != std::string::npos;
}

bool korvaTruthDecimal(const korva::Value& value) {
  int64_t n;
  if (value.int_form(n)) return n != 0;
  return korvaDecimalOf(value.c_str()) != 0;
}
