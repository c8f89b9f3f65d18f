// Runs the preprocessor in-process with fresh process-wide options and state
// and collects its result, the text it left and what it printed.
#pragma once

#include <string>

#include "interp/korva.h"
#include "commands/builtins.h"
#include "platform/console.h"
#include "platform/process.h"
#include "preproc/preprocess.h"

struct PreprocRun {
  int result = 0;
  std::string text;  // the text after the call
  std::string out;   // standard output (#echo, #exec puts ...)
  std::string err;   // standard error (messages)
};

inline void reset_process_values() {
  korvaResetProcess();
  korvaInstallPreprocessorInterp();
}

// Preprocesses `text` as the host does (evaluation on unless told otherwise).
// Options and state are left as the run left them, so tests can check them.
inline PreprocRun preprocess_with(const std::string& text, bool evaluate = true) {
  PreprocRun run;
  run.text = text;
  platform::console_capture(&run.out, &run.err);
  platform::run_with_stack(size_t{1} << 28, [&] { run.result = korvaPreprocess(&run.text, "", evaluate); });
  platform::console_flush(platform::Stream::out);
  platform::console_flush(platform::Stream::err);
  platform::console_capture(nullptr, nullptr);
  return run;
}

inline PreprocRun preprocess(const std::string& text, bool evaluate = true) {
  reset_process_values();
  return preprocess_with(text, evaluate);
}
