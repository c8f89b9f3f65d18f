// The loops: for, while, do and foreach.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/conditions.h"
#include "commands/families.h"
#include "commands/list_iteration.h"
#include "interp/korva.h"
#include "support/list_text.h"
#include "support/ascii_compare.h"

namespace {

// Marks the codes from a condition that end a do or while loop with that code; any other code,
// such as break, goes on to the truth test.
bool fatal(int code) { return code == KORVA_ERROR || code == KORVA_EXIT || code == KORVA_STOP; }

// The init word must give OK. Any other code, break included, is reported as a failed initialise.
int cmd_for(interp* i, int, const korva::Value* argv, void*) {
  if (korvaEvalValue(i, argv[1]) != KORVA_OK)
    return korvaErrorf(i, "for: Failed to initialise for {%s}", argv[1].c_str());
  for (;;) {
    // The body runs before the first test.
    int code = korvaEvalValue(i, argv[4]);
    // Break ends the loop with OK, continue counts as OK, and any other code (an error, a return)
    // is passed up unchanged.
    if (code == KORVA_BREAK) return KORVA_OK;
    if (code != KORVA_OK && code != KORVA_CONTINUE) return code;
    if (korvaEvalValue(i, argv[3]) != KORVA_OK)
      return korvaErrorf(i, "for: Error processing arg 3 (%s)", argv[3].c_str());
    korva::Value outcome("1");
    // An empty condition word keeps the outcome "1", so only the body can end the loop.
    if (!argv[2].empty()) {
      code = korvaEvalCondition(i, argv[2], outcome);
      if (code != KORVA_OK) return code;
    }
    if (!korvaTruthDecimal(outcome)) return KORVA_OK;
  }
}

int cmd_while(interp* i, int, const korva::Value* argv, void*) {
  for (;;) {
    korva::Value outcome;
    int code = korvaEvalCondition(i, argv[1], outcome);
    // With the expression option set, a condition that fails ends the loop quietly with OK.
    // Otherwise only fatal codes pass up, and truth is judged by korvaTruthWhile.
    if (korvaOptions.expression) {
      if (code != KORVA_OK || !korvaTruthDecimal(outcome)) return KORVA_OK;
    } else {
      if (fatal(code)) return code;
      if (!korvaTruthWhile(outcome)) return KORVA_OK;
    }
    code = korvaEvalValue(i, argv[2]);
    if (code == KORVA_BREAK) return KORVA_OK;
    if (code != KORVA_OK && code != KORVA_CONTINUE) return code;
  }
}

int cmd_do(interp* i, int argc, char** argv, void*) {
  const char *body, *condition;
  bool until = false;
  // Three words are body and condition, looping while it holds. With four words, a leading while
  // or until puts the condition before the body; otherwise any third word other than until reads
  // as while.
  if (argc == 3) {
    body = argv[1];
    condition = argv[2];
  } else if (korva::text_equal(argv[1], "while", 0, true) || korva::text_equal(argv[1], "until", 0, true)) {
    until = korva::text_equal(argv[1], "until", 0, true);
    condition = argv[2];
    body = argv[3];
  } else {
    body = argv[1];
    until = korva::text_equal(argv[2], "until", 0, true);
    condition = argv[3];
  }
  for (;;) {
    int code = korvaEval(i, body);
    // Continue reruns the body at once, without testing the condition.
    if (code == KORVA_CONTINUE) continue;
    if (code == KORVA_BREAK || code == KORVA_GOTO) break;
    if (code != KORVA_OK) return code;
    korva::Value outcome;
    code = korvaEvalCondition(i, condition, outcome);
    // A fatal condition code replaces the result with "0" and is passed up.
    if (fatal(code)) return korvaSetResult(i, "0"), code;
    // While (until false) stops on a false outcome; until stops on a true one.
    if (korvaTruthDecimal(outcome) == until) break;
  }
  korvaSetResult(i, "1");
  return KORVA_OK;
}

int cmd_foreach(interp* i, int argc, const korva::Value* objv, void*) {
  // A trailing -tail moves the body one word earlier, e.g. foreach x {1 2} body -tail gives
  // body_at 3 and pair_words 2.
  bool tail = objv[argc - 1] == "-tail";
  int body_at = tail ? argc - 2 : argc - 1;
  int pair_words = body_at - 1;
  // Variable and list words must pair up: foreach x {1 2} y body gives 3 and is refused.
  if (pair_words < 2 || pair_words % 2 != 0) {
    korvaReportError(i, "%s requires matching pairs of lvalue and rvalue (%i found)\r\n", objv[0].c_str(),
                     pair_words);
    return KORVA_ERROR;
  }
  ListIteration walk(objv + 1, pair_words, tail);
  const korva::Value& body = objv[body_at];
  for (size_t r = 0; r < walk.rounds(); ++r) {
    // The variables are set for round r before each run of the body.
    if (walk.assign(i, r) != KORVA_OK) return KORVA_ERROR;
    int code = korvaEvalValue(i, body);
    if (code == KORVA_BREAK) return KORVA_OK;
    if (code != KORVA_OK && code != KORVA_CONTINUE) return code;
  }
  return KORVA_OK;
}

const CommandDef kLoopCommands[] = {
    {"do", cmd_do, 3, 4,
     "do body ?while|until? cond | do while|until cond body -- run the body, then repeat while (or until) cond"},
    korvaValueCommand<cmd_for>("for", 5, 5,
                               "for init cond next body -- run init, then body, next and the test, while cond holds"),
    korvaValueCommand<cmd_foreach>("foreach", 3, -1,
                                   "foreach vars list ?vars list ...? body ?-tail? -- run the body for each group "
                                   "of values (-tail: the last variable takes the rest)"),
    korvaValueCommand<cmd_while>("while", 3, 3, "while cond body -- run the body while cond holds"),
};

}  // namespace

void register_loop_commands(interp* i) { korvaRegisterCommands(i, kLoopCommands, "Control flow"); }
