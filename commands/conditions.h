// How the flow-control commands judge a condition. The `expression` option
// chooses between a command ("[eval]") and an infix expression ("[expr]"), and
// each command family reads the outcome by its own rule.
#pragma once

#include <string>

struct interp;

// Evaluates a condition in the current mode; the code, with the outcome text
// in `outcome`.
int korvaEvalCondition(interp* i, const char* condition, std::string& outcome);
// The condition of `if` (expression mode passes it through the words-only
// evaluation first); `elseif` conditions skip that step.
int korvaEvalIfCondition(interp* i, const char* condition, bool first, std::string& outcome);

// `if`: the outcome read as a floating-point number, true when non-zero.
bool korvaTruthIf(const std::string& outcome);
// `while` in command mode: false when empty or made only of 0 . + -.
bool korvaTruthWhile(const std::string& outcome);
// `for`, `do`, and `while` in expression mode: a decimal integer, true when non-zero.
bool korvaTruthDecimal(const std::string& outcome);
