// The rewriting pass for [calc ...] and [expr ...] (and their braced forms).
#include "preproc/calc_rewrite.h"

#include <algorithm>
#include <cstring>

#include "expr/infix.h"
#include "interp/korva.h"
#include "platform/console.h"
#include "preproc/private_interp.h"
#include "support/trim.h"

namespace korva::pp {

namespace {

using platform::Stream;

// Prefix of every message this pass prints itself.
const char kWho[] = "Preprocessor";
// Marks the ternary colon for the translator, apart from namespace colons.
constexpr char kTernaryColon = 5;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// True when the character at `k` has an odd run of backslashes before it.
bool escaped(const std::string& text, size_t k) {
  // Counts the backslashes just before k: with two before a quote the quote stands, with three it
  // is escaped; the k > run test stops the count at the start of the text.
  size_t run = 0;
  while (k > run && text[k - 1 - run] == '\\') ++run;
  return run % 2 == 1;
}

char closer_of(char open) { return open == '[' ? ']' : '}'; }

// The position of the bracket that closes the one at `open`, or npos.
size_t matching_close(const std::string& text, size_t open) {
  char o = text[open], c = closer_of(o);
  // The opener itself lifts depth to 1, so the first closer that brings it back to 0 is the match:
  // "[a[b]c]" with open 0 gives 6. Brackets of the other kind and quotes are not counted.
  long depth = 0;
  for (size_t k = open; k < text.size(); ++k) {
    // A backslash skips itself and the next character, so "\]" never closes a group.
    if (text[k] == '\\') {
      ++k;
      continue;
    }
    if (text[k] == o) ++depth;
    else if (text[k] == c && --depth == 0) return k;
  }
  return std::string::npos;
}

// Removes one pair of `open`/`close` brackets when the pair encloses all of s.
void strip_enclosing(std::string& s, char open) {
  if (s.size() < 2 || s.front() != open || s.back() != closer_of(open)) return;
  // "{a}{b}" is left whole because its first brace closes at position 2, not at the end; "{a{b}}"
  // becomes "a{b}".
  if (matching_close(s, 0) != s.size() - 1) return;
  s = s.substr(1, s.size() - 2);
}

// A lone colon (not part of "::" and not right after "$") is the ternary's.
void mark_ternary_colons(std::string& s) {
  for (size_t k = 0; k < s.size(); ++k) {
    if (s[k] != ':') continue;
    char before = k > 0 ? s[k - 1] : '\0';
    char after = k + 1 < s.size() ? s[k + 1] : '\0';
    // In "$c ? x : y" the colon becomes kTernaryColon; both colons of "ns::f" stay, each having a
    // colon beside it.
    if (before != '$' && before != ':' && before != kTernaryColon && after != ':') s[k] = kTernaryColon;
  }
}

long line_at(const std::string& text, size_t pos) {
  return 1 + static_cast<long>(std::count(text.begin(), text.begin() + static_cast<long>(pos), '\n'));
}

void report_bad_expression(const std::string& text, size_t pos, size_t word) {
  korvaReportError(nullptr, "%s: Bad expression at line %li, near '%-.50s'\r\n", kWho, line_at(text, pos),
                   text.c_str() + word);
}

// Groups `expr`; false after printing why it could not be.
bool group(const ExpressionTranslator& t, const std::string& expr, const std::string& shown, std::string& grouped) {
  int rc = t.group(expr, grouped);
  if (rc == 0) return true;
  if (rc == 1)
    platform::console_printf(Stream::err, "%s: Improper combination of + or - in '%s'\r\n", kWho, shown.c_str());
  else
    platform::console_printf(Stream::err, "%s: Failed to decompose expression '%s'\r\n", kWho, shown.c_str());
  return false;
}

int group_expression(const std::string& text, std::string& grouped) { return korvaGroupExpression(text, grouped); }

int decompose_expression(interp* i, const std::string& infix, std::string& prefix, const ItemList* macros) {
  return DecomposeExpression(i, infix, prefix, macros);
}

}  // namespace

const ExpressionTranslator& default_translator() {
  static const ExpressionTranslator t{group_expression, decompose_expression};
  return t;
}

RewriteResult rewrite_expressions(std::string& text, PrivateInterp* priv, const ItemList* macros,
                                  const ExpressionTranslator& translator) {
  // The output is built apart and given to text only at the end, so every failed or abandoned
  // return leaves text as it was.
  std::string out;
  out.reserve(text.size());
  // Unescaped double quotes toggle this; inside quotes a brace is not an opener but a bracket
  // still is.
  bool in_quotes = false;
  for (size_t k = 0; k < text.size();) {
    char c = text[k];
    if (c == '"' && !escaped(text, k)) in_quotes = !in_quotes;
    bool opener = (c == '[' || (c == '{' && !in_quotes)) && !escaped(text, k);
    size_t word = k + 1;
    while (opener && word < text.size() && is_blank(text[word])) ++word;
    bool is_calc = opener && text.compare(word, 4, "calc") == 0;
    bool is_expr = opener && text.compare(word, 4, "expr") == 0;
    // The name must be followed by a blank that is not the last character, so "[calculate x]" or
    // "[exprs]" is copied unchanged, one character at a time.
    if (!(is_calc || is_expr) || word + 4 >= text.size() || !is_blank(text[word + 4])) {
      out += c;
      ++k;
      continue;
    }
    size_t close = matching_close(text, k);
    if (close == std::string::npos) {
      report_bad_expression(text, k, word);
      // One unclosed group abandons the whole pass.
      return RewriteResult::abandoned;
    }
    // For "[calc 1+2]" word is 1; the expression starts at 6, after the name and one blank, and
    // ends before the closer at 9, giving "1+2".
    std::string expr = text.substr(word + 5, close - (word + 5));
    korva::trim(expr);
    // The braced form "[expr {$a+1}]" is reduced to "$a+1".
    strip_enclosing(expr, '{');
    std::string shown = expr;
    // The group keeps its own opener here and its matching closer below, so "{calc ...}" stays
    // braced.
    out += c;
    if (is_expr) {
      out += "expr ";
      std::string grouped = "{}";
      // An empty expression never reaches the translator and stays "expr {}".
      if (!expr.empty() && !group(translator, expr, shown, grouped)) return RewriteResult::failed;
      out += grouped;
    } else {
      mark_ternary_colons(expr);
      static const char kExplain[] = "-explain";
      size_t explain = std::strlen(kExplain);
      if (expr.size() >= explain && expr.compare(expr.size() - explain, explain, kExplain) == 0) {
        expr.resize(expr.size() - explain);
        korva::trim(expr);
      }
      if (expr.empty() || expr == "\"\"" || expr == "{}") {
        out += "expr {}";
      } else {
        std::string grouped, prefix;
        if (!group(translator, expr, shown, grouped)) return RewriteResult::failed;
        // priv->get() is reached only for a calc with something to translate.
        if (translator.decompose(priv ? priv->get() : nullptr, grouped, prefix, macros) != 0) {
          report_bad_expression(text, k, word);
          return RewriteResult::failed;
        }
        korva::trim(prefix);
        // A prefix wrapped whole in one bracket pair is unwrapped, since the opener and closer
        // written around it would otherwise double it.
        strip_enclosing(prefix, '[');
        out += prefix;
      }
    }
    out += closer_of(c);
    // Scanning resumes after the closer, so a calc nested in the group goes to the translator
    // inside the outer text and is not rewritten on its own.
    k = close + 1;
  }
  text = std::move(out);
  return RewriteResult::ok;
}

}  // namespace korva::pp
