// puts and flush on the standard streams.
#include <strings.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "commands/families.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "platform/console.h"
#include "support/escape.h"

using platform::Stream;

namespace {

enum class Target { out, err, in, handle };

Target stream_of(const char* word) {
  if (word[0] != 's' && word[0] != 'S') return Target::handle;
  if (strcasecmp(word, "stderr") == 0) return Target::err;
  if (strcasecmp(word, "stdin") == 0) return Target::in;
  return Target::out;
}

int invalid_handle(interp* i, const char* cmd, const char* word) {
  int64_t handle = 0;
  korvaReadInt(word, handle);
  return korvaError(i, cmd, "Invalid stream handle '%li'", static_cast<long>(handle));
}

int cmd_puts(interp* i, int argc, char** argv, void*) {
  if (argc < 2) return KORVA_OK;
  bool newline = true;
  int first = 1, last = argc - 1;
  if (std::strcmp(argv[last], "-nonewline") == 0 && argc > 2) {
    newline = false;
    --last;
  } else if (std::strcmp(argv[1], "-nonewline") == 0 && argc > 2) {
    newline = false;
    ++first;
  }
  int words = last - first + 2;  // counting the command word
  if (words > 4) return korvaError(i, argv[0], "Too many arguments (%li)", static_cast<long>(words - 1));
  Target target = Target::out;
  const char* text = argv[first];
  if (words >= 3) {
    target = stream_of(argv[first]);
    text = argv[first + 1];
  }
  if (target == Target::handle) return invalid_handle(i, argv[0], argv[first]);
  std::string out = korvaOptions.escape ? korva::unescape_text(text) : std::string(text);
  if (newline) out += "\r\n";
  if (target != Target::in) platform::console_write(target == Target::err ? Stream::err : Stream::out, out);
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

int cmd_flush(interp* i, int argc, char** argv, void*) {
  bool ok = true;
  if (argc < 2 || strcasecmp(argv[1], "stdout") == 0) ok = platform::console_flush(Stream::out);
  else if (strcasecmp(argv[1], "stderr") == 0) ok = platform::console_flush(Stream::err);
  else ok = false;  // no file handle is open
  korvaSetResult(i, ok ? "1" : "0");
  return KORVA_OK;
}

const CommandDef kOutputCommands[] = {
    {"flush", cmd_flush, 1, 2, "flush ?stream? -- write out a stream's buffer; 1 when it succeeded"},
    {"puts", cmd_puts, 1, -1, "puts ?-nonewline? ?stream? text -- write a line to stdout, stderr or a file"},
};

}  // namespace

void register_output_commands(interp* i) { korvaRegisterCommands(i, kOutputCommands); }
