// The macro preprocessor: removes comments, carries out conditional sections,
// defines and expands macros, converts C-like escapes, runs preprocess-time
// commands and rewrites bracketed calc/expr commands, before a script text is
// evaluated. Also the number-literal pass that runs after it.
#pragma once

#include <string>

namespace korva {
class hash_table;
}
struct interp;

// The preprocessor evaluates #if conditions and #exec texts in a private
// interpreter of its own. The layer that knows the built-in commands hands it
// the routine that makes one (registers the commands and the start-up
// variables into a prepared record); without it the private interpreter has
// no commands.
void korvaSetPreprocessorInterpMaker(void (*make)(interp*));

// Results of korvaPreprocess below 1. A positive result is the length of the
// processed text; 0 means the text was (or became) empty.
enum : int {
  KORVA_PP_UNCLOSED_IF = -1,      // a section without its #endif, or nested sections
  KORVA_PP_UNEXPECTED_ENDIF = -2,
  KORVA_PP_BAD_ESCAPE = -3,       // an invalid \x escape
  KORVA_PP_QUOTES = -4,           // an odd number of double quotes
  KORVA_PP_BRACES = -5,
  KORVA_PP_BRACKETS = -6,
  KORVA_PP_PARENS = -7,
  KORVA_PP_ABANDONED = -8,
  KORVA_PP_UNHANDLED = -9,
  KORVA_PP_NULL_TEXT = -10,
  KORVA_PP_EXIT = -12,            // #exit with an argument: korvaPreprocessor().exit_code holds it
  KORVA_PP_EXPRESSION = -13,      // a calc/expr expression could not be rewritten
};

// Preprocesses a whole script text in place. `context` names the caller
// ("source", "load", "cli", or "" from the host) and changes nothing;
// `evaluate` false reads #if and #exec without running them (no section is then
// skipped). Messages for failures are printed here; on a result below 0 the
// text is left as it was.
int korvaPreprocess(std::string* text, const char* context, bool evaluate);

// Replaces each word of `text` that names a macro by the macro's value (one
// level); a double quote at both ends of the outcome is removed.
void korvaExpandMacros(std::string& text, const korva::hash_table& macros);

// Rewrites 0x / &h, 0b / &b and 0o literals outside double quotes as decimal
// numbers.
void korvaConvertNumberLiterals(std::string& text);

// What the preprocessor keeps per process (its slot of the process record)
// and shares with the rest of the program.
struct korvaPreprocessorState {
  // `assert` checks only while this is true: #define NDEBUG clears it and
  // #undef NDEBUG sets it again.
  bool assertions_enabled = true;
  // The status `#exit N` asks the program to end with.
  int exit_code = 0;
  // Full path of the script file being run (the runner and `source` set it);
  // empty when the text came from elsewhere. #__FILE__ shows it.
  std::string script_file;
  // Runs in progress: a run may start further runs (`source` inside #exec).
  int nesting = 0;
  // Fills the private interpreter of a run (korvaSetPreprocessorInterpMaker).
  void (*make_interp)(interp*) = nullptr;
};
korvaPreprocessorState& korvaPreprocessor();
