// DecomposeExpression: translates grouped infix text once into nested prefix
// commands ("1 + (2 * 3)" -> "+ 1 [* 2 3]") for `calc` and for the
// preprocessor, which writes the translation into the script in place of the
// [calc ...]. It relies on the grouping pass for precedence and otherwise
// combines strictly left to right.
#include <string>
#include <vector>

#include "expr/infix.h"
#include "expr/numbers.h"
#include "interp/korva.h"

namespace {

using korva::infix::Lexer;
using korva::infix::OperandKind;
using korva::infix::Token;
using korva::infix::TokenType;

// Failure codes of DecomposeExpression.
enum : int {
  kMismatched = 1,    // an operator without the operands it needs
  kNotEnoughArgs = 2, // a binary operator with nothing on its right
  kUnknownArity = 3,  // ? and : (there is no ternary command to translate to)
  kUnbalanced = 4,
  kTooDeep = 5,
  kTooLong = 6,
  kEmpty = 7,
};

struct Item {
  std::string text;
  bool command = false;  // a [op ...] built here
  bool number = false;
};

class Translator {
 public:
  explicit Translator(interp* i) : i_(i) {}
  bool level(std::string_view text, std::vector<Item>& items);
  bool fail(int code, const char* message = nullptr) {
    failure = code;
    if (message && i_) korvaReportError(i_, "%s: %s\r\n", "decompose_expression", message);
    return false;
  }
  int failure = 0;

 private:
  bool operand(std::string_view text, const Token& t, Item& out);
  bool nested(std::string_view inner, std::vector<Item>& items);

  interp* i_;
  int depth_ = 0;
  bool reported_ = false;  // the first failing nested translation is told once
};

Item command(const std::string& op, const std::vector<const Item*>& operands) {
  Item c;
  c.command = true;
  c.text = "[" + op;
  for (const Item* o : operands) c.text += " " + o->text;
  c.text += "]";
  return c;
}

Item negate(Item x) {
  if (!x.command && x.number) {
    x.text = "-" + x.text;
    return x;
  }
  Item zero{"0", false, true};
  return command("-", {&zero, &x});
}

bool Translator::nested(std::string_view inner, std::vector<Item>& items) {
  if (level(inner, items)) return true;
  if (!reported_ && failure != kTooDeep && i_) {
    std::string shown(inner);
    korvaReportError(i_, "MPP: Fatal error processing '%s' at line %li (code %i)\r\n", shown.c_str(),
                     korva_source_position, failure);
    std::string partial = items.empty() ? std::string() : items.back().text;
    korvaReportError(i_, "MPP: Result was '%s'\r\n", partial.c_str());
  }
  reported_ = true;
  return false;
}

bool Translator::operand(std::string_view text, const Token& t, Item& out) {
  std::string_view whole = text.substr(t.begin, t.end - t.begin);
  std::string_view inner = text.substr(t.inner_begin, t.inner_end - t.inner_begin);
  if (t.kind == OperandKind::group) {
    std::vector<Item> items;
    if (!nested(inner, items)) return false;
    if (items.empty()) return fail(kEmpty);
    if (items.size() > 1) return fail(kMismatched, "Mismatched arguments");
    out = std::move(items[0]);
  } else if (t.kind == OperandKind::call) {
    std::vector<std::string_view> pieces;
    if (!korva::infix::split_arguments(inner, pieces)) return fail(kUnbalanced);
    std::vector<Item> args;
    for (std::string_view piece : pieces)
      if (!nested(piece, args)) return false;
    out.command = true;
    out.text = "[funct ";
    out.text.append(text.substr(t.begin, t.name_end - t.begin));
    for (const Item& a : args) out.text += " " + a.text;
    out.text += "]";
  } else {
    out.text.assign(whole);
    out.number = t.kind == OperandKind::word && korvaClassifyNumber(out.text.c_str()) != NumberKind::none;
  }
  if (t.negative) out = negate(std::move(out));
  return true;
}

bool Translator::level(std::string_view text, std::vector<Item>& items) {
  ExpressionLevel depth(depth_);
  if (depth.too_deep()) {
    if (i_) korvaError(i_, "decompose_expression", "Expression nested too deeply (more than %i levels)", kMaxExpressionDepth);
    return fail(kTooDeep);
  }
  Lexer lexer(text);
  bool expect_operand = true, have = false, pending = false;
  Item cur, left;
  std::string pending_op;
  std::vector<std::string> unary;
  size_t terms = 0;
  for (;;) {
    Token t;
    if (!lexer.next(t, expect_operand)) return fail(kUnbalanced);
    if (t.type == TokenType::end) break;
    if (++terms > kDecomposeStackCapacity) {
      if (i_) korvaError(i_, "decompose_expression", "Too many terms (more than %zu)", kDecomposeStackCapacity);
      return fail(kTooLong);
    }
    if (t.type == TokenType::op) {
      if (t.op == "?" || t.op == ":") return fail(kUnknownArity, "Unknown arity");
      if (expect_operand) {
        if (t.op != "!" && t.op != "~") return fail(kMismatched, "Mismatched arguments");
        unary.push_back(t.op);
      } else if (t.op == ",") {
        items.push_back(std::move(cur));  // separates function arguments
        have = false;
        expect_operand = true;
      } else {
        pending_op = t.op;
        left = std::move(cur);
        have = false;
        pending = expect_operand = true;
      }
      continue;
    }
    if (!expect_operand) items.push_back(std::move(cur));  // side by side: separate values
    Item x;
    if (!operand(text, t, x)) return false;
    for (; !unary.empty(); unary.pop_back()) x = command(unary.back(), {&x});
    if (pending) {
      x = command(pending_op, {&left, &x});
      pending = false;
    }
    cur = std::move(x);
    have = true;
    expect_operand = false;
  }
  if (pending) return fail(kNotEnoughArgs, "Not enough args");
  if (!unary.empty()) return fail(kMismatched, "Mismatched arguments");
  if (have) items.push_back(std::move(cur));
  return true;
}

}  // namespace

// The macro table is not consulted: the preprocessor has expanded macros in
// the text before it asks for a translation.
int DecomposeExpression(interp* i, const std::string& infix, std::string& prefix, const korva::ItemList*) {
  prefix.clear();
  Translator tr(i);
  std::vector<Item> items;
  if (!tr.level(infix, items)) return tr.failure;
  if (items.empty()) return kEmpty;
  if (items.size() > 1) {
    tr.fail(kMismatched, "Mismatched arguments");
    return kMismatched;
  }
  const Item& x = items[0];
  bool bracketed = !x.text.empty() && x.text[0] == '[' && korva::infix::skip_group(x.text, 0) == x.text.size();
  if (bracketed) {
    prefix = x.text.substr(1, x.text.size() - 2);
  } else if (x.number) {
    prefix = x.text;
  } else {
    // A lone variable, string or word would run as a command; expr gives its value.
    prefix = "expr {" + x.text + "}";
  }
  return 0;
}
