// The start-up variables: what korva, skiprock, the tests and the
// preprocessor's private interpreter all start from.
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

