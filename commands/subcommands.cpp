// The subcommand dispatcher shared by every command that bundles subcommands.
#include "commands/subcommands.h"

#include <cstring>

#include "platform/console.h"
#include "support/ascii_compare.h"

const SubcommandDef* korvaFindSubcommand(const SubcommandTable& table, const char* word) {
  bool fold = table.case_rule == SubcommandCase::ascii_insensitive;
  for (size_t k = 0; k < table.count; ++k)
    if (korva::text_equal(table.rows[k].name, word, 0, fold)) return &table.rows[k];
  return nullptr;
}

int korvaSubcommandWrongCount(interp* i, const SubcommandTable& table, const SubcommandDef& row, int argc,
                              char** argv) {
  const char* last = argv[argc - 1];
  if (argc >= 3 && (std::strcmp(last, "/?") == 0 || korva::text_equal(last, "--help", 0, true))) {
    platform::console_printf(platform::Stream::out, "%s %s\r\n", argv[0], row.usage ? row.usage : row.name);
    korvaSetResult(i, "", 0);
    return KORVA_OK;
  }
  if (table.words == SubcommandWords::whole_command) return korvaWrongArgs(i, argc, argv);
  return korvaWrongArgs(i, argc - 1, argv + 1);
}

int korvaDispatchSubcommand(interp* i, const SubcommandTable& table, int argc, char** argv, void* privdata) {
  const SubcommandDef* row = argc >= 2 ? korvaFindSubcommand(table, argv[1]) : nullptr;
  if (!row) {
    if (table.miss) return table.miss(i, argc, argv);
    return korvaError(i, argv[0], "Invalid command '%s'", argc >= 2 ? argv[1] : "");
  }
  bool whole = table.words == SubcommandWords::whole_command;
  int words = whole ? argc : argc - 1;
  char** seen = whole ? argv : argv + 1;
  if (words < row->min_words || (row->max_words >= 0 && words > row->max_words))
    return korvaSubcommandWrongCount(i, table, *row, argc, argv);
  return row->handler(i, words, seen, row->privdata ? row->privdata : privdata);
}
