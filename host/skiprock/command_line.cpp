// The two passes over the command words: /echo anywhere first, then each word
// in order until one ends the program.
#include "host/skiprock/command_line.h"

#include <cstring>

#include "support/ascii_compare.h"

namespace skiprock {

CommandLine read_command_line(int argc, const char* const* argv) {
  CommandLine line;
  for (int k = 1; k < argc; ++k)
    if (korva::text_equal(argv[k], "/echo", 0, true)) line.echo = true;
  int plain = 0;
  for (int k = 1; k < argc; ++k) {
    const char* word = argv[k];
    // Windows hands a quoted path ending in a backslash over with a stray quote.
    if (std::strchr(word, '"')) {
      line.verdict = CommandLine::Verdict::embedded_quote;
      return line;
    }
    if (word[0] != '/') {
      if (++plain > kMaxPlainWords) {
        line.verdict = CommandLine::Verdict::too_many_words;
        return line;
      }
      continue;
    }
    if (std::strcmp(word, "/?") == 0) {
      line.verdict = CommandLine::Verdict::help;
      return line;
    }
    // Any other switch (/s, /p, /c, /c:<n>, /echo ...) is the script's.
  }
  return line;
}

}  // namespace skiprock
