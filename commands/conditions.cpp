// Conditions of the flow-control commands.
#include "commands/conditions.h"

#include <cstdlib>

#include "expr/infix.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "support/trim.h"

int korvaEvalCondition(interp* i, const char* condition, std::string& outcome) {
  int code;
  if (korvaOptions.expression) {
    code = korvaEvalExpression(i, condition, outcome);
  } else {
    code = korvaEval(i, condition);
    outcome = i->result;
  }
  return code;
}

int korvaEvalIfCondition(interp* i, const char* condition, bool first, std::string& outcome) {
  if (!korvaOptions.expression) return korvaEvalCondition(i, condition, outcome);
  std::string text = condition;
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
  return korvaEvalExpression(i, text, outcome);
}

bool korvaTruthIf(const std::string& outcome) {
  // The comparison commands give "0" or "1": no need for the number reader.
  if (outcome.size() == 1 && (outcome[0] == '0' || outcome[0] == '1')) return outcome[0] == '1';
  return std::strtod(outcome.c_str(), nullptr) != 0.0;
}

bool korvaTruthWhile(const std::string& outcome) {
  if (outcome.empty()) return false;
  return outcome.find_first_not_of("0.+-") != std::string::npos;
}

bool korvaTruthDecimal(const std::string& outcome) { return korvaDecimalOf(outcome.c_str()) != 0; }
