// catch, try and error.
#include <cstdint>
#include <cstring>
#include <string>

#include "commands/families.h"
#include "expr/numbers.h"
#include "interp/korva.h"

namespace {

bool is_quiet_word(const char* w) { return std::strcmp(w, "-quiet") == 0; }

// Evaluates a script, silencing its first report when asked.
int guarded_eval(interp* i, const char* script, bool quiet) {
  // The quiet flag is cleared after every run, whatever the code, so later scripts report their
  // errors again.
  if (quiet) korvaSetQuietReport(true);
  int code = korvaEval(i, script);
  korvaSetQuietReport(false);
  return code;
}

int cmd_catch(interp* i, int argc, char** argv, void*) {
  const char* var = argc >= 3 ? argv[2] : nullptr;
  bool quiet = false;
  // "-quiet" counts wherever it stands from the second word after the script on.
  for (int k = 2; k < argc; ++k)
    if (is_quiet_word(argv[k])) quiet = true;
  // The variable is emptied first, so a successful run with an empty result leaves it empty.
  if (var) korvaAccessVar(i, var, "", 0);
  // The three error variables are reset only when the global interpreter runs the catch.
  if (i == _pglobal_interp) {
    set_var(i, "::errorInfo", "");
    set_var(i, "::errorCode", "0");
    set_var(i, "::errorLine", "0");
  }
  int code = guarded_eval(i, argv[1], quiet);
  std::string result = i->result;
  if (code == KORVA_OK) {
    if (var && !result.empty()) korvaAccessVar(i, var, result.c_str(), 0);
  } else {
    set_var(i, "::errorMsg", result.c_str());
    if (var) {
      // A failure with an empty message stores a fixed text instead, and another fixed text when
      // ::errorMsg cannot be read back.
      const char* value = result.empty() ? "catch: Exception trapped setting variable arg" : result.c_str();
      if (!korvaGetVar(i, "::errorMsg", -1)) value = "catch: Exception accessing errorMsg";
      korvaAccessVar(i, var, value, 0);
    }
  }
  // The answer is the script's code as a number, while catch itself always succeeds.
  korvaSetResult(i, std::to_string(code));
  return KORVA_OK;
}

int cmd_try(interp* i, int argc, char** argv, void*) {
  // The minimum of four words makes argv[2] and argv[3] present here.
  if (std::strcmp(argv[2], "catch") != 0) return korvaError(i, argv[0], "Error: Syntax is: try {code} catch {code}");
  bool quiet = argc > 4 && is_quiet_word(argv[4]);
  set_var(i, "errorInfo", "");
  set_var(i, "errorCode", "0");
  set_var(i, "errorLine", "0");
  int code = guarded_eval(i, argv[1], quiet);
  // The handler runs only for error or stop, and its code becomes the command's; any other code
  // passes through unchanged.
  if (code == KORVA_ERROR || code == KORVA_STOP) return guarded_eval(i, argv[3], quiet);
  return code;
}

int cmd_error(interp* i, int argc, char** argv, void*) {
  set_var(i, "::errorMsg", argv[1]);
  if (argc > 2) set_var(i, "::errorInfo", argv[2]);
  if (argc > 3) set_var(i, "::errorCode", argv[3]);
  if (argc > 4) set_var(i, "::errorLine", argv[4]);
  korvaSetResult(i, argv[1]);
  // Without a code word the command fails with KORVA_ERROR; with one, the number read from it is
  // returned as the result code.
  if (argc <= 3) return KORVA_ERROR;
  int64_t code = 0;
  korvaReadInt(argv[3], code);
  return static_cast<int>(code);
}

const CommandDef kErrorCommands[] = {
    {"catch", cmd_catch, 2, -1, "catch script ?varname? ?-quiet? -- run a script and answer its result code"},
    {"error", cmd_error, 2, 5, "error message ?info? ?code? ?line? -- fail with a message"},
    {"try", cmd_try, 4, -1, "try script catch handler ?-quiet? -- run the handler when the script fails"},
};

}  // namespace

void register_error_commands(interp* i) { korvaRegisterCommands(i, kErrorCommands, "Errors"); }
