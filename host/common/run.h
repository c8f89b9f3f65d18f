// What the two programs share after start-up: the pipeline that turns a
// script text into a run (preprocess, number literals, evaluate) and the exit
// status it gives.
#pragma once

#include <string>

struct interp;

// A ready interpreter: created, every built-in and the plug-in host's `lib`
// registered.
void korvaCreateInterp(interp* i);

// The process exit status for a script that ended with `code`.
int korvaExitStatus(interp* i, int code);

// What the pipeline made of a program's script: the two programs part ways
// only in the statuses they give for it.
struct PipelineRun {
  enum class Stage {
    refused,    // the preprocessor failed (its messages are out)
    empty,      // nothing left to run
    exited,     // `#exit N`: status holds N
    echoed,     // echo mode: the prepared text was printed
    evaluated,  // code holds the interpreter's code
  };
  Stage stage = Stage::refused;
  int code = 0;
  int status = 0;
};

// Prepares the text; in echo mode prints it followed by "\n" instead of
// evaluating it.
PipelineRun korvaRunProgramScript(interp* i, std::string text, bool echo);
