// The subcommand dispatcher shared by every command that bundles subcommands.
#include "commands/subcommands.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/console.h"
#include "support/ascii_compare.h"

const SubcommandDef* korvaFindSubcommand(const SubcommandTable& table, const char* word) {
  bool fold = table.case_rule == SubcommandCase::ascii_insensitive;
  // The first byte rules out nearly every row before the whole names are compared.
  char first = fold ? korva::ascii_lower(word[0]) : word[0];
  for (size_t k = 0; k < table.count; ++k) {
    const char* name = table.rows[k].name;
    if ((fold ? korva::ascii_lower(name[0]) : name[0]) != first) continue;
    if (korva::text_equal(name, word, 0, fold)) return &table.rows[k];
  }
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

namespace {

// The row a subcommand word named in a table, kept with the word: a word
// written in a script is looked up once, not at every call. A change of the
// word's text drops the form.
struct SubcommandForm : korva::ValueForm {
  SubcommandForm(const SubcommandDef* r, const SubcommandDef* w) : rows(r), row(w) {}
  const SubcommandDef* rows;  // the table's rows
  const SubcommandDef* row;
};

const SubcommandDef* find_row(const SubcommandTable& table, const korva::Value& word) {
  if (const auto* form = word.form<SubcommandForm>(); form && form->rows == table.rows) return form->row;
  const SubcommandDef* row = korvaFindSubcommand(table, word.c_str());
  // A word nobody else holds dies with this call: nothing to keep it for.
  if (row && word.shared()) word.set_form(std::make_shared<const SubcommandForm>(table.rows, row));
  return row;
}

}  // namespace

int korvaDispatchSubcommandValues(interp* i, const SubcommandTable& table, int objc, const korva::Value* objv,
                                  void* privdata) {
  const SubcommandDef* row = objc >= 2 ? find_row(table, objv[1]) : nullptr;
  bool whole = table.words == SubcommandWords::whole_command;
  int words = whole ? objc : objc - 1;
  if (row && row->value_handler && words >= row->min_words && (row->max_words < 0 || words <= row->max_words))
    return row->value_handler(i, words, whole ? objv : objv + 1, row->privdata ? row->privdata : privdata);
  std::vector<char*> argv = korvaTextWords(objc, objv);
  return korvaDispatchSubcommand(i, table, objc, argv.data(), privdata);
}
