// The infix expression machinery behind `expr`, `calc`, `funct`, conditions
// under `option expression on` and the preprocessor's [calc ...] rewriting.
// It computes nothing itself: every operation is the prefix command of the
// operator's name, called through the evaluator.
#pragma once

#include <string>

struct interp;
namespace korva {
class ItemList;
}

// The grouping pass: parenthesises so that * / ** bind tighter than + and -,
// and && / || loosest. 0 success, 1 an improper run of + and - signs, any
// other value a failure.
int korvaGroupExpression(const std::string& text, std::string& grouped);

// Translates grouped infix text into one nested prefix command ("1+2*3" ->
// "+ 1 [* 2 3]"). 0 on success. The preprocessor passes its macro table.
int DecomposeExpression(interp* i, const std::string& infix, std::string& prefix,
                        const korva::ItemList* macros = nullptr);

// Evaluates infix text left to right (the `expr` route, also used for flow
// control conditions). Returns the interpreter code; the value is left in
// `value` (and the interpreter result).
int korvaEvalExpression(interp* i, const std::string& text, std::string& value);
