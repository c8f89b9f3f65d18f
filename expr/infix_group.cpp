// The grouping pass: makes the precedence of infix text explicit with
// parentheses, so that the evaluator and the translator can work strictly
// left to right. * / ** bind tighter than + and -, && and || loosest, and the
// ternary ?: looser still; every other operator stays in reading order.
#include <string>
#include <vector>

#include "expr/infix.h"
#include "support/trim.h"

namespace {

using korva::infix::Lexer;
using korva::infix::OperandKind;
using korva::infix::Token;
using korva::infix::TokenType;

struct LevelToken {
  Token token;
  bool unary = false;  // an operator read where an operand was expected
};

bool is_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Three signs in a row are refused outright; text inside brackets, braces and
// quotes is left alone (a [+++ i] is a command, not a sign run).
bool has_sign_run(std::string_view text) {
  int run = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    if (c == '+' || c == '-') {
      if (++run >= 3) return true;
      continue;
    }
    run = 0;
    if (c == '\\') {
      ++k;
    } else if (c == '[' || c == '{' || c == '"') {
      size_t e = korva::infix::skip_group(text, k);
      if (e == std::string_view::npos) return false;  // the scanner reports the imbalance
      k = e - 1;
    }
  }
  return false;
}

class Grouper {
 public:
  int failure = kGroupOk;
  bool group(std::string_view text, std::string& out);

 private:
  bool lex(std::string_view text, std::vector<LevelToken>& tokens);
  bool ternary(std::string_view text, const std::vector<LevelToken>& tokens, size_t q, std::string& out);
  bool logical(std::string_view text, const std::vector<LevelToken>& tokens, std::string& out);
  bool base(std::string_view text, const std::vector<LevelToken>& tokens, std::string& out);
  bool operand(std::string_view text, const Token& t, std::string& out);
  bool fail(int code) {
    failure = code;
    return false;
  }
  int depth_ = 0;
};

bool Grouper::lex(std::string_view text, std::vector<LevelToken>& tokens) {
  Lexer lexer(text);
  bool expect_operand = true;
  for (;;) {
    LevelToken lt;
    if (!lexer.next(lt.token, expect_operand)) return fail(kGroupUnbalanced);
    if (lt.token.type == TokenType::end) return true;
    if (tokens.size() >= kGroupStackCapacity) return fail(kGroupTooLong);
    lt.unary = lt.token.type == TokenType::op && expect_operand;
    expect_operand = lt.token.type == TokenType::op;
    tokens.push_back(std::move(lt));
  }
}

bool Grouper::group(std::string_view text, std::string& out) {
  ExpressionLevel depth(depth_);
  if (depth.too_deep())
    return fail(kGroupTooDeep);
  out.clear();
  text = korva::trimmed(text);
  // A leading minus before anything but a letter or digit subtracts from 0.
  std::string zero_minus;
  if (text.size() >= 1 && text[0] == '-' && !(text.size() > 1 && is_alnum(text[1]))) {
    zero_minus = "0 ";
    zero_minus.append(text);
    text = zero_minus;
  }
  std::vector<LevelToken> tokens;
  if (!lex(text, tokens)) return false;
  if (tokens.empty()) return true;
  for (size_t k = 0; k < tokens.size(); ++k)
    if (tokens[k].token.type == TokenType::op && tokens[k].token.op == "?") return ternary(text, tokens, k, out);
  for (const auto& lt : tokens)
    if (lt.token.type == TokenType::op && (lt.token.op == "&&" || lt.token.op == "||")) return logical(text, tokens, out);
  return base(text, tokens, out);
}

// cond ? a : b — each of the three parts is grouped on its own, so the
// ternary binds loosest of all.
bool Grouper::ternary(std::string_view text, const std::vector<LevelToken>& tokens, size_t q, std::string& out) {
  size_t colon = tokens.size();
  int nested = 0;
  for (size_t k = q + 1; k < tokens.size() && colon == tokens.size(); ++k) {
    if (tokens[k].token.type != TokenType::op) continue;
    if (tokens[k].token.op == "?") ++nested;
    else if (tokens[k].token.op == ":" && nested-- == 0) colon = k;
  }
  std::string cond, yes, no;
  const Token& qt = tokens[q].token;
  if (!group(text.substr(0, qt.begin), cond)) return false;
  size_t yes_end = colon < tokens.size() ? tokens[colon].token.begin : text.size();
  if (!group(text.substr(qt.end, yes_end - qt.end), yes)) return false;
  out = cond + " ? " + yes;
  if (colon < tokens.size()) {
    const Token& ct = tokens[colon].token;
    if (!group(text.substr(ct.end), no)) return false;
    out += ' ';
    out += text[ct.begin];  // ':' or the preprocessor's mark
    out += ' ';
    out += no;
  }
  return true;
}

// Split at the top-level && and ||, each part in parentheses.
bool Grouper::logical(std::string_view text, const std::vector<LevelToken>& tokens, std::string& out) {
  size_t from_token = 0, from = 0;
  for (size_t k = 0; k <= tokens.size(); ++k) {
    bool at_end = k == tokens.size();
    if (!at_end && !(tokens[k].token.type == TokenType::op &&
                     (tokens[k].token.op == "&&" || tokens[k].token.op == "||")))
      continue;
    size_t to = at_end ? text.size() : tokens[k].token.begin;
    std::string part;
    if (!group(text.substr(from, to - from), part)) return false;
    const Token& first = tokens[from_token].token;
    bool one_group = k == from_token + 1 && first.kind == OperandKind::group && !first.negative &&
                     first.type == TokenType::operand;
    out += one_group ? part : "(" + part + ")";
    if (!at_end) {
      out += ' ' + tokens[k].token.op + ' ';
      from = tokens[k].token.end;
      from_token = k + 1;
    }
  }
  return true;
}

bool Grouper::operand(std::string_view text, const Token& t, std::string& out) {
  out = t.negative ? "-" : "";
  if (t.kind == OperandKind::group) {
    std::string inner;
    if (!group(text.substr(t.inner_begin, t.inner_end - t.inner_begin), inner)) return false;
    out += "(" + inner + ")";
  } else if (t.kind == OperandKind::call) {
    std::vector<std::string_view> args;
    if (!korva::infix::split_arguments(text.substr(t.inner_begin, t.inner_end - t.inner_begin), args))
      return fail(kGroupUnbalanced);
    out.append(text.substr(t.begin, t.name_end - t.begin));
    out += '(';
    for (size_t a = 0; a < args.size(); ++a) {
      std::string arg;
      if (!group(args[a], arg)) return false;
      if (a) out += ", ";
      out += arg;
    }
    out += ')';
  } else {
    out.append(text.substr(t.begin, t.end - t.begin));
  }
  return true;
}

// At the first * / ** of a run a group opens before its left operand, reaching
// back to just after the last binary + or -; the next + or - closes it.
bool Grouper::base(std::string_view text, const std::vector<LevelToken>& tokens, std::string& out) {
  size_t n = tokens.size();
  std::vector<std::string> pieces(n);
  std::vector<int> opens(n + 1, 0), closes(n + 1, 0);
  size_t seg_start = 0, groups = 0;
  bool open = false;
  for (size_t k = 0; k < n; ++k) {
    const Token& t = tokens[k].token;
    if (t.type == TokenType::operand) {
      if (!operand(text, t, pieces[k])) return false;
      continue;
    }
    pieces[k] = t.op;
    if (tokens[k].unary) continue;
    if (t.op == "+" || t.op == "-" || t.op == "," || t.op == "?" || t.op == ":") {
      if (open) ++closes[k];
      open = false;
      seg_start = k + 1;
    } else if ((t.op == "*" || t.op == "/" || t.op == "**") && !open) {
      ++opens[seg_start];
      ++groups;
      open = true;
    }
  }
  if (open) ++closes[n];
  // A group spanning the whole level adds nothing; leaving it out keeps the
  // pass idempotent (the preprocessor's output is grouped again by expr).
  if (groups == 1 && opens[0] == 1 && closes[n] == 1) opens[0] = closes[n] = 0;
  for (size_t k = 0; k < n; ++k) {
    if (closes[k]) out += ')';
    if (k) out += ' ';
    if (opens[k]) out += '(';
    out += pieces[k];
  }
  if (closes[n]) out += ')';
  return true;
}

}  // namespace

const char* korvaGroupErrorText(int code) {
  switch (code) {
    case kGroupOk: return "No error";
    case kGroupBadSigns: return "Improper combination of + or -";
    case kGroupUnbalanced: return "Unbalanced or stray bracket, brace, quote or parenthesis";
    case kGroupTooDeep: return "Expression nested too deeply";
    case kGroupTooLong: return "Too many terms in one expression level";
    default: return "Failed to group expression";
  }
}

int korvaGroupExpression(const std::string& text, std::string& grouped) {
  if (has_sign_run(text)) {
    grouped = text;
    return kGroupBadSigns;
  }
  Grouper g;
  std::string out;
  if (!g.group(text, out)) {
    grouped = text;
    return g.failure;
  }
  grouped = std::move(out);
  return kGroupOk;
}
