/*
 * Shared test helpers. Each TestInterp resets process-wide state before its interpreter exists,
 * then sets the start-up variables as for a run of test.kv. eval captures console output around
 * one korvaEval call on a large stack. run_script and check_scripts use a fresh interpreter for
 * every script, so no variables carry over between rows.
 */
#include "korva_test.h"

#include <gtest/gtest.h>

#include "commands/builtins.h"
#include "commands/startup_vars.h"
#include "host/common/run.h"
#include "platform/console.h"
#include "platform/process.h"

namespace {
// Tests that run the preprocessor alone still give it its private interpreter.
const bool kPreprocessorReady = (korvaInstallPreprocessorInterp(), true);
constexpr size_t kTestStack = size_t{1} << 30;
}

// Process-wide options and state start fresh before the interpreter is made.
static korva::Interpreter::Kind fresh_process_state() {
  korvaResetProcess();
  return korva::Interpreter::Kind::full;
}

// fresh_process_state runs inside the member initialiser, so the reset happens before owner_ is
// constructed, not after it.
TestInterp::TestInterp() : owner_(fresh_process_state()) {
  const char* list[] = {"korva", "test.kv"};
  korvaSetStartVars(get(), 2, list);
}

TestInterp::~TestInterp() = default;

ScriptRun TestInterp::eval(const std::string& script) {
  ScriptRun run;
  platform::console_capture(&run.out, &run.err);
  platform::run_with_stack(kTestStack, [&] { run.code = korvaEval(get(), script); });
  platform::console_flush(platform::Stream::out);
  platform::console_flush(platform::Stream::err);
  // Capture is switched off only after both streams are flushed, so buffered text still lands in
  // run.out and run.err.
  platform::console_capture(nullptr, nullptr);
  run.result = get()->result;
  return run;
}

ScriptRun run_script(const std::string& script) {
  TestInterp t;
  return t.eval(script);
}

void check_scripts(std::initializer_list<ScriptCase> cases, const char* setup) {
  for (const auto& c : cases) {
    // setup is joined straight onto the row's script with no separator, so it has to end in its
    // own ; or newline.
    ScriptRun r = run_script(setup ? std::string(setup) + c.script : std::string(c.script));
    EXPECT_EQ(r.code, c.code) << c.script << "\n" << r.err;
    if (c.result) {
      EXPECT_EQ(r.result, c.result) << c.script;
    }
    if (c.out) {
      EXPECT_EQ(r.out, c.out) << c.script;
    }
  }
}
