// The subcommand dispatcher shared by `file` and `console`.
#include "commands/subcommands.h"

#include <cstring>

#include "platform/console.h"
#include "support/ascii_compare.h"

const SubcommandDef* korvaFindSubcommand(const SubcommandDef* table, size_t count, const char* word) {
  for (size_t k = 0; k < count; ++k)
    if (korva::text_equal(table[k].name, word, 0, true)) return &table[k];
  return nullptr;
}

int korvaRunSubcommand(interp* i, const SubcommandDef& row, int argc, char** argv) {
  int words = argc - 1;
  char** sub = argv + 1;
  if (words < row.min_words || (row.max_words >= 0 && words > row.max_words)) {
    const char* last = sub[words - 1];
    if (words >= 2 && (std::strcmp(last, "/?") == 0 || korva::text_equal(last, "--help", 0, true))) {
      platform::console_printf(platform::Stream::out, "%s %s\r\n", argv[0], row.usage);
      korvaSetResult(i, "", 0);
      return KORVA_OK;
    }
    return korvaWrongArgs(i, words, sub);
  }
  return row.handler(i, words, sub, nullptr);
}
