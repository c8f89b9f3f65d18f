// source: runs a script file in the current interpreter through the same
// preprocess -> literal pass -> evaluate pipeline as the runner.
#include <string>

#include "commands/families.h"
#include "interp/korva.h"
#include "platform/files.h"
#include "preproc/pipeline.h"
#include "preproc/preprocess.h"
#include "support/escape.h"

namespace {

int cmd_source(interp* i, int, char** argv, void*) {
  std::string path = korvaOptions.escape ? korva::unescape_text(argv[1]) : std::string(argv[1]);
  std::string text, reason;
  if (!platform::read_file(path, text, reason)) return korvaError(i, argv[0], "Can't read '%s': %s", path.c_str(), reason.c_str());
  std::string saved = korvaPreprocessor().script_file;
  korvaPreprocessor().script_file = path;
  int code = korvaEvalScriptText(i, std::move(text), "source");
  korvaPreprocessor().script_file = saved;
  // `return` in the file ends the file, not the procedure that sourced it.
  return code == KORVA_RETURN ? KORVA_OK : code;
}

const CommandDef kSourceCommands[] = {
    {"source", cmd_source, 2, 2, "source file -- run a script file here (preprocessed like the runner's scripts)", KORVA_CMD_OUTSIDE},
};

}  // namespace

void register_source_commands(interp* i) { korvaRegisterCommands(i, kSourceCommands, "Interpreter"); }
