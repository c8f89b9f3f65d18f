// Lists through a condition or a count: filter, find, all, any (a variable
// takes each element and a condition, judged as `if` judges its own, decides),
// range (a list of integers, as Jim Tcl's), swap (two variables exchange
// values) and K (the first of its arguments: `K $x [set x {}]`).
#include <string>
#include <vector>

#include "commands/conditions.h"
#include "commands/families.h"
#include "commands/lists_common.h"
#include "commands/whole_number.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "support/list_text.h"

namespace {

enum class Ask { filter, find, all, any };

// Runs the condition for each element in turn with `var` set to it. `break`
// in the condition ends the walk, `continue` skips the element.
int walk(interp* i, char** argv, Ask ask) {
  const char* var = argv[1];
  const char* condition = argv[3];
  lists::SplitList scratch;
  // A copy: the condition may read other lists and replace the kept one.
  std::vector<std::string> elements = lists::split_elements(argv[2], scratch).elements;
  std::string kept;
  bool answer = ask == Ask::all;
  for (const std::string& element : elements) {
    if (korvaAccessVar(i, var, element.c_str(), 1) != KORVA_OK) return KORVA_ERROR;
    korva::Value outcome;
    int code = korvaEvalIfCondition(i, condition, true, outcome);
    if (code == KORVA_BREAK) break;
    if (code == KORVA_CONTINUE) continue;
    if (code != KORVA_OK) return code;
    bool yes = korvaTruthIf(outcome);
    if (ask == Ask::filter && yes) korva::list_append_read(kept, element);
    if (ask == Ask::find && yes) {
      korvaSetResult(i, element);
      return KORVA_OK;
    }
    if (ask == Ask::all && !yes) {
      answer = false;
      break;
    }
    if (ask == Ask::any && yes) {
      answer = true;
      break;
    }
  }
  if (ask == Ask::filter) korvaSetResult(i, kept);
  else if (ask == Ask::find) korvaSetResult(i, "", 0);
  else korvaSetResult(i, answer ? "1" : "0");
  return KORVA_OK;
}

int cmd_filter(interp* i, int, char** argv, void*) { return walk(i, argv, Ask::filter); }
int cmd_find(interp* i, int, char** argv, void*) { return walk(i, argv, Ask::find); }
int cmd_all(interp* i, int, char** argv, void*) { return walk(i, argv, Ask::all); }
int cmd_any(interp* i, int, char** argv, void*) { return walk(i, argv, Ask::any); }

// range ?start? end ?step?: start, start+step ... up to (not including) end.
int cmd_range(interp* i, int argc, char** argv, void*) {
  int64_t start = 0, end = 0, step = 1;
  const char* words[3] = {argc > 2 ? argv[1] : "0", argc > 2 ? argv[2] : argv[1], argc > 3 ? argv[3] : "1"};
  int64_t* into[3] = {&start, &end, &step};
  for (int k = 0; k < 3; ++k)
    if (!whole_number::read_int(words[k], *into[k])) return korvaError(i, argv[0], "Expected an integer, got '%s'", words[k]);
  if (step == 0) return korvaError(i, argv[0], "The step may not be 0");
  __int128 span = static_cast<__int128>(end) - start;
  __int128 count = 0;
  if ((step > 0 && span > 0) || (step < 0 && span < 0)) count = (span + step + (step > 0 ? -1 : 1)) / step;
  if (count > static_cast<__int128>(i->max_elements))
    return korvaError(i, argv[0], "Too many elements (%zu at most)", i->max_elements);
  std::string out;
  for (__int128 k = 0; k < count; ++k) {
    if (k) out += ' ';
    out += korvaFormatInt(static_cast<int64_t>(start + k * step));
  }
  korvaSetResult(i, out);
  return KORVA_OK;
}

int cmd_swap(interp* i, int, char** argv, void*) {
  if (korvaAccessVar(i, argv[1], nullptr, 1) != KORVA_OK) return KORVA_ERROR;
  std::string a = i->result;
  if (korvaAccessVar(i, argv[2], nullptr, 1) != KORVA_OK) return KORVA_ERROR;
  std::string b = i->result;
  if (korvaAccessVar(i, argv[1], b.c_str(), 1) != KORVA_OK) return KORVA_ERROR;
  if (korvaAccessVar(i, argv[2], a.c_str(), 1) != KORVA_OK) return KORVA_ERROR;
  korvaSetResult(i, "", 0);
  return KORVA_OK;
}

int cmd_k(interp* i, int, char** argv, void*) {
  korvaSetResult(i, argv[1]);
  return KORVA_OK;
}

const CommandDef kListFunctionalCommands[] = {
    {"K", cmd_k, 2, 3, "K a ?b? -- a (b is evaluated and dropped: K $x [set x {}])"},
    {"all", cmd_all, 4, 4, "all var list condition -- 1 when the condition holds for every element (1 for no elements)"},
    {"any", cmd_any, 4, 4, "any var list condition -- 1 when the condition holds for some element"},
    {"filter", cmd_filter, 4, 4, "filter var list condition -- the elements for which the condition holds"},
    {"find", cmd_find, 4, 4, "find var list condition -- the first element for which the condition holds, or empty"},
    {"range", cmd_range, 2, 4,
     "range ?start? end ?step? -- the integers from start (0) up to but not including end, step (1) apart"},
    {"swap", cmd_swap, 3, 3, "swap var1 var2 -- exchange the values of two variables"},
};

}  // namespace

void register_list_functional_commands(interp* i) { korvaRegisterCommands(i, kListFunctionalCommands, "Lists"); }
