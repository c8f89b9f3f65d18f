// Running scripts over lists: lmap collects a body's results element by
// element, apply calls an anonymous procedure.
#include <algorithm>
#include <string>
#include <vector>

#include "commands/list_iteration.h"
#include "commands/lists_common.h"
#include "interp/korva.h"
#include "support/list_text.h"

namespace {

int cmd_lmap(interp* i, int argc, const korva::Value* objv, void*) {
  int pair_words = argc - 2;
  // The words between lmap and the body must form whole pairs: lmap x {1 2} y {3 4} body has four.
  if (pair_words < 2 || pair_words % 2 != 0)
    return korvaError(i, objv[0].c_str(),
                      "Needs pairs of variable lists and value lists before the body (%i words found)", pair_words);
  ListIteration walk(objv + 1, pair_words, false);
  const korva::Value& body = objv[argc - 1];
  std::string out;
  for (size_t r = 0; r < walk.rounds(); ++r) {
    if (walk.assign(i, r) != KORVA_OK) return KORVA_ERROR;
    int code = korvaEvalValue(i, body);
    // break ends the walk keeping what was collected; continue moves on without adding the body's
    // result.
    if (code == KORVA_BREAK) break;
    if (code == KORVA_CONTINUE) continue;
    // Any other code, such as an error or a return, goes straight back to the caller and the
    // collected results are dropped.
    if (code != KORVA_OK) return code;
    // Each result is one element, whatever it looks like.
    korva::list_append_read(out, i->result.view());
  }
  korvaSetResult(i, korva::Value(std::move(out)));
  return KORVA_OK;
}

int cmd_apply(interp* i, int argc, char** argv, void*) {
  std::vector<std::string> lambda;
  // The lambda must read as exactly two elements, the parameter list and the body.
  korva::list_split_elements(argv[1], lambda);
  if (lambda.size() != 2)
    return korvaError(i, argv[0], "Can't use '%s' as a procedure: it needs {parameters body}", argv[1]);
  // The procedure gets the command word first, then the arguments after the lambda, ending in a
  // null pointer; argc - 1 counts the words before it.
  std::vector<char*> words;
  words.push_back(argv[0]);
  for (int k = 2; k < argc; ++k) words.push_back(argv[k]);
  words.push_back(nullptr);
  return korvaApplyLambda(i, argv[0], lambda[0].c_str(), lambda[1].c_str(), argc - 1, words.data());
}

const CommandDef kListApplyCommands[] = {
    {"apply", cmd_apply, 2, -1,
     "apply {params body} ?arg ...? -- run body as a procedure with those parameters, called with the args"},
    korvaValueCommand<cmd_lmap>("lmap", 4, -1,
                                "lmap vars list ?vars list ...? body -- the list of the body's results, run as "
                                "foreach runs it (continue skips an element, break ends)"),
};

}  // namespace

namespace lists {
void register_list_apply_commands(interp* i) { korvaRegisterCommands(i, kListApplyCommands, "Lists"); }
}  // namespace lists
