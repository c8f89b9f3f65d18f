// korva: the script runner. Runs a script file, a text given with -c, or
// standard input, the way skiprock runs its embedded script.
//
//   korva FILE [ARG ...]
//   korva -c TEXT [ARG ...]
//   korva                      (the script is read from standard input; on a
//                               terminal, an interactive command line)
//   korva -E ...               (print the processed text instead of running it)
//   korva -h | --help | --version
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands/startup_vars.h"
#include "host/common/interpreter.h"
#include "host/common/repl.h"
#include "host/common/run.h"
#include "interp/korva.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/line_editor.h"
#include "platform/process.h"
#include "platform/user_folders.h"
#include "preproc/preprocess.h"

namespace {

// Deep script recursion needs far more stack than the process starts with;
// the evaluator's nesting limit keeps well inside this.
constexpr size_t kScriptStack = size_t{1} << 30;

const char kUsage[] =
    "usage: korva [-E] [FILE | -c TEXT] [ARG ...]\n"
    "       korva -h | --help | --version\n"
    "\n"
    "  FILE        run the script in FILE; ARG ... reach it as argv(1) ...\n"
    "  -c TEXT     run TEXT as the script\n"
    "  (nothing)   read the script from standard input; when that is a\n"
    "              terminal, type commands at the prompt (exit or Ctrl-D\n"
    "              leaves; history in $XDG_STATE_HOME/korva/history)\n"
    "  -E          print the preprocessed script instead of running it\n"
    "  -h, --help  print this text\n"
    "  --version   print the version\n"
    "\n"
    "Exit status: 0 at the script's end, N after `exit N`, 1 after an error.\n";

int usage() {
  platform::console_write(platform::Stream::err, kUsage);
  return 1;
}

// The options that answer about the program itself and end it; -1 when the
// first word is none of them (from there on, words belong to the script).
int program_option(const char* word) {
  if (std::strcmp(word, "-h") == 0 || std::strcmp(word, "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (std::strcmp(word, "--version") == 0) {
    std::printf("korva %s (built %s)\n", kKorvaVersion, kBuildDate);
    return 0;
  }
  return -1;
}

std::string full_path(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

// The status korva gives for what became of its script.
int korva_status(interp* i, const PipelineRun& run) {
  switch (run.stage) {
    case PipelineRun::Stage::refused:
      return 1;
    case PipelineRun::Stage::exited:
      return run.status;
    case PipelineRun::Stage::evaluated:
      return korvaExitStatus(i, run.code);
    default:
      return 0;  // empty, or echoed
  }
}

// The history file of the interactive command line, its folder made when
// missing; empty when there is no place for it (the session runs without).
std::string history_file() {
  std::string state = platform::state_folder();
  if (state.empty()) return "";
  std::string folder = state + "/korva";
  if (!platform::make_directories(folder)) return "";
  return folder + "/history";
}

int interactive() {
  std::unique_ptr<platform::LineEditor> editor = platform::make_line_editor(history_file());
  const char* list[] = {"korva"};
  int status = 0;
  platform::run_with_stack(kScriptStack, [&] {
    korva::Interpreter i;
    korvaSetStartVars(i.get(), 1, list);
    status = korvaInteractiveSession(i.get(), *editor);
  });
  platform::console_flush(platform::Stream::out);
  platform::console_flush(platform::Stream::err);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  platform::console_init();
  if (argc >= 2) {
    int answered = program_option(argv[1]);
    if (answered >= 0) return answered;
  }
  if (argc == 1 && platform::console_input_is_terminal()) return interactive();
  int first = 1;
  bool echo = argc >= 2 && std::strcmp(argv[1], "-E") == 0;
  if (echo) ++first;
  std::string text, script_name;
  int first_arg = first;
  if (argc > first && std::strcmp(argv[first], "-c") == 0) {
    if (argc < first + 2) return usage();
    text = argv[first + 1];
    script_name = "-c";
    first_arg = first + 2;
  } else if (argc > first) {
    std::string reason;
    if (!platform::read_file(argv[first], text, reason)) {
      platform::console_printf(platform::Stream::err, "korva: cannot read '%s': %s\n", argv[first], reason.c_str());
      return 1;
    }
    script_name = argv[first];
    korvaPreprocessor().script_file = full_path(script_name);
    first_arg = first + 1;
  } else {
    std::string reason;
    if (!platform::read_stdin(text, reason)) {
      platform::console_printf(platform::Stream::err, "korva: cannot read '-': %s\n", reason.c_str());
      return 1;
    }
    script_name = "-";
  }

  std::vector<const char*> list = {"korva", script_name.c_str()};
  for (int k = first_arg; k < argc; ++k) list.push_back(argv[k]);

  int status = 1;
  platform::run_with_stack(kScriptStack, [&] {
    korva::Interpreter i;
    korvaSetStartVars(i.get(), static_cast<int>(list.size()), list.data());
    status = korva_status(i.get(), korvaRunProgramScript(i.get(), text, echo));
  });
  platform::console_flush(platform::Stream::out);
  platform::console_flush(platform::Stream::err);
  return status;
}
