// Pieces of the evaluator shared inside interp/ (not part of the public API).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interp/korva.h"
#include "interp/internal/parser.h"

// Expands the text of a "${...}" or "$$name" reference into a variable's value.
bool korvaExpandName(interp* i, std::string_view text, std::string& value);
// The same for a name compiled into pieces (see korvaNamePiece); false
// whenever the text's own expansion is needed (it also reports the errors).
struct korvaNamePiece;
bool korvaExpandNamePieces(interp* i, const std::vector<korvaNamePiece>& pieces, korva::Value& value);
// The array element a variable token of a compiled script names ("$a(k$i)"),
// read through the subscript's own recorded stream when it is one word of
// literal text and plain variables; false whenever the text's own reading is
// needed (it also reports the errors).
struct korvaCachedToken;
struct korvaTokenExtra;
bool korvaReadCompiledElement(interp* i, const char* script, const korvaCachedToken& t, korvaTokenExtra& extra,
                              const std::string& name, korva::Value& value);
// The value a PT_VAR token (text t) stands for; 1 after reporting an error.
int korvaSubstituteVariable(interp* i, korvaParser* p, const std::string& t, korva::Value& out);
// Reads the array element a PT_VAR token with a subscript names.
int evalResolveArray(interp* i, korvaParser* p, const char* name, std::string& out);
// The words of a command joined as one list text (the words-only form).
std::string korvaJoinWords(int argc, char* const* argv);
// Reports a message and tells whether it was printed.
enum class ReportOutcome { dropped, recorded, printed };
ReportOutcome korvaReport(interp* i, const std::string& message);
// The command-stack entry for a command, as the error report prints it.
std::string korvaStackEntry(int argc, char* const* argv);
// The single-step prompt; KORVA_OK to run the command, KORVA_STOP to quit.
int korvaStepPrompt(interp* i, const char* command_word);
// Trace lines around a dispatched command.
bool korvaTraced(interp* i, const char* command_word);
void korvaTraceExec(interp* i, long counter, int argc, char* const* argv);
void korvaTraceReturn(interp* i, long counter, const char* command_word);
