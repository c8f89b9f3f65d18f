// The rewriting pass: after the scan, every bracketed `calc` command becomes
// the nested prefix command it stands for, and every bracketed `expr` gets its
// expression grouped once, so neither is translated again at run time.
#pragma once

#include <string>

struct interp;
namespace korva {
class ItemList;
}

namespace korva::pp {

class PrivateInterp;

// The two steps of the infix machinery the pass relies on; tests may put
// their own in place.
struct ExpressionTranslator {
  // 0 success, 1 an improper run of + and - signs, other values failure.
  int (*group)(const std::string& text, std::string& grouped);
  // 0 success.
  int (*decompose)(interp* i, const std::string& infix, std::string& prefix, const ItemList* macros);
};
const ExpressionTranslator& default_translator();

enum class RewriteResult {
  ok,
  failed,     // an expression could not be grouped or translated
  abandoned,  // a calc/expr group does not close
};

// Rewrites `text` in place; on a result other than ok it is left as it was.
// Failures print their messages here. The translator gets the interpreter of
// `priv` (created only when a calc needs translating; null when priv is).
RewriteResult rewrite_expressions(std::string& text, PrivateInterp* priv, const ItemList* macros,
                                  const ExpressionTranslator& translator);

}  // namespace korva::pp
