// puts and flush: the standard streams and the files scripts opened.
#include <cstdint>
#include <cstring>
#include <string>

#include "commands/families.h"
#include "commands/files_internal.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "platform/console.h"
#include "platform/open_file.h"
#include "support/escape.h"
#include "support/ascii_compare.h"

using platform::Stream;

namespace {

enum class Target { out, err, in, handle };

// Only the first letter tells a handle from a named stream: a word starting with s or S that is
// neither stderr nor stdin, such as "sfoo", goes to stdout, and any other word is read as a file
// handle number.
Target stream_of(const char* word) {
  if (word[0] != 's' && word[0] != 'S') return Target::handle;
  if (korva::text_equal(word, "stderr", 0, true)) return Target::err;
  if (korva::text_equal(word, "stdin", 0, true)) return Target::in;
  return Target::out;
}

int invalid_handle(interp* i, const char* cmd, int64_t handle) {
  return korvaError(i, cmd, "Invalid stream handle '%li'", static_cast<long>(handle));
}

// A write that fails (a file opened only for reading, a full disk) is an
// error, not a quiet loss of the text.
int write_to_file(interp* i, const char* cmd, const char* word, const std::string& text, bool newline) {
  // Only a positive number is looked up; any other number is reported as an invalid handle.
  int64_t handle = korvaDecimalOf(word);
  platform::OpenFile* f = handle > 0 ? open_file_of(i, handle) : nullptr;
  if (!f) return invalid_handle(i, cmd, handle);
  bool ok = f->write(text.data(), text.size());
  // Files get the platform's own line end, while the console path in cmd_puts appends \r\n.
  if (ok && newline) ok = f->write(platform::kFileLineEnd, sizeof platform::kFileLineEnd - 1);
  if (!ok) return korvaError(i, cmd, "Failed writing to stream handle '%li'", static_cast<long>(handle));
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

// -nonewline is checked at the last word first, then at the first, and only when another word
// remains, so `puts -nonewline` prints the word itself; for `puts -nonewline stderr hi`, first
// becomes 2 and words 3, which sends hi to stderr.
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
  // With korvaOptions.escape set, the text passes through unescape_text before it reaches either a
  // file or the console.
  std::string out = korvaOptions.escape ? korva::unescape_text(text) : std::string(text);
  if (target == Target::handle) return write_to_file(i, argv[0], argv[first], out, newline);
  if (newline) out += "\r\n";
  // Text aimed at stdin is dropped, yet the command still succeeds with an empty result.
  if (target != Target::in) platform::console_write(target == Target::err ? Stream::err : Stream::out, out);
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

}  // namespace

// A handle that names no open file cannot be flushed: "0".
int cmd_flush(interp* i, int argc, char** argv, void*) {
  // With no argument, stdout is flushed; the result is 1 or 0 and never an error, even for an
  // unknown handle.
  bool ok = true;
  if (argc < 2 || korva::text_equal(argv[1], "stdout", 0, true)) {
    ok = platform::console_flush(Stream::out);
  } else if (korva::text_equal(argv[1], "stderr", 0, true)) {
    ok = platform::console_flush(Stream::err);
  } else {
    platform::OpenFile* f = open_file_of(i, korvaDecimalOf(argv[1]));
    ok = f && f->flush();
  }
  korvaSetResult(i, ok ? "1" : "0");
  return KORVA_OK;
}

namespace {

const CommandDef kOutputCommands[] = {
    {"flush", cmd_flush, 1, 2, "flush ?stream? -- write out a stream's buffer; 1 when it succeeded"},
    {"puts", cmd_puts, 1, -1, "puts ?-nonewline? ?stream? text -- write a line to stdout, stderr or a file"},
};

}  // namespace

void register_output_commands(interp* i) { korvaRegisterCommands(i, kOutputCommands, "Output"); }
