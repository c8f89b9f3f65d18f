// Placeholder until the infix evaluator lands: every entry reports failure.
#include "expr/infix.h"

int korvaGroupExpression(const std::string& text, std::string& grouped) {
  grouped = text;
  return 2;
}

int DecomposeExpression(interp*, const std::string&, std::string&, const korva::ItemList*) { return 1; }

int korvaEvalExpression(interp*, const std::string&, std::string& value) {
  value.clear();
  return 1;
}

#include "commands/families.h"
void register_expression_commands(interp*) {}
