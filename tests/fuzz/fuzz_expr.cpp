// expr and calc on arbitrary text: grouping, translation and evaluation.
#include "expr/infix.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInterp fi;
  std::string text = fuzz_text(data, size);
  std::string value, grouped, prefix;
  korvaEvalExpression(fi.get(), text, value);
  if (korvaGroupExpression(text, grouped) == 0 && DecomposeExpression(fi.get(), grouped, prefix) == 0)
    korvaEval(fi.get(), prefix);
  return 0;
}
