// proc, sub, return, gosub, goto and subst.
#include <cstring>
#include <string>

#include "commands/families.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "support/ascii_compare.h"

namespace {

int cmd_proc(interp* i, int, char** argv, void*) { return korvaDefineProc(i, argv[0], argv[1], argv[2], argv[3]); }

int cmd_sub(interp* i, int, char** argv, void*) {
  // An empty name is refused; otherwise nullptr goes in place of the parameter list.
  if (!*argv[1]) return korvaError(i, argv[0], "Name may not be empty");
  return korvaDefineProc(i, argv[0], argv[1], nullptr, argv[2]);
}

// A code name matches by its position among the result codes, and that position is the code. Any
// other word is read as a decimal number.
int code_of(const char* word) {
  for (int c = 0; c < kResultCodeCount; ++c)
    if (korva::text_equal(word, korvaCodeName(c), 0, true)) return c;
  return static_cast<int>(korvaDecimalOf(word));
}

int cmd_return(interp* i, int argc, const korva::Value* argv, void*) {
  const korva::Value empty;
  const korva::Value* value = argc > 1 ? &argv[1] : &empty;
  int code = KORVA_RETURN;
  // Only the first -code counts, and at position 1 it moves the value to the fourth word. `return
  // -code error msg` returns msg with the error code, and `return -code break` returns an empty
  // value. A -code with no word after it gives KORVA_OK.
  for (int k = 1; k < argc; ++k) {
    if (!(argv[k] == "-code")) continue;
    if (k == 1) value = argc == 4 ? &argv[3] : &empty;
    code = k + 1 < argc ? code_of(argv[k + 1].c_str()) : KORVA_OK;
    break;
  }
  korvaSetResult(i, *value);  // shared, not copied
  return code;
}

int cmd_gosub(interp* i, int, char** argv, void*) {
  Command* c = korvaGetCommand(i, argv[1]);
  // Finding a command is not enough: it must carry the proc flag, and its stored name must equal
  // the word as written.
  if (!c || !(c->flags & KORVA_CMD_PROC) || c->name != argv[1]) return korvaError(i, argv[0], "'%s' is not a valid proc or sub", argv[1]);
  korvaCmdFunc handler = c->handler;
  void* privdata = c->privdata;
  // The name is copied into a writable string because the handler takes char*. The word list holds
  // only that name, so the proc receives no arguments.
  std::string name = argv[1];
  char* words[2] = {name.data(), nullptr};
  int code = handler(i, 1, words, privdata);
  // A return inside the proc ends only the proc, and gosub then reports OK.
  return code == KORVA_RETURN ? KORVA_OK : code;
}

int cmd_goto(interp* i, int, char** argv, void*) {
  // The label travels in the result together with code goto, for an enclosing block to read.
  korvaSetResult(i, argv[1]);
  return KORVA_GOTO;
}

int cmd_subst(interp* i, int argc, char** argv, void*) {
  int flags = KORVA_SUBST_COMMANDS | KORVA_SUBST_VARIABLES | KORVA_SUBST_BACKSLASHES;
  int k = 1;
  // Every word before the last must be one of the three options, and each clears one flag; the
  // last word is always the text.
  for (; k < argc - 1; ++k) {
    if (std::strcmp(argv[k], "-nobackslashes") == 0) flags &= ~KORVA_SUBST_BACKSLASHES;
    else if (std::strcmp(argv[k], "-nocommands") == 0) flags &= ~KORVA_SUBST_COMMANDS;
    else if (std::strcmp(argv[k], "-novariables") == 0) flags &= ~KORVA_SUBST_VARIABLES;
    else return korvaError(i, argv[0], "Unknown option '%s'", argv[k]);
  }
  std::string out;
  int code = korvaSubst(i, argv[argc - 1], flags, out);
  // On failure the code is passed on, and out is not made the result.
  if (code != KORVA_OK) return code;
  korvaSetResult(i, out);
  return KORVA_OK;
}

const CommandDef kProcCommands[] = {
    {"gosub", cmd_gosub, 2, -1, "gosub name -- call a procedure or sub without arguments"},
    {"goto", cmd_goto, 2, 2, "goto label -- jump to a label of the enclosing block"},
    {"proc", cmd_proc, 4, -1, "proc name params body -- define a procedure ({name default} and a last args allowed)"},
    korvaValueCommand<cmd_return>("return", 1, 4,
                                  "return ?value? ?-code code? -- end the procedure with a value (and a code)"),
    {"sub", cmd_sub, 3, -1, "sub name body -- define a procedure without parameters"},
    {"subst", cmd_subst, 2, 5,
     "subst ?-nobackslashes? ?-nocommands? ?-novariables? text -- substitute without running the text"},
};

}  // namespace

void register_proc_commands(interp* i) { korvaRegisterCommands(i, kProcCommands, "Procedures"); }
