// Waiting, the clock and ending a script: sleep, timer, die, exit, stop.
#include <cstdint>
#include <cstring>
#include <string>

#include "commands/families.h"
#include "expr/numbers.h"
#include "commands/builtins.h"
#include "interp/korva.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "support/escape.h"

namespace {

// The longest wait a sandboxed script gets.
constexpr long kSandboxSleepMs = 1;

int cmd_sleep(interp* i, int, char** argv, void*) {
  long ms = static_cast<long>(korvaDecimalOf(argv[1]));
  // In a sandbox any longer wait is cut to kSandboxSleepMs, so a sandboxed script never waits more
  // than that per call.
  if (korvaSandboxed(i) && ms > kSandboxSleepMs) ms = kSandboxSleepMs;
  platform::sleep_ms(ms);
  korvaSetResult(i, "1");
  return KORVA_OK;
}

int cmd_timer(interp* i, int, char**, void*) {
  // Only the low 32 bits of the monotonic count are kept, so the value wraps to 0 after 4294967295
  // ms; elapsed time is the difference of two readings.
  korvaSetResult(i, std::to_string(static_cast<uint32_t>(platform::monotonic_ms())));
  return KORVA_OK;
}

int cmd_die(interp* i, int argc, char** argv, void*) {
  const char* message = nullptr;
  // The result is cleared first, so a die without -code ends with an empty value.
  korvaSetResult(i, "", 0);
  for (int k = 1; k < argc; ++k) {
    // -code takes the next word as the result, and the first other word is the message. `die oops
    // -code 3` prints oops and leaves 3. A final -code with nothing after it becomes the message
    // if none was seen.
    if (std::strcmp(argv[k], "-code") == 0 && k + 1 < argc) korvaSetResult(i, argv[++k]);
    else if (!message) message = argv[k];
  }
  if (message) platform::console_write(platform::Stream::out, korva::unescape_text(message) + "\r\n");
  // The colour is reset even when no message was printed.
  platform::console_reset_color(platform::Stream::out);
  return KORVA_EXIT;
}

int cmd_exit(interp* i, int argc, char** argv, void*) {
  korvaSetResult(i, argc > 1 ? argv[1] : "");
  return KORVA_EXIT;
}

// stop leaves the result as the previous command left it.
int cmd_stop(interp*, int, char**, void*) { return KORVA_STOP; }

const CommandDef kProcessCommands[] = {
    {"die", cmd_die, 1, -1, "die ?message? ?-code value? -- print the message and end the script"},
    {"exit", cmd_exit, 1, 2, "exit ?value? -- end the script (the value is the program's exit status)"},
    {"sleep", cmd_sleep, 2, 2, "sleep ms -- wait the given number of milliseconds"},
    {"stop", cmd_stop, 1, 1, "stop -- abandon the script"},
    {"timer", cmd_timer, 1, 1, "timer -- a millisecond counter for measuring elapsed time"},
};

}  // namespace

void register_process_commands(interp* i) { korvaRegisterCommands(i, kProcessCommands, "Control flow"); }
