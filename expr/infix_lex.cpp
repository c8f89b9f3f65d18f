// Cutting infix text into operands and operators. The grouping pass, the
// translator and the evaluator all read expressions through this one scanner,
// so the three agree on where an operand ends.
#include <cstring>

#include "expr/infix.h"
#include "platform/process.h"
#include "support/trim.h"

namespace korva::infix {

namespace {

// Characters that can start an operator; is_operator_char tests against it. ':' is not here: a
// lone ':' is handled as the ternary colon, while "::" stays part of a name.
constexpr const char* kOperatorChars = "~^+-/*%&|<>=!?,";
// Tried by lex_operator after the "+-"/"-+" fold and before single characters, so "<=" is one
// token rather than "<" then "=". Each entry starts with a different pair, so at most one of them
// can match.
constexpr const char* kTwoCharOperators[] = {"**", "<<", ">>", "&&", "||", "<=", ">=", "==", "!=", "/=", "%=", "*="};
// Recognised only where an operator is expected and only when a space or tab follows. So "eqx",
// "eq" at the very end of the text, or "eq" followed by a newline is read as an operand word
// instead.
constexpr const char* kWordOperators[] = {"eq", "ne", "lt", "le", "gt", "ge"};
// The byte the preprocessor puts in place of a ternary colon.
constexpr char kTernaryMark = '\x05';

// Newlines count as blanks, so an expression may span lines.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Underscore counts as a letter, so identifiers may start with it.
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// The c check is needed because strchr also finds the terminating NUL, which would make '\0' an
// operator character.
bool is_operator_char(char c) { return c && std::strchr(kOperatorChars, c); }
// The '.' keeps a struct field such as "a.b" inside one variable name.
bool is_var_name_char(char c) { return is_alpha(c) || is_digit(c) || c == '.'; }

// Like the script parser's bracket reader: braces protect brackets, quotes
// protect braces.
size_t skip_bracket(std::string_view s, size_t pos) {
  // level starts at 1 because pos is the opening '['. braces counts open braces, which hide
  // brackets from the count.
  int level = 1, braces = 0;
  bool quoted = false;
  for (size_t k = pos + 1; k < s.size(); ++k) {
    char c = s[k];
    // A backslash skips the next character whatever it is. At the end of the text this steps past
    // it, and the loop ends with npos.
    if (c == '\\') {
      ++k;
    } else if (c == '"') {
      // Quotes only stop braces from counting; they do not hide brackets. Example: in `[a "{" ]`
      // the '{' is quoted and ignored, so the final ']' closes. In `[a {]} ]` the brace hides the
      // first ']'.
      quoted = !quoted;
    } else if (c == '[' && braces == 0) {
      ++level;
    } else if (c == ']' && braces == 0) {
      if (--level == 0) return k + 1;
    } else if (!quoted && c == '{') {
      ++braces;
    } else if (!quoted && c == '}' && braces > 0) {
      --braces;
    }
  }
  // npos means the '[' was never closed.
  return std::string_view::npos;
}

// Like the script parser's brace reader, so that a braced operand means here
// what it would mean as a word.
size_t skip_brace(std::string_view s, size_t pos) {
  // Only braces are counted, and quotes hide them; brackets are not looked at. So "{[}" closes at
  // the '}'.
  int level = 1;
  bool quoted = false;
  for (size_t k = pos + 1; k < s.size(); ++k) {
    char c = s[k];
    if (c == '\\') {
      ++k;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '{') {
      ++level;
    } else if (!quoted && c == '}' && --level == 0) {
      return k + 1;
    }
  }
  return std::string_view::npos;
}

// A bracket inside the string is skipped whole, so a '"' inside [...] does not end the string.
// Example: in `"a [b "c"] d"` the inner quotes stay inside the bracket, and the string ends at the
// last '"'.
size_t skip_quote(std::string_view s, size_t pos) {
  for (size_t k = pos + 1; k < s.size(); ++k) {
    char c = s[k];
    if (c == '\\') {
      ++k;
    } else if (c == '[') {
      size_t e = skip_bracket(s, k);
      if (e == std::string_view::npos) return e;
      // e - 1 because the loop's ++k then lands on the character after the group.
      k = e - 1;
    } else if (c == '"') {
      return k + 1;
    }
  }
  return std::string_view::npos;
}

// Starts at pos itself, so the opening '(' brings depth to 1. Brackets, braces and quotes are
// skipped whole, so a ')' inside them does not close the group.
size_t skip_paren(std::string_view s, size_t pos) {
  int depth = 0;
  for (size_t k = pos; k < s.size(); ++k) {
    char c = s[k];
    if (c == '\\') {
      ++k;
    } else if (c == '[' || c == '{' || c == '"') {
      size_t e = skip_group(s, k);
      if (e == std::string_view::npos) return e;
      k = e - 1;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return k + 1;
    }
  }
  return std::string_view::npos;
}

// A variable reference as the script parser reads it: $, $$..., then ${...}
// or a name with "::" parts, then an optional (subscript).
size_t skip_var(std::string_view s, size_t pos) {
  // Extra '$' characters ("$$name") are taken as part of the same reference.
  size_t k = pos + 1;
  while (k < s.size() && s[k] == '$') ++k;
  // The ${...} form counts nested braces with no escapes or quotes. An unclosed one gives npos.
  if (k < s.size() && s[k] == '{') {
    int depth = 0;
    for (; k < s.size(); ++k) {
      if (s[k] == '{') ++depth;
      else if (s[k] == '}' && --depth == 0) return k + 1;
    }
    return std::string_view::npos;
  }
  // A single ':' ends the name, so the ternary colon after "$x" is not swallowed; "::" is kept as
  // a namespace separator.
  while (k < s.size()) {
    if (is_var_name_char(s[k])) ++k;
    else if (s[k] == ':' && k + 1 < s.size() && s[k + 1] == ':') k += 2;
    else break;
  }
  // The subscript's parentheses are counted without regard to escapes or quotes.
  if (k < s.size() && s[k] == '(') {
    int depth = 0;
    for (; k < s.size(); ++k) {
      if (s[k] == '(') ++depth;
      else if (s[k] == ')' && --depth == 0) return k + 1;
    }
    return std::string_view::npos;
  }
  // With nothing name-like after it, the '$' alone is consumed: for "$+" this returns pos + 1.
  return k;
}

// A letter or underscore first, then letters, digits or underscores. '.' and "::" are excluded, so
// "a.b(" is never taken as a call.
bool is_identifier(std::string_view w) {
  if (w.empty() || !is_alpha(w[0])) return false;
  for (char c : w)
    if (!is_alpha(c) && !is_digit(c)) return false;
  return true;
}

}  // namespace

// Returns the index just past the closing character. It returns npos for an unknown opener, for
// pos past the end, or for an unclosed group.
size_t skip_group(std::string_view text, size_t pos) {
  if (pos >= text.size()) return std::string_view::npos;
  switch (text[pos]) {
    case '(': return skip_paren(text, pos);
    case '[': return skip_bracket(text, pos);
    case '{': return skip_brace(text, pos);
    case '"': return skip_quote(text, pos);
    default: return std::string_view::npos;
  }
}

// Splits at top-level commas only; commas inside groups are skipped with them. Pieces are not
// trimmed and empty ones are kept: "a,,f(b,c)" gives "a", "" and "f(b,c)". On an unclosed group it
// returns false, and args holds the pieces found so far.
bool split_arguments(std::string_view text, std::vector<std::string_view>& args) {
  args.clear();
  // Without this check, blank text would yield one empty argument instead of none.
  if (korva::trimmed(text).empty()) return true;
  size_t from = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    if (c == '\\') {
      ++k;
    } else if (c == '(' || c == '[' || c == '{' || c == '"') {
      size_t e = skip_group(text, k);
      if (e == std::string_view::npos) return false;
      k = e - 1;
    } else if (c == ',') {
      args.push_back(text.substr(from, k - from));
      from = k + 1;
    }
  }
  args.push_back(text.substr(from));
  return true;
}

// Only "!", "~" and "," count as one-operand operators, and "?" takes three (condition and two
// branches). Every other operator, ":" included, counts as two.
int arity(const std::string& op) {
  if (op == "!" || op == "~" || op == ",") return 1;
  if (op == "?") return 3;
  return 2;
}

bool quote_word(std::string_view value, std::string& word) {
  if (value.empty()) {
    word = "{}";
    return true;
  }
  bool plain = true;
  for (char c : value)
    if (is_blank(c) || std::strchr(";$[]{}\"\\", c)) plain = false;
  if (plain) {
    word.assign(value);
    return true;
  }
  // Braces keep the value one word only when the script parser would find
  // the same closing brace.
  int level = 1;
  bool quoted = false;
  for (size_t k = 0; k < value.size(); ++k) {
    char c = value[k];
    if (c == '\\') {
      // A trailing backslash would escape the added closing brace.
      if (++k == value.size()) return false;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '{') {
      ++level;
    } else if (!quoted && c == '}' && --level == 0) {
      // A '}' that closes the outer brace early, as in "a}", would end the word too soon.
      return false;
    }
  }
  // Catches an unclosed '{' (level 2 for "a{b") and an odd number of quotes.
  if (level != 1 || quoted) return false;
  word = "{";
  word.append(value);
  word += '}';
  return true;
}

// At the end of the text it succeeds with an empty span at pos_, and the token keeps its default
// type.
bool Lexer::next(Token& t, bool expect_operand) {
  t = Token{};
  while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  if (pos_ >= text_.size()) {
    t.begin = t.end = pos_;
    return true;
  }
  // Where an operator is expected, the order is word operators, then symbols, then an operand.
  if (!expect_operand) {
    size_t at = pos_;
    for (const char* w : kWordOperators) {
      // Example: in "x eq 3" after x, "eq" is followed by ' ', so it becomes operator "eq" and
      // pos_ moves past it.
      if (text_.compare(at, 2, w) == 0 && at + 2 < text_.size() && (text_[at + 2] == ' ' || text_[at + 2] == '\t')) {
        t.type = TokenType::op;
        t.op = w;
        t.begin = at;
        pos_ = t.end = at + 2;
        return true;
      }
    }
    if (lex_operator(t)) return true;
    return lex_operand(t);  // an operand right after an operand: the caller objects
  }
  // Where an operand is expected, + and - are signs.
  size_t sign_at = pos_;
  bool negative = false, signed_ = false;
  while (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
    negative ^= text_[pos_] == '-';
    signed_ = true;
    ++pos_;
    while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  }
  char c = pos_ < text_.size() ? text_[pos_] : '\0';
  char n = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
  bool operand_follows;
  // "&h" and "&b" start a number even though '&' is an operator character, so "-&h10" is a negated
  // number.
  if (c == '&' && n && std::strchr("hHbB", n)) operand_follows = true;  // "&h1F" is a number
  else operand_follows = c && !is_operator_char(c) && c != kTernaryMark && !(c == ':' && n != ':');
  // The token spans all the folded signs and blanks, and its op is the net sign: "- -" gives "+".
  if (signed_ && !operand_follows) {
    t.type = TokenType::op;  // a sign with nothing to sign: reported as a missing operand
    t.op = negative ? "-" : "+";
    t.begin = sign_at;
    t.end = pos_;
    return true;
  }
  // Reached for a unary operator such as "!" or "~" when no sign came first.
  if (!operand_follows) return lex_operator(t) || lex_operand(t);
  // t.begin is where the operand starts, after any signs; the sign is carried only in t.negative.
  if (!lex_operand(t)) return false;
  t.negative = negative;
  return true;
}

// On failure pos_ is unchanged.
bool Lexer::lex_operator(Token& t) {
  size_t at = pos_;
  char c = text_[at];
  char n = at + 1 < text_.size() ? text_[at + 1] : '\0';
  t.type = TokenType::op;
  t.begin = at;
  // "a + -b" and "a - +b" both mean a - b, so the pair folds to one binary "-". "--" is not
  // folded: the second '-' is read as the sign of the next operand.
  if ((c == '+' && n == '-') || (c == '-' && n == '+')) {
    t.op = "-";
    pos_ = t.end = at + 2;
    return true;
  }
  for (const char* two : kTwoCharOperators) {
    if (c == two[0] && n == two[1]) {
      t.op = two;
      pos_ = t.end = at + 2;
      return true;
    }
  }
  // Both the lone ':' and the preprocessor's mark come out as ":", so later stages see one form.
  if (is_operator_char(c) || c == kTernaryMark || (c == ':' && n != ':')) {
    t.op = (c == kTernaryMark) ? ":" : std::string(1, c);
    pos_ = t.end = at + 1;
    return true;
  }
  // Failure: the character cannot start an operator.
  t.type = TokenType::end;
  return false;
}

// On failure it returns false, and pos_ stays where the operand began.
bool Lexer::lex_operand(Token& t) {
  const size_t npos = std::string_view::npos;
  size_t start = pos_;
  char c = text_[start];
  t.type = TokenType::operand;
  t.begin = start;
  // A parenthesised or braced operand is one token, with the inner span excluding the delimiters.
  // For "(a+b)*c" at 0, e is 5, the inner span is 1..4 and end is 5.
  if (c == '(' || c == '{') {
    size_t e = skip_group(text_, start);
    if (e == npos) return false;
    t.kind = c == '(' ? OperandKind::group : OperandKind::brace;
    t.inner_begin = start + 1;
    t.inner_end = e - 1;
    pos_ = t.end = e;
    return true;
  }
  // plain stays true only if no backslash, '$', '[' or '"' is met. Such words become
  // OperandKind::subst instead of word.
  bool plain = true;
  size_t k = start;
  while (k < text_.size()) {
    char ch = text_[k];
    if (ch == '\\') {
      plain = false;
      // An escape takes two characters, clamped so a trailing backslash cannot step past the end.
      k = std::min(k + 2, text_.size());
    } else if (ch == '$') {
      plain = false;
      k = skip_var(text_, k);
    } else if (ch == '[' || ch == '"') {
      plain = false;
      k = skip_group(text_, k);
    } else if (ch == '&' && k == start) {
      ++k;  // "&h1F", "&b101": a number, not an operator
    } else if (ch == ':' && k + 1 < text_.size() && text_[k + 1] == ':') {
      k += 2;
    } else if (is_blank(ch) || is_operator_char(ch) || std::strchr("(){}]:", ch) || ch == kTernaryMark) {
      break;
    } else {
      ++k;
    }
    // skip_var and skip_group report an unclosed group as npos.
    if (k == npos) return false;
  }
  // k == start when the first character is itself a terminator.
  if (k == start) return false;  // a stray ')', ']' or '}'
  t.kind = plain ? OperandKind::word : OperandKind::subst;
  std::string_view word = text_.substr(start, k - start);
  if (plain && is_identifier(word)) {
    size_t q = k;
    while (q < text_.size() && is_blank(text_[q])) ++q;
    // "f(x)" is always a call. With blanks between, as in "f (x)", it is a call only when
    // korvaFindFunction knows the name; otherwise f is a plain word and "(x)" is read next as a
    // group. The whole call, up to the ')', becomes one token.
    if (q < text_.size() && text_[q] == '(' && (q == k || korvaFindFunction(word))) {
      size_t e = skip_group(text_, q);
      if (e == npos) return false;
      t.kind = OperandKind::call;
      t.name_end = k;
      t.inner_begin = q + 1;
      t.inner_end = e - 1;
      k = e;
    }
  }
  pos_ = t.end = k;
  return true;
}

}  // namespace korva::infix

// True when the nesting depth is strictly above kMaxExpressionDepth or the stack left is below the
// reserve, whichever comes first.
bool ExpressionLevel::too_deep() const {
  return depth_ > kMaxExpressionDepth || platform::stack_remaining() < kExpressionStackReserve;
}
