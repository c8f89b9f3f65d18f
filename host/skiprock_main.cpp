// skiprock: the screensaver. Prepares the console, reads its command line,
// builds the interpreter and runs the script it carries; the script does the
// rest (configuration, the window, the balls).
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/startup_vars.h"
#include "expr/random.h"
#include "host/common/interpreter.h"
#include "host/common/run.h"
#include "host/skiprock/command_line.h"
#include "host/skiprock/embedded_script.h"
#include "host/skiprock/help_page.h"
#include "host/skiprock/user_folder.h"
#include "interp/korva.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/pager.h"
#include "platform/process.h"

namespace {

using platform::Stream;

// The same deep-recursion allowance as the korva runner.
constexpr size_t kScriptStack = size_t{1} << 30;

// The C library's generator, for anything that still draws from it: seeded
// from the clock, then once more from the script generator.
void seed_generators() {
  const uint64_t ticks = platform::monotonic_ms();
  std::srand(static_cast<unsigned>(ticks * static_cast<uint64_t>(platform::local_time().millisecond)));
  std::srand(static_cast<unsigned>(korvaScriptRandom().range(0, 32767)));
}

// The status skiprock gives: the script's own ending does not change it.
int host_status(const PipelineRun& run) {
  switch (run.stage) {
    case PipelineRun::Stage::refused:
    case PipelineRun::Stage::empty:
      return 1;
    case PipelineRun::Stage::exited:
      return run.status;
    default:
      return 0;
  }
}

int finish(int status) {
  platform::console_flush(Stream::out);
  platform::console_flush(Stream::err);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  platform::console_init();  // the terminal, with its 32768-byte output buffer
  seed_generators();

  const skiprock::CommandLine line = skiprock::read_command_line(argc, argv);
  switch (line.verdict) {
    case skiprock::CommandLine::Verdict::embedded_quote:
      platform::console_write(Stream::out, skiprock::kEmbeddedQuoteMessage);
      return finish(4);
    case skiprock::CommandLine::Verdict::too_many_words:
      platform::console_write(Stream::out, skiprock::kTooManyWordsMessage);
      return finish(1);
    case skiprock::CommandLine::Verdict::help:
      platform::pager_show(skiprock::help_page(), skiprock::kHelpTitleAttribute);
      return finish(0);
    case skiprock::CommandLine::Verdict::run:
      break;
  }

  // Placeholder, program path, then every word as the system passed it.
  std::vector<const char*> list = {"skiprock.exe"};
  for (int k = 0; k < argc; ++k) list.push_back(argv[k]);

  int status = 1;
  platform::run_with_stack(kScriptStack, [&] {
    korva::Interpreter i;
    skiprock::make_user_folder();
    std::string script(kRicochetScript, kRicochetScript_size);
    korvaSetStartVars(i.get(), static_cast<int>(list.size()), list.data());
    status = host_status(korvaRunProgramScript(i.get(), std::move(script), line.echo));
  });
  return finish(status);
}
