// What the two programs share after start-up: the pipeline that turns a
// script text into a run (preprocess, number literals, evaluate) and the exit
// status it gives.
#pragma once

#include <string>

struct interp;

// A ready interpreter: created, every built-in and the plug-in host's `lib`
// registered.
void korvaCreateInterp(interp* i);

// Runs a script text the way the host runs its embedded script (preprocessor,
// number-literal pass, evaluation; see preproc/pipeline.h) and answers the
// interpreter's code for it: KORVA_ERROR when the preprocessor refused the
// text, KORVA_EXIT with the status as result after `#exit N`.
int korvaRunScriptText(interp* i, const std::string& text);

// The process exit status for a script that ended with `code`.
int korvaExitStatus(interp* i, int code);
