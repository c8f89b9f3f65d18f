// The left-to-right evaluator behind `expr` and the conditions of flow control
// under `option expression on`. The text is grouped first; then operands are
// read one by one and each operator is carried out by its prefix command the
// moment its operands are known, so numbers behave exactly as in `+ 1 2`.
#include <cstdlib>
#include <string>
#include <vector>

#include "expr/infix.h"
#include "expr/numbers.h"
#include "interp/korva.h"
#include "support/ascii_compare.h"
#include "support/trim.h"

namespace {

using korva::infix::Lexer;
using korva::infix::OperandKind;
using korva::infix::Token;
using korva::infix::TokenType;

// Only word operands start out bare. A sign, an operator's result, a branch or a call clears it,
// so resolve() looks up nothing but an unsigned word left standing as the value.
struct Value {
  std::string text;
  bool bare = false;  // a plain word as written: it may name a variable
};

// Only the first character is checked, so "x1" and "::a" count as names while "1x" and the empty
// string do not.
bool starts_name(const std::string& s) {
  char c = s.empty() ? '\0' : s[0];
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

// A sign before a substituted operand: "5" becomes "-5" and "-5" becomes "5".
std::string negated(const std::string& s) {
  // A leading '+' is swapped rather than kept: "+7" becomes "-7". An empty value becomes "-".
  if (!s.empty() && s[0] == '-') return s.substr(1);
  if (!s.empty() && s[0] == '+') return "-" + s.substr(1);
  return "-" + s;
}

// Counts parentheses outside brackets, braces and quotes: the net surplus of '('.
int paren_balance(std::string_view text) {
  // A backslash hides the next character. Bracketed, braced and quoted text is jumped over whole,
  // so a '(' inside "[f (]" is not counted. Example: "((1)" gives 1 and ")(" gives 0.
  int net = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    if (c == '\\') {
      ++k;
    } else if (c == '[' || c == '{' || c == '"') {
      size_t e = korva::infix::skip_group(text, k);
      if (e == std::string_view::npos) break;  // left to the scanner to report
      k = e - 1;
    } else if (c == '(') {
      ++net;
    } else if (c == ')') {
      --net;
    }
  }
  return net;
}

bool truth(const std::string& s) {
  // Text matching "true" under text_equal, or text whose korvaDoubleOf is nonzero, is true.
  // Otherwise "0" and "0.0" are false, as is any text that reads as 0.0.
  return korva::text_equal(s.c_str(), "true", 0, true) || korvaDoubleOf(s.c_str()) != 0.0;
}

// One Evaluator serves a whole expression. Its depth_ is shared by every recursive level() reached
// through parentheses, function arguments and ternary branches, so the nesting limit covers all
// three together.
class Evaluator {
 public:
  explicit Evaluator(interp* i) : i_(i) {}
  int level(std::string_view text, Value& out);
  void resolve(Value& v);

 private:
  int operand(std::string_view text, const Token& t, Value& v);
  int bracket(std::string_view inner, Value& v);
  int call(std::string_view text, const Token& t, Value& v);
  int ternary(std::string_view rest, Value cond, Value& out);
  int apply(const std::string& op, const std::vector<std::string>& operands, Value& out);
  int missing_operand(long line, std::string_view at, long arity);
  int missing_operator(std::string_view text, size_t at, bool after_function_name);

  interp* i_;
  int depth_ = 0;
};

// Two operands side by side; after a function's name the text is not its
// argument list.
int Evaluator::missing_operator(std::string_view text, size_t at, bool after_function_name) {
  // `at` is an offset into `text`. When the earlier operand was a function name, it points at that
  // name, so "sqrt 4" reports a syntax error at "sqrt 4".
  std::string shown(text.substr(at)), whole(text);
  if (!after_function_name)
    return korvaError(i_, "expr", "Missing operator before '%s' in '%s'", shown.c_str(), whole.c_str());
  korvaErrorf(i_, "Syntax error in '%s'", shown.c_str());
  return KORVA_ERROR;
}

int Evaluator::missing_operand(long line, std::string_view at, long arity) {
  std::string where(at);
  // `line` is the caller's __LINE__, so the message shows which check failed.
  korvaErrorf(i_, "expr@%li: Missing operand at '%s' (arity %li)", line, where.c_str(), arity);
  return KORVA_ERROR;
}

// A plain word left as the value stands for the variable of that name.
void Evaluator::resolve(Value& v) {
  if (!v.bare || !starts_name(v.text)) return;
  v.bare = false;
  // bare is cleared first, so a second resolve does nothing. A word naming no variable keeps its
  // own text, so "abc" evaluates to "abc".
  if (!korvaGetVar(i_, v.text.c_str(), -1)) return;
  if (const char* value = korvaResolveVarValue(i_, v.text.c_str())) v.text = value;
}

// Operands and operators alternate. Each binary operator is carried out as soon as its right
// operand is known, so "8 - 2 - 1" gives (8-2)-1. Only the grouping pass's parentheses create
// precedence. Waiting ! and ~ apply last-pushed first: "!~x" runs ~ and then !.
int Evaluator::level(std::string_view text, Value& out) {
  ExpressionLevel depth(depth_);
  if (depth.too_deep()) {
    std::string shown(text.substr(0, 60));
    return korvaError(i_, "expr", "Expression nested too deeply (more than %i levels) in '%s'", kMaxExpressionDepth,
                      shown.c_str());
  }
  Lexer lexer(text);
  bool expect_operand = true, have = false, pending = false;
  Value cur, left;
  size_t cur_begin = 0;
  bool cur_is_function_name = false;
  std::string pending_op;
  std::vector<std::string> unary;  // ! and ~ waiting for their operand
  for (;;) {
    Token t;
    if (!lexer.next(t, expect_operand)) {
      std::string shown(text);
      return korvaError(i_, "expr", "%s in '%s'", korvaGroupErrorText(kGroupUnbalanced), shown.c_str());
    }
    if (t.type == TokenType::end) break;
    if (t.type == TokenType::op) {
      if (expect_operand) {
        // A binary operator where an operand should be, as in "* 3", reports the operator's arity.
        if (t.op != "!" && t.op != "~") return missing_operand(__LINE__, text.substr(t.begin), korva::infix::arity(t.op));
        if (unary.size() >= kEvalStackCapacity)
          return korvaError(i_, "expr", "Too many unary operators (more than %zu)", kEvalStackCapacity);
        unary.push_back(t.op);
        continue;
      }
      // The ternary takes the rest of the text and ends this level. `cur` already holds everything
      // to the left of '?', combined.
      if (t.op == "?") return ternary(text.substr(t.end), cur, out);
      pending_op = t.op;
      left = std::move(cur);
      have = false;
      pending = expect_operand = true;
      continue;
    }
    // Two operands with no operator between them.
    if (!expect_operand) return missing_operator(text, cur_is_function_name ? cur_begin : t.begin, cur_is_function_name);
    Value v;
    int rc = operand(text, t, v);
    if (rc != KORVA_OK) return rc;
    // The sign changes the operand's text before the unary operators see it. A signed word is no
    // longer bare, so "-x" is not looked up as a variable.
    if (t.negative) {
      v.text = negated(v.text);
      v.bare = false;
    }
    while (!unary.empty()) {
      rc = apply(unary.back(), {v.text}, v);
      if (rc != KORVA_OK) return rc;
      unary.pop_back();
    }
    if (pending) {
      // Operands pass to the command as text and are not resolved. Only function arguments and the
      // final value stand for variables.
      rc = apply(pending_op, {left.text, v.text}, v);
      if (rc != KORVA_OK) return rc;
      pending = false;
    }
    cur = std::move(v);
    cur_begin = t.begin;
    // Remembered only to word the error at the check for a missing operator.
    cur_is_function_name = t.kind == OperandKind::word && korvaFindFunction(cur.text);
    have = true;
    expect_operand = false;
  }
  if (pending) return missing_operand(__LINE__, pending_op, korva::infix::arity(pending_op));
  if (!unary.empty()) return missing_operand(__LINE__, unary.back(), 1);
  if (!have) return korvaError(i_, "expr", "Empty expression");
  out = std::move(cur);
  return KORVA_OK;
}

// Words stay as written. Braces give their inside with no substitution. Groups recurse, and calls
// go through call().
int Evaluator::operand(std::string_view text, const Token& t, Value& v) {
  std::string_view whole = text.substr(t.begin, t.end - t.begin);
  std::string_view inner = text.substr(t.inner_begin, t.inner_end - t.inner_begin);
  switch (t.kind) {
    case OperandKind::word:
      v.text.assign(whole);
      v.bare = true;
      return KORVA_OK;
    case OperandKind::brace:
      v.text.assign(inner);
      return KORVA_OK;
    case OperandKind::group:
      return level(inner, v);
    case OperandKind::call:
      return call(text, t, v);
    case OperandKind::subst:
      break;
  }
  // Only a single bracket pair covering the whole token runs as a script. "[a][b]" fails that test
  // and is substituted like any mixed word.
  if (whole[0] == '[' && korva::infix::skip_group(whole, 0) == whole.size())
    return bracket(whole.substr(1, whole.size() - 2), v);
  // Variables, quoted strings and mixed words: the script parser substitutes
  // them exactly as it would a command word.
  int code = korvaEval(i_, std::string(whole), 1);
  if (code != KORVA_OK) return code;
  v.text = i_->result;
  return KORVA_OK;
}

int Evaluator::bracket(std::string_view inner, Value& v) {
  // Blank brackets "[ ]" give an empty value without running anything.
  if (korva::trimmed(inner).empty()) {
    v.text.clear();
    return KORVA_OK;
  }
  std::string script(inner);
  int code = korvaEval(i_, script);
  // Return and continue count as a value. Every other code is reported and passed up.
  if (code == KORVA_OK || code == KORVA_RETURN || code == KORVA_CONTINUE) {
    v.text = i_->result;
    return KORVA_OK;
  }
  // The report would replace the result an exit or stop carries out.
  std::string carried = i_->result;
  korvaReportError(i_, "expr@%li: Code %i (%s) returned from sub-expression '%s'\r\n", static_cast<long>(__LINE__),
                   code, korvaCodeName(code), script.c_str());
  // For codes other than error, the result is put back after the report so the carried value
  // survives.
  if (code != KORVA_ERROR) korvaSetResult(i_, carried);
  return code;
}

// The argument count is checked before any argument is evaluated. Each argument is then a full
// expression level, resolved to its value.
int Evaluator::call(std::string_view text, const Token& t, Value& v) {
  std::string name(text.substr(t.begin, t.name_end - t.begin));
  const korvaFunction* f = korvaFindFunction(name);
  if (!f) return korvaError(i_, "expr", "%s is not a funct", name.c_str());
  std::vector<std::string_view> pieces;
  if (!korva::infix::split_arguments(text.substr(t.inner_begin, t.inner_end - t.inner_begin), pieces))
    return korvaError(i_, "expr", "%s in '%s'", korvaGroupErrorText(kGroupUnbalanced), name.c_str());
  if (!korvaFunctionTakes(f, pieces.size())) {
    korvaErrorf(i_, "function: Error, wrong # of args (%li) for '%s'", static_cast<long>(pieces.size()), name.c_str());
    return KORVA_ERROR;
  }
  std::vector<std::string> args;
  for (std::string_view piece : pieces) {
    Value a;
    int rc = level(piece, a);
    if (rc != KORVA_OK) return rc;
    resolve(a);
    args.push_back(std::move(a.text));
  }
  return korvaCallFunction(i_, f, args, v.text);
}

// cond ? a : b — only the chosen branch is evaluated, as an expression.
int Evaluator::ternary(std::string_view rest, Value cond, Value& out) {
  // The scan looks for the ':' that matches this '?', counting nested '?'. In "a ? b ? c : d : e",
  // the first ':' pairs with the inner '?' and the second ends the branch. The branch that is not
  // chosen is only lexed. A missing ':' is reported as a missing operand of arity 3.
  Lexer lexer(rest);
  bool expect_operand = true;
  int nested = 0;
  for (;;) {
    Token t;
    if (!lexer.next(t, expect_operand) || t.type == TokenType::end) return missing_operand(__LINE__, "?", 3);
    expect_operand = t.type == TokenType::op;
    if (t.type != TokenType::op) continue;
    if (t.op == "?") ++nested;
    if (t.op != ":" || nested-- > 0) continue;
    resolve(cond);
    return level(truth(cond.text) ? rest.substr(0, t.begin) : rest.substr(t.end), out);
  }
}

int Evaluator::apply(const std::string& op, const std::vector<std::string>& operands, Value& out) {
  // The operator's name is the command's name, so an operator works only if a command of that name
  // exists.
  Command* cmd = korvaGetCommand(i_, op.c_str());
  if (!cmd) {
    korvaErrorf(i_, "expr: Unhandled operator '%s' arity '%i'", op.c_str(), static_cast<int>(operands.size()));
    return KORVA_ERROR;
  }
  std::string script = op, word;
  bool quoted = true;
  for (const std::string& o : operands) {
    if (!korva::infix::quote_word(o, word)) {
      quoted = false;
      break;
    }
    script += ' ';
    script += word;
  }
  int code;
  // When every operand can be quoted as one word, the command runs as script text, just as typed.
  if (quoted) {
    code = korvaEval(i_, script);
  } else {
    // A value no quoting keeps in one word goes to the handler as it is.
    std::vector<std::string> words{op};
    words.insert(words.end(), operands.begin(), operands.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    if (argc < cmd->min_words || (cmd->max_words >= 0 && argc > cmd->max_words))
      code = korvaWrongArgs(i_, argc, argv.data());
    else
      code = cmd->handler(i_, argc, argv.data(), cmd->privdata);
  }
  // Return counts as success. The value is whatever the command left as the interpreter result.
  if (code != KORVA_OK && code != KORVA_RETURN) return code;
  out.text = i_->result;
  out.bare = false;
  return KORVA_OK;
}

}  // namespace

int korvaEvalExpression(interp* i, const std::string& text, std::string& value) {
  value.clear();
  if (korva::trimmed(text).empty()) return korvaError(i, "expr", "Empty expression");
  // Parentheses are balanced before grouping so the message can give the surplus. "(1+2" reports 1
  // too many "(".
  int net = paren_balance(text);
  if (net != 0) {
    korvaReportError(i, "expr: bracket mismatch: '%s' - %i too many %s\n", text.c_str(), std::abs(net),
                     net > 0 ? "(" : ")");
    return KORVA_ERROR;
  }
  std::string grouped;
  int rc = korvaGroupExpression(text, grouped);
  if (rc == kGroupBadSigns) return korvaError(i, "expr", "Improper combination of + or - in '%s'", text.c_str());
  if (rc != kGroupOk) return korvaError(i, "expr", "%s in '%.60s'", korvaGroupErrorText(rc), text.c_str());
  Evaluator ev(i);
  Value v;
  int code = ev.level(grouped, v);
  if (code != KORVA_OK) return code;
  // The whole value is resolved, so a plain "x" gives the variable's value, which becomes both
  // `value` and the interpreter result.
  ev.resolve(v);
  value = std::move(v.text);
  korvaSetResult(i, value);
  return KORVA_OK;
}
