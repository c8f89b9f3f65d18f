// korva: the script runner. Runs a script file, a text given with -c, or
// standard input, the way skiprock runs its embedded script.
//
//   korva FILE [ARG ...]
//   korva -c TEXT [ARG ...]
//   korva                      (the script is read from standard input)
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/startup.h"
#include "interp/korva.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

// Deep script recursion needs far more stack than the process starts with;
// the evaluator's nesting limit keeps well inside this.
constexpr size_t kScriptStack = size_t{1} << 30;

int usage() {
  std::fprintf(stderr, "usage: korva [FILE | -c TEXT] [ARG ...]\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  platform::console_init();
  std::string text, script_name;
  int first_arg = 1;
  if (argc >= 2 && std::strcmp(argv[1], "-c") == 0) {
    if (argc < 3) return usage();
    text = argv[2];
    script_name = "-c";
    first_arg = 3;
  } else if (argc >= 2) {
    std::string reason;
    if (!platform::read_file(argv[1], text, reason)) {
      std::fprintf(stderr, "korva: cannot read '%s': %s\n", argv[1], reason.c_str());
      return 1;
    }
    script_name = argv[1];
    first_arg = 2;
  } else {
    std::string reason;
    if (!platform::read_stdin(text, reason)) {
      std::fprintf(stderr, "korva: cannot read '-': %s\n", reason.c_str());
      return 1;
    }
    script_name = "-";
  }

  std::vector<const char*> list = {"korva", script_name.c_str()};
  for (int k = first_arg; k < argc; ++k) list.push_back(argv[k]);

  int status = 1;
  platform::run_with_stack(kScriptStack, [&] {
    interp i;
    korvaCreateInterp(&i);
    korvaSetStartVars(&i, static_cast<int>(list.size()), list.data());
    int code = korvaRunScriptText(&i, text);
    status = korvaExitStatus(&i, code);
    korvaFreeInterp(&i);
  });
  platform::console_flush(platform::Stream::out);
  platform::console_flush(platform::Stream::err);
  return status;
}
