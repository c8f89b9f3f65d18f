// The infix expression machinery behind `expr`, `calc`, `funct`, conditions
// under `option expression on` and the preprocessor's [calc ...] rewriting.
// It computes nothing itself: every operation is the prefix command of the
// operator's name, called through the evaluator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct interp;
namespace korva {
class ItemList;
}

// The grouping pass: parenthesises so that * / ** bind tighter than + and -,
// and && / || loosest. 0 success, 1 an improper run of + and - signs, any
// other value a failure.
int korvaGroupExpression(const std::string& text, std::string& grouped);

// Translates grouped infix text into one nested prefix command ("1+2*3" ->
// "+ 1 [* 2 3]"). 0 on success. The preprocessor passes its macro table.
int DecomposeExpression(interp* i, const std::string& infix, std::string& prefix,
                        const korva::ItemList* macros = nullptr);

// Evaluates infix text left to right (the `expr` route, also used for flow
// control conditions). Returns the interpreter code; the value is left in
// `value` (and the interpreter result).
int korvaEvalExpression(interp* i, const std::string& text, std::string& value);

// ---- Grouping results beyond 0 and 1 ----

enum : int {
  kGroupOk = 0,
  kGroupBadSigns = 1,     // three or more + / - in a row
  kGroupUnbalanced = 2,   // a bracket, brace, quote or parenthesis left open or stray
  kGroupTooDeep = 3,      // parentheses nested beyond kMaxExpressionDepth
  kGroupTooLong = 4,      // more than kGroupStackCapacity terms at one level
};
// A short English description of a grouping result, for the callers' messages.
const char* korvaGroupErrorText(int code);

// Parentheses, function arguments and ternary branches nest at most this deep
// in any one of the three passes.
constexpr int kMaxExpressionDepth = 200;
// Stack that must be left free before a pass goes one level deeper; more than
// the evaluator keeps, so that expressions nested through [...] stop here with
// an expression message first.
constexpr size_t kExpressionStackReserve = 320 * 1024;
// One nesting level of a pass: counts itself in the pass's depth while it
// lives and tells whether the pass has gone too deep (by level or by stack).
class ExpressionLevel {
 public:
  explicit ExpressionLevel(int& depth) : depth_(++depth) {}
  ~ExpressionLevel() { --depth_; }
  ExpressionLevel(const ExpressionLevel&) = delete;
  ExpressionLevel& operator=(const ExpressionLevel&) = delete;
  bool too_deep() const;

 private:
  int& depth_;
};
// Terms (operands and operators) one nesting level may hold: the work stacks
// of the grouping pass, of the evaluator and of the translator.
constexpr size_t kGroupStackCapacity = 2000;
constexpr size_t kEvalStackCapacity = 1000;
constexpr size_t kDecomposeStackCapacity = 1000;

// ---- The expression functions (sqrt(x), max(a, b) ...) ----

struct korvaFunction;
// The function of that name (compared ignoring case), or null.
const korvaFunction* korvaFindFunction(std::string_view name);
// The names of every expression function, in alphabetical order.
std::vector<std::string_view> korvaFunctionNames();
// Whether `count` arguments suit the function.
bool korvaFunctionTakes(const korvaFunction* f, size_t count);
// Calls a function with argument values (the count already checked). Returns
// the interpreter code; the formatted value is left in `value`.
int korvaCallFunction(interp* i, const korvaFunction* f, const std::vector<std::string>& args, std::string& value);

// ---- Scanning shared by the grouping pass, the translator and the evaluator ----

namespace korva::infix {

enum class TokenType { operand, op, end };
enum class OperandKind {
  word,     // letters, digits and other plain characters: taken as written
  brace,    // {...}: the inside, taken as written
  group,    // (...)
  call,     // name(...)
  subst,    // anything holding $, [...], "..." or a backslash: the evaluator substitutes it
};

struct Token {
  TokenType type = TokenType::end;
  OperandKind kind = OperandKind::word;
  bool negative = false;          // a '-' sign stood before the operand
  size_t begin = 0, end = 0;      // the token's text (without its sign)
  size_t inner_begin = 0, inner_end = 0;  // brace, group, call: inside the delimiters
  size_t name_end = 0;            // call: one past the function name
  std::string op;                 // operators: "+", "**", "eq", ":" (ternary colon) ...
};

// Cuts expression text into operators and operands. Where an operand is
// expected, + and - are signs and ! and ~ unary operators; where an operator
// is expected, the word operators (eq, ne, lt, le, gt, ge) are recognised.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}
  // False when the text holds an unbalanced or stray bracket, brace, quote or
  // parenthesis; `t` is then meaningless.
  bool next(Token& t, bool expect_operand);

 private:
  bool lex_operator(Token& t);
  bool lex_operand(Token& t);
  std::string_view text_;
  size_t pos_ = 0;
};

// One past the delimiter closing the group that opens at `pos` ('(', '[', '{'
// or '"'), or npos when it never closes.
size_t skip_group(std::string_view text, size_t pos);
// The text split at the top-level commas of a function's argument list
// (blank text: no arguments).
bool split_arguments(std::string_view text, std::vector<std::string_view>& args);
// The operator's operand count: 1 for ! and ~, 2 for the rest.
int arity(const std::string& op);
// The value as one word of a command: as it is, in braces, or "{}" when empty.
// False when no quoting keeps it one word.
bool quote_word(std::string_view value, std::string& word);

}  // namespace korva::infix
