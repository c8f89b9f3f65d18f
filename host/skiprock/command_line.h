// skiprock's own reading of its command line: the words it acts on before the
// script runs. Every other word is the script's (it reads them from argv()).
#pragma once

namespace skiprock {

struct CommandLine {
  enum class Verdict {
    run,           // go on and run the script
    help,          // "/?": show the help page, status 0
    embedded_quote,  // a word holding '"': status 4
    too_many_words,  // an eleventh plain word: status 1
  };
  Verdict verdict = Verdict::run;
  bool echo = false;  // "/echo" in any case: print the processed script instead
};

// The most plain words (not beginning with '/') that the command line may hold.
inline constexpr int kMaxPlainWords = 10;

// Reads the words after the program name, in order; the first verdict other
// than `run` decides.
CommandLine read_command_line(int argc, const char* const* argv);

// The messages of the two refusals, as printed.
inline constexpr char kEmbeddedQuoteMessage[] =
    "Syntax error: Embedded \" found. Don't end quoted paths with a \\ character\n";
inline constexpr char kTooManyWordsMessage[] = "Too many parameters: use Skiprock /? for help\n";

}  // namespace skiprock
