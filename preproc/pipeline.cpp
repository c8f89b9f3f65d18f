// From a script text to a run: preprocessor, number-literal pass, evaluation.
#include "preproc/pipeline.h"

#include "interp/korva.h"
#include "preproc/preprocess.h"

// With the preprocessor off, this is the raw length, so an empty text still answers 0 and
// korvaEvalScriptText evaluates nothing.
int korvaPrepareScript(std::string& text, const char* context) {
  if (!korvaOptions.preprocessor) return static_cast<int>(text.size());
  int result = korvaPreprocess(&text, context, true);
  // Only a positive result has a text to convert: a failure leaves the text untouched and 0 means
  // it is empty.
  if (result > 0) korvaConvertNumberLiterals(text);
  return result;
}

int korvaEvalScriptText(interp* i, std::string text, const char* context) {
  int prepared = korvaPrepareScript(text, context);
  // The exit code is checked before the general negative case, since KORVA_PP_EXIT is itself below
  // 0.
  if (prepared == KORVA_PP_EXIT) {
    korvaSetResult(i, std::to_string(korvaPreprocessor().exit_code));
    return KORVA_EXIT;
  }
  if (prepared < 0) return KORVA_ERROR;
  if (prepared == 0) {
    korvaSetResult(i, "", 0);
    return KORVA_OK;
  }
  return korvaEval(i, text);
}
