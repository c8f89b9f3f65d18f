// The path every caller takes from a script text to a run: the preprocessor
// (while `option preprocessor` is on), the number-literal pass, evaluation.
// The host, the korva runner and `source` share it.
#pragma once

#include <string>

struct interp;

// Prepares `text` for evaluation. Answers the preprocessor's result: the
// length of the prepared text, 0 when it is empty, a negative KORVA_PP_ code
// after a failure (messages printed, text unchanged). With the preprocessor
// switched off the text is left as it is (no literal pass either) and its
// length is answered.
int korvaPrepareScript(std::string& text, const char* context);

// Prepares `text` and evaluates it in `i`; answers the interpreter code. A
// preprocessor failure is KORVA_ERROR with nothing evaluated; an empty text is
// KORVA_OK with nothing evaluated; `#exit N` is KORVA_EXIT with N as the
// result, exactly as the `exit` command leaves it.
int korvaEvalScriptText(interp* i, std::string text, const char* context);
