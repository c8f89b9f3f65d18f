// if, switch, eval, break and continue.
#include <cstring>
#include <string>
#include <vector>

#include "commands/conditions.h"
#include "commands/families.h"
#include "expr/infix.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "support/glob.h"
#include "support/list_text.h"
#include "support/ascii_compare.h"

namespace {

// Argument counts of 4 and 7 leave a condition or elseif without its body. Other malformed chains
// are caught by the elseif loop below.
int cmd_if(interp* i, int argc, const korva::Value* argv, void*) {
  if (argc < 3 || argc == 4 || argc == 7) {
    std::vector<char*> words = korvaTextWords(argc, argv);
    return korvaWrongArgs(i, argc, words.data());
  }
  korva::Value outcome;
  int code = korvaEvalIfCondition(i, argv[1], true, outcome);
  // KORVA_RETURN from a condition is treated like success.
  if (code != KORVA_OK && code != KORVA_RETURN) return code;
  if (korvaTruthIf(outcome)) return korvaEvalValue(i, argv[2]);
  int chain_end = argc;
  const korva::Value* else_body = nullptr;
  // "else" is recognised only as the next-to-last word, which needs at least five words.
  if (argc >= 5 && korva::text_equal(argv[argc - 2].c_str(), "else", 0, true)) {
    else_body = &argv[argc - 1];
    chain_end = argc - 2;
  }
  // Walks "elseif cond body" triples from index 3. Example: "if c b elseif c b else b" has argc 8
  // and chain_end 6, so k = 3 and k + 2 = 5 < 6.
  for (int k = 3; k < chain_end; k += 3) {
    if (!korva::text_equal(argv[k].c_str(), "elseif", 0, true) || k + 2 >= chain_end) {
      korvaReportError(i, "%s: expected 'elseif' / 'else': found '%s' as arg %i...\r\n", argv[0].c_str(),
                       argv[k].c_str(), k);
      return KORVA_ERROR;
    }
    code = korvaEvalIfCondition(i, argv[k + 1], false, outcome);
    if (code != KORVA_OK && code != KORVA_RETURN) return code;
    if (korvaTruthIf(outcome)) return korvaEvalValue(i, argv[k + 2]);
  }
  if (else_body) return korvaEvalValue(i, *else_body);
  // When no branch runs, the result is the outcome of the last condition tested.
  korvaSetResult(i, outcome);
  return KORVA_OK;
}

// ---- switch ----

struct SwitchOptions {
  bool glob = false, nocase = false, eval = false;
};

// Both texts must classify as numbers. If either is floating, doubles are compared, so "1.0"
// equals "1"; otherwise integers are compared.
bool numbers_equal(const char* a, const char* b, bool& both_numbers) {
  NumberKind ka = korvaClassifyNumber(a), kb = korvaClassifyNumber(b);
  both_numbers = ka != NumberKind::none && kb != NumberKind::none;
  if (!both_numbers) return false;
  if (ka == NumberKind::floating || kb == NumberKind::floating) return korvaDoubleOf(a) == korvaDoubleOf(b);
  return korvaIntOf(a) == korvaIntOf(b);
}

// Whether a pattern matches; a code other than ok when judging it failed.
int pattern_matches(interp* i, const std::string& value, const std::string& written, const SwitchOptions& o,
                    bool& match) {
  std::string pattern = written;
  // A pattern of '$' plus a name is replaced by that variable's value, and -eval does not apply to
  // it.
  if (pattern.size() > 1 && pattern[0] == '$') {
    Var* v = korvaGetVar(i, pattern.c_str() + 1, -1);
    if (!v) return korvaError(i, "switch", "Variable '%s' not found", pattern.c_str() + 1);
    pattern = v->value;
  } else if (o.eval) {
    std::string outcome;
    int code = korvaEvalExpression(i, pattern, outcome);
    if (code != KORVA_OK) return code;
    pattern = outcome;
  }
  bool numeric = false;
  match = numbers_equal(value.c_str(), pattern.c_str(), numeric);
  // When both sides are numbers, numeric equality alone decides, even with -glob or -nocase.
  if (numeric) return KORVA_OK;
  if (o.glob) match = korva::glob_match(pattern.c_str(), value.c_str(), o.nocase);
  else if (o.nocase) match = korva::text_equal(pattern.c_str(), value.c_str(), 0, true);
  else match = pattern == value;
  return KORVA_OK;
}

int cmd_switch(interp* i, int argc, char** argv, void*) {
  SwitchOptions o;
  int k = 1;
  // Option parsing stops at "--" or at the first dash word that is not a known option; that word
  // is the value.
  for (; k < argc && argv[k][0] == '-'; ++k) {
    if (std::strcmp(argv[k], "--") == 0) {
      ++k;
      break;
    }
    if (std::strcmp(argv[k], "-glob") == 0) o.glob = true;
    else if (std::strcmp(argv[k], "-nocase") == 0) o.nocase = true;
    else if (std::strcmp(argv[k], "-eval") == 0) o.eval = true;
    else if (std::strcmp(argv[k], "-exact") == 0) o.glob = false;
    else break;  // a value that begins with "-"
  }
  // At least the value and one more word are needed.
  if (argc - k < 2) return korvaErrorf(i, "switch: Invalid argument count");
  std::string value = argv[k++];
  std::vector<std::string> pairs;
  // A single word after the value is split as a list of pattern/body pairs.
  if (argc - k == 1) korva::list_split_words(argv[k], pairs);
  else pairs.assign(argv + k, argv + argc);
  if (pairs.size() % 2 != 0) return korvaError(i, argv[0], "Error: Odd number of switch argument pairs (%li)", static_cast<long>(pairs.size()));
  // The switch value is stored in the variable "this" before any pattern or body runs.
  set_var(i, "this", value.c_str());
  for (size_t p = 0; p < pairs.size(); p += 2) {
    bool match = false;
    if (pairs[p] == "default") {
      if (p + 2 != pairs.size())
        return korvaReportError(i, "switch: default statement must appear last at level %i in %s\n", korvaLevel(i),
                                korvaProcName(i)),
               KORVA_ERROR;
      match = true;
    } else {
      int code = pattern_matches(i, value, pairs[p], o, match);
      if (code != KORVA_OK) return code;
    }
    if (!match) continue;
    size_t body = p + 1;
    while (pairs[body] == "-" && body + 2 < pairs.size()) body += 2;  // fall through
    return korvaEval(i, pairs[body]);
  }
  // A value with no matching case is an error with an empty result.
  korvaErrorf(i, "switch: No matching case for '%s'", value.c_str());
  korvaSetResult(i, "", 0);
  return KORVA_ERROR;
}

// ---- eval, break, continue ----

int cmd_eval(interp* i, int argc, char** argv, void*) {
  // Joins the words with blanks. A word of three or more characters that starts with '{' loses the
  // braces up to its matching '}', and anything after that brace is dropped. For example, "{puts
  // hi}" becomes "puts hi", while "{}x" is kept whole because close is 1.
  std::string script;
  for (int k = 1; k < argc; ++k) {
    if (k > 1) script += ' ';
    const char* w = argv[k];
    size_t n = std::strlen(w);
    if (w[0] == '{' && n >= 3) {
      int depth = 0;
      size_t close = 0;
      for (size_t j = 0; j < n; ++j) {
        if (w[j] == '{') ++depth;
        else if (w[j] == '}' && --depth == 0) {
          close = j;
          break;
        }
      }
      if (close >= 2) {
        script.append(w + 1, close - 1);
        continue;
      }
    }
    script += w;
  }
  // An empty script gives an empty result without evaluating anything.
  if (script.empty()) return korvaSetResult(i, "", 0), KORVA_OK;
  return korvaEval(i, script);
}

// These only return their codes; the enclosing loop commands act on them.
int cmd_break(interp*, int, char**, void*) { return KORVA_BREAK; }
int cmd_continue(interp*, int, char**, void*) { return KORVA_CONTINUE; }

const CommandDef kControlCommands[] = {
    {"break", cmd_break, 1, 1, "break -- end the innermost loop"},
    {"continue", cmd_continue, 1, 1, "continue -- go on with the next iteration of the innermost loop"},
    {"eval", cmd_eval, 2, -1, "eval arg ?arg ...? -- join the arguments with blanks and run them"},
    korvaValueCommand<cmd_if>("if", 3, -1,
                              "if cond body ?elseif cond body ...? ?else body? -- run the body of the first true condition"),
    {"switch", cmd_switch, 1, -1,
     "switch ?-exact|-glob|-nocase|-eval|--? value pattern body ... -- run the body of the first matching pattern"},
};

}  // namespace

// Adds the commands in kControlCommands under the "Control flow" group.
void register_control_commands(interp* i) { korvaRegisterCommands(i, kControlCommands, "Control flow"); }
