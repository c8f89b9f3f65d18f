// Start-up registration of the whole built-in command library.
#pragma once

struct interp;

// Registers every built-in command. With KORVA_BUILTINS_SANDBOX the commands
// that reach outside the interpreter (files, programs, the console, the
// current folder) are left out and `sleep` waits a few milliseconds at most:
// the set for running text nobody vouches for.
enum : unsigned { KORVA_BUILTINS_ALL = 0, KORVA_BUILTINS_SANDBOX = 1 };
void korvaRegisterBuiltins(interp* i, unsigned flags = KORVA_BUILTINS_ALL);
// True in an interpreter registered with KORVA_BUILTINS_SANDBOX.
bool korvaSandboxed(interp* i);
// Hands the preprocessor the maker of its private interpreter (every
// built-in and the start-up variables). korvaRegisterBuiltins does it too.
void korvaInstallPreprocessorInterp();
