// How the flow-control commands judge a condition. The `expression` option
// chooses between a command ("[eval]") and an infix expression ("[expr]"), and
// each command family reads the outcome by its own rule.
#pragma once

#include <string>

#include "interp/korva.h"

// Evaluates a condition in the current mode; the code, with the outcome in
// `outcome`. A condition value keeps its parsed form from one test to the next.
int korvaEvalExpressionCondition(interp* i, const korva::Value& condition, korva::Value& outcome);
inline int korvaEvalCondition(interp* i, const korva::Value& condition, korva::Value& outcome) {
  if (korvaOptions.expression) return korvaEvalExpressionCondition(i, condition, outcome);
  int code = korvaEvalValue(i, condition);
  outcome = i->result;
  return code;
}
// The condition of `if` (expression mode passes it through the words-only
// evaluation first); `elseif` conditions skip that step.
int korvaEvalIfCondition(interp* i, const korva::Value& condition, bool first, korva::Value& outcome);

// `if`: the outcome read as a floating-point number, true when non-zero.
bool korvaTruthIf(const korva::Value& outcome);
// `while` in command mode: false when empty or made only of 0 . + -.
bool korvaTruthWhileText(const korva::Value& outcome);
inline bool korvaTruthWhile(const korva::Value& outcome) {
  int64_t n;
  if (outcome.int_form(n)) return n != 0;
  return korvaTruthWhileText(outcome);
}
// `for`, `do`, and `while` in expression mode: a decimal integer, true when non-zero.
bool korvaTruthDecimal(const korva::Value& outcome);
