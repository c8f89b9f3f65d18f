// The pipeline from a script text to a run, and the exit status a run gives:
// shared by korva and skiprock.
#include "host/common/run.h"

#include <cstdint>

#include "host/common/interpreter.h"

#include "expr/numbers.h"
#include "interp/korva.h"
#include "commands/builtins.h"
#include "platform/console.h"
#include "plugin_host/lib_command.h"
#include "preproc/pipeline.h"
#include "preproc/preprocess.h"

// The interpreter is initialised before anything is registered into it; the built-ins go in first,
// then the plug-in host's `lib`.
void korvaCreateInterp(interp* i) {
  korvaInitInterp(i);
  korvaRegisterBuiltins(i);
  korvaRegisterPluginHost(i);
}

namespace korva {

// A full interpreter goes through korvaCreateInterp. A sandbox registers only the built-ins
// allowed by KORVA_BUILTINS_SANDBOX and never registers the plug-in host's `lib`.
Interpreter::Interpreter(Kind kind) {
  if (kind == Kind::full) {
    korvaCreateInterp(&i_);
    return;
  }
  korvaInitInterp(&i_);
  korvaRegisterBuiltins(&i_, KORVA_BUILTINS_SANDBOX);
}

Interpreter::~Interpreter() { korvaFreeInterp(&i_); }

}  // namespace korva

// KORVA_EXIT reads the result as an integer and keeps its low 8 bits: `exit 257` gives 1 and `exit
// -1` gives 255. Any code other than OK, RETURN or EXIT gives 1.
int korvaExitStatus(interp* i, int code) {
  switch (code) {
    case KORVA_OK:
    case KORVA_RETURN:
      return 0;
    case KORVA_EXIT: {
      int64_t status = 0;
      korvaReadInt(i->result.c_str(), status);
      return static_cast<int>(status & 0xff);
    }
    default:
      return 1;
  }
}

PipelineRun korvaRunProgramScript(interp* i, std::string text, bool echo) {
  PipelineRun run;
  // KORVA_PP_EXIT is tested before the sign, so it is taken as an exit whatever its value. After
  // it, a negative answer means refused and zero means nothing is left to run.
  const int prepared = korvaPrepareScript(text, "");
  if (prepared == KORVA_PP_EXIT) {
    run.stage = PipelineRun::Stage::exited;
    // The same 8-bit cut as korvaExitStatus, so `#exit 256` gives 0.
    run.status = korvaPreprocessor().exit_code & 0xff;
  } else if (prepared < 0) {
    run.stage = PipelineRun::Stage::refused;
  } else if (prepared == 0) {
    run.stage = PipelineRun::Stage::empty;
  } else if (echo) {
    platform::console_write(platform::Stream::out, text + "\n");
    run.stage = PipelineRun::Stage::echoed;
  } else {
    run.stage = PipelineRun::Stage::evaluated;
    run.code = korvaEval(i, text);
  }
  return run;
}
