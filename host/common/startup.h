// What the two programs share: the start-up variables and the pipeline that
// turns a script text into a run (preprocess, number literals, evaluate).
#pragma once

#include <string>
#include <vector>

struct interp;

// The language version (`tcl_version`) and the build's date and time
// (`tcl_date`), as the programs print them.
extern const char kKorvaVersion[];
extern const char* const kBuildDate;

// Creates the start-up variables from an argument list: element 0 is a
// placeholder, then the program (or script) path, then the arguments.
void korvaSetStartVars(interp* i, int count, const char* const* list);

// Sets the start-up variables from the list korvaSetStartVars last received,
// so that a private interpreter (the preprocessor's) sees what the program's
// interpreter sees.
void korvaSetStartVarsAgain(interp* i);

// A ready interpreter: created, every built-in registered.
void korvaCreateInterp(interp* i);

// Runs a script text the way the host runs its embedded script (preprocessor,
// number-literal pass, evaluation; see preproc/pipeline.h) and answers the
// interpreter's code for it: KORVA_ERROR when the preprocessor refused the
// text, KORVA_EXIT with the status as result after `#exit N`.
int korvaRunScriptText(interp* i, const std::string& text);

// The process exit status for a script that ended with `code`.
int korvaExitStatus(interp* i, int code);
