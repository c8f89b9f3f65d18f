// One dispatcher for the commands that bundle subcommands (`string`, `array`,
// `stack`, `struct`, `file`, `console`, and the plug-in host's `lib`): a
// table of rows like the command table's own, a case rule per table, one
// report for a word that names no row, and one "/?" / "--help" path.
#pragma once

#include <cstddef>

#include "interp/korva.h"

// A subcommand row is a command row: name, handler, the word counts the
// handler accepts, usage (without the command word), flags and private data.
using SubcommandDef = CommandDef;

// How a table compares the subcommand word with its row names.
enum class SubcommandCase {
  exact,             // byte for byte
  ascii_insensitive  // ignoring ASCII case only (never the process locale)
};

// Which words a row's handler sees, and so what its word counts count.
enum class SubcommandWords {
  from_subcommand,  // argv[1..]: the subcommand word is the handler's argv[0]
  whole_command,    // argv[0..]: the command word first, as the command saw it
};

// The report for a word that names no row (argv[1]); it may also run the
// command's own fallback. Returns the command's code.
using SubcommandMiss = int (*)(interp* i, int argc, char** argv);

struct SubcommandTable {
  const SubcommandDef* rows;
  size_t count;
  SubcommandCase case_rule;
  SubcommandWords words;
  // Null: "<command>: Invalid command '<word>'" with the usual place suffix.
  SubcommandMiss miss = nullptr;
};

template <size_t N>
constexpr SubcommandTable korvaSubcommandTable(const SubcommandDef (&rows)[N], SubcommandCase case_rule,
                                               SubcommandWords words, SubcommandMiss miss = nullptr) {
  return {rows, N, case_rule, words, miss};
}

// The row named `word` under the table's case rule, or null.
const SubcommandDef* korvaFindSubcommand(const SubcommandTable& table, const char* word);

// Runs the command argv[0] argv[1] ...: finds the row for argv[1] (or hands
// the call to the table's miss report), checks the word counts and calls the
// handler with the row's private data, or `privdata` when the row has none.
int korvaDispatchSubcommand(interp* i, const SubcommandTable& table, int argc, char** argv,
                            void* privdata = nullptr);
// The same for a command written for values: a row with a value handler gets
// the words as values, shared; every other row, a miss and a wrong count go
// the text way above.
int korvaDispatchSubcommandValues(interp* i, const SubcommandTable& table, int objc, const korva::Value* objv,
                                  void* privdata = nullptr);

// The wrong-word-count answer for `row` (argv as the command saw it): a last
// word "/?" or "--help" prints "<command> <usage>"; any other count goes to
// the wrong-arguments report with the words the table's handlers see. For
// handlers that count their operands themselves (after taking options out).
int korvaSubcommandWrongCount(interp* i, const SubcommandTable& table, const SubcommandDef& row, int argc,
                              char** argv);
