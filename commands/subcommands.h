// One dispatcher for the commands that bundle subcommands (`file`,
// `console`): a table of rows like the command table's own, searched without
// regard to case, each row with the word counts its handler accepts.
#pragma once

#include <cstddef>

#include "interp/korva.h"

// A subcommand row is a command row: the handler sees the argument vector
// starting at the subcommand word, and the word counts include that word.
using SubcommandDef = CommandDef;

// The row named `word` (any case), or null.
const SubcommandDef* korvaFindSubcommand(const SubcommandDef* table, size_t count, const char* word);
template <size_t N>
const SubcommandDef* korvaFindSubcommand(const SubcommandDef (&table)[N], const char* word) {
  return korvaFindSubcommand(table, N, word);
}

// Runs `row` on argv[1..]: a wrong word count goes to the wrong-arguments
// report under the subcommand's name, unless the last word asks for help
// ("/?" or "--help"), which prints the row's usage line.
int korvaRunSubcommand(interp* i, const SubcommandDef& row, int argc, char** argv);
