// The parser: one forward pass over the text with constant state.
#include "interp/internal/parser.h"

#include "interp/internal/token_cache.h"
#include "interp/korva.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>
#include <iterator>

namespace {

// ORDER TOKEN
const char* const kTokenNames[] = {"PT_ESC", "PT_STR", "PT_CMD", "PT_VAR", "PT_SEP", "PT_EOL",
                                   "PT_EOF", "PT_FLOAT", "PT_NONE", "PT_EXPAND", "PT_UNKNOWN"};
// Ties the table to the token enum, so kTokenNames must list the names in enum order; adding a
// token type without a name here stops the build.
static_assert(std::size(kTokenNames) == PT_UNKNOWN + 1);

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_command_end(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ';'; }

// The characters a backslash protects inside double quotes (besides " and blank).
bool is_quote_escapable(char c) {
  switch (c) {
    case '$': case '{': case '}': case '[': case '(': case ')': case ']': case '\\':
      return true;
    default:
      return false;
  }
}

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.';
}

// Moves the cursor and shrinks the remaining length by the same amount, so p + len stays the end
// of the text.
void advance(korvaParser* p, long n = 1) {
  p->p += n;
  p->len -= n;
}

// Token spans are inclusive: end is the last character, so an empty token has end equal to start -
// 1.
void set_token(korvaParser* p, const char* start, const char* end, int type) {
  p->start = start;
  p->end = end;
  p->type = type;
}

// A run of blanks (and line ends): a separator, or a command end when it holds
// a line end or directly follows one.
int parse_sep(korvaParser* p) {
  const char* start = p->p;
  bool line_end = false;
  while (p->len > 0) {
    char c = *p->p;
    if (c == '\n' || c == '\r') line_end = true;
    else if (c != ' ' && c != '\t') break;
    advance(p);
  }
  // The type still holds the previous token here, so blanks right after a command end also count
  // as one; because the parser starts at PT_EOL, leading blanks in the text give PT_EOL.
  set_token(p, start, p->p - 1, (line_end || p->type == PT_EOL) ? PT_EOL : PT_SEP);
  return 0;
}

int parse_eol(korvaParser* p) {
  const char* start = p->p;
  while (p->len > 0 && is_command_end(*p->p)) advance(p);
  set_token(p, start, p->p - 1, PT_EOL);
  return 0;
}

// Stops at the newline without consuming it, so the next token is the line end that closes the
// comment.
void skip_comment(korvaParser* p) {
  while (p->len > 0 && *p->p != '\n') advance(p);
}

// {...} at the start of a word; also the {*} prefix.
int parse_brace(korvaParser* p) {
  advance(p);  // the "{"
  // The "{*}" prefix: followed directly by a blank, it returns 1 with the "{" already consumed;
  // otherwise it yields an empty PT_EXPAND and the rest of the word is scanned by the next call.
  if (p->len >= 2 && p->p[0] == '*' && p->p[1] == '}') {
    if (p->len >= 3 && is_blank(p->p[2])) return 1;
    advance(p, 2);
    set_token(p, p->p, p->p - 1, PT_EXPAND);
    return 0;
  }
  const char* start = p->p;
  int level = 1;
  bool quoted = false;
  while (p->len > 0) {
    char c = *p->p;
    // A backslash skips the next character, so "\}" or "\{" never changes the level; a lone
    // backslash at the very end is an ordinary character.
    if (c == '\\' && p->len >= 2) {
      advance(p, 2);
      continue;
    }
    // Braces inside double quotes are not counted, e.g. {a "}" b} closes only at the last brace.
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '{') {
      ++level;
    } else if (!quoted && c == '}') {
      if (--level == 0) {
        // The token excludes both braces: it runs from just after "{" to just before the matching
        // "}".
        set_token(p, start, p->p - 1, PT_STR);
        advance(p);  // the closing brace
        return 0;
      }
    }
    advance(p);
  }
  set_token(p, start, p->p - 1, PT_STR);  // the text ended: the rest is the word
  // Marks the text as incomplete; korvaCommandComplete reads this flag.
  p->unclosed = 1;
  return 0;
}

int parse_string(korvaParser* p) {
  int prev = p->type;
  // "{" or a quote only opens a braced or quoted word after these token types and with no quote
  // open; after a variable or command, as in "[x]{y}", the "{" is scanned as plain text.
  bool word_start = prev == PT_SEP || prev == PT_EOL || prev == PT_STR || prev == PT_EXPAND || prev == PT_ESC;
  if (word_start && !p->insidequote && p->len > 0) {
    if (*p->p == '{') return parse_brace(p);
    if (*p->p == '"') {
      // The opening quote is consumed and insidequote persists across calls, so a quoted word
      // split by $ or [ resumes in quote mode, and blanks and line ends are routed back here.
      p->insidequote = 1;
      advance(p);
    }
  }
  const char* start = p->p;
  while (p->len > 0) {
    char c = *p->p;
    // Outside quotes a word ends at a blank, line end or ";"; inside, these are part of the text.
    if (!p->insidequote && (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ';')) break;
    if (c == '"') {
      if (p->insidequote) {
        p->insidequote = 0;
        if (p->len >= 2 && p->p[1] == ')') {  // a("key"): keep the closing quote
          set_token(p, start, p->p, PT_ESC);
          advance(p);
          return 0;
        }
        set_token(p, start, p->p - 1, PT_ESC);
        advance(p);
        return 0;
      }
      p->insidequote = 1;  // a quote inside a word stays and opens a quote
      advance(p);
      continue;
    }
    // "$" and "[" end the piece so the next call parses a variable or command, unless a double
    // quote follows directly, in which case they stay literal.
    if ((c == '$' || c == '[') && !(p->len >= 2 && p->p[1] == '"')) break;
    if (c == '\\' && p->len >= 2) {
      char n = p->p[1];
      // Outside quotes every backslash pair is kept together; inside quotes only before ", a blank
      // or is_quote_escapable characters, otherwise the backslash is ordinary. The pair stays in
      // the token either way; this only stops the second character from ending the piece.
      if (!p->insidequote || n == '"' || n == ' ' || is_quote_escapable(n)) {
        advance(p, 2);
        continue;
      }
    }
    advance(p);
  }
  set_token(p, start, p->p - 1, PT_ESC);
  return 0;
}

int parse_var(korvaParser* p) {
  // Cleared first so a subscript from an earlier variable is never reported for this one.
  p->subscript[0] = p->subscript[1] = p->subscript[2] = p->subscript[3] = 0;
  const char* dollar = p->p;
  advance(p);
  const char* start = p->p;
  while (p->len > 0 && *p->p == '$') advance(p);
  // "$(" or "$)" returns 1 with the dollars already consumed.
  if (p->len > 0 && (*p->p == '(' || *p->p == ')')) return 1;
  if (p->len >= 2 && p->p[0] == ':' && p->p[1] == ':') advance(p, 2);
  int braces = 0;
  while (p->len > 0) {
    char c = *p->p;
    // A "{" in the name starts a braced part whose token includes the braces, e.g. "${a b}" gives
    // "{a b}"; nested braces are counted.
    if (c == '{') {
      ++braces;
      advance(p);
      continue;
    }
    if (braces > 0) {
      if (c == '}' && --braces == 0) {
        set_token(p, start, p->p, PT_VAR);
        advance(p);
        return 0;
      }
      advance(p);
      continue;
    }
    if (is_name_char(c)) {
      advance(p);
    } else if (c == ':' && p->len >= 2 && p->p[1] == ':' && !(p->len >= 3 && p->p[2] == ':')) {
      advance(p, 2);
    } else {
      break;
    }
  }
  if (braces > 0) {  // the text ended inside "${"
    p->unclosed = 1;
    return 1;
  }
  const char* name_end = p->p;  // one past the name
  bool empty = true;
  for (const char* q = start; q < name_end; ++q)
    if (*q != '$') empty = false;
  // A name made only of dollars, or of nothing, as in "$ x", becomes a one-character PT_STR for
  // the first "$"; any following dollars are scanned again by the next call.
  if (empty) {
    // A "$" that starts no name is the literal character.
    p->p = dollar;
    // The cursor moved back by name_end - dollar, so the length grows by the same amount before
    // stepping over the single "$".
    p->len += name_end - dollar;
    advance(p);
    set_token(p, dollar, dollar, PT_STR);
    return 0;
  }
  set_token(p, start, name_end - 1, PT_VAR);
  // A "(" right after the name opens a subscript; parentheses are counted but quotes and braces
  // are not. With no matching ")", nothing is consumed and subscript[0] stays 0.
  if (p->len > 0 && *p->p == '(') {
    int depth = 0;
    long k = 0;
    for (; k < p->len; ++k) {
      char c = p->p[k];
      if (c == '(') ++depth;
      else if (c == ')' && --depth == 0) break;
    }
    if (k < p->len) {
      p->subscript[0] = 1;
      // For "$a(xy)" with p at "(", k is 3; subscript[1] and [2] are the text offsets of x and y,
      // and [3] = 2 is the inner length. For "()" the length is 0 and [2] is [1] - 1.
      p->subscript[1] = (p->p + 1) - p->text;
      p->subscript[2] = (p->p + k - 1) - p->text;
      p->subscript[3] = k - 1;
      advance(p, k + 1);
    }
  }
  return 0;
}

// A nested scan that reaches this depth hands the ends of its inner brackets
// down; shallower ones are cheaper to scan again than to note.
constexpr int kNoteEndsFromDepth = 8;

int parse_cmd(korvaParser* p) {
  // Offset of the "[" in this text; adding bracket_base turns it into the offset space of the
  // table an outer scan built.
  long open_at = p->p - p->text;
  advance(p);  // the "["
  const char* start = p->p;
  // Reset so a table from an earlier command token is not handed on with this one.
  p->cmd_ends.reset();
  p->cmd_base = 0;
  if (p->bracket_ends) {
    const auto& known = p->bracket_ends->close_of;
    auto it = known.find(p->bracket_base + open_at);
    if (it != known.end()) {
      const char* close = p->text + (it->second - p->bracket_base);
      advance(p, close - p->p);
      set_token(p, start, close - 1, PT_CMD);
      advance(p);
      p->cmd_ends = p->bracket_ends;
      // The table offset of the first character inside this bracket, so a parser over this
      // command's text can look up its own inner brackets in the same table.
      p->cmd_base = p->bracket_base + open_at + 1;
      return 0;
    }
  }
  // A "[" met outside quotes starts in the state a scan of its own starts in
  // (braces are not counted inside brackets' braces, quotes are off), so the
  // "]" where this scan comes back to its level is where that scan would end.
  thread_local std::vector<std::pair<const char*, int>> opens;  // such "[" and their level
  // Pairs of (open, close) offsets measured from start, the character after the outer "[".
  thread_local std::vector<std::pair<long, long>> ends;
  opens.clear();
  ends.clear();
  int level = 1, braces = 0, deepest = 1;
  bool quoted = false;
  while (p->len > 0) {
    char c = *p->p;
    if (c == '\\' && p->len >= 2) {
      advance(p, 2);
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
    } else if (c == '[' && braces == 0) {
      if (++level > deepest) deepest = level;
      if (!quoted) opens.emplace_back(p->p, level);
    } else if (c == ']' && braces == 0) {
      // A "]" records a pair only when it closes the latest recorded "[" at its own level.
      if (!opens.empty() && opens.back().second == level) {
        ends.emplace_back(opens.back().first - start, p->p - start);
        opens.pop_back();
      }
      if (--level == 0) {
        set_token(p, start, p->p - 1, PT_CMD);
        advance(p);
        // Only deep nesting earns a table, e.g. "[a [b [c]]]" reaches depth 3 and builds none.
        if (deepest >= kNoteEndsFromDepth) {
          auto table = std::make_shared<korvaBracketEnds>();
          table->close_of.reserve(ends.size());
          for (const auto& [open, close] : ends) table->close_of.emplace(open, close);
          p->cmd_ends = std::move(table);
        }
        return 0;
      }
    } else if (!quoted && c == '{') {
      ++braces;
    } else if (!quoted && c == '}' && braces > 0) {
      --braces;
    }
    advance(p);
  }
  set_token(p, start, p->p - 1, PT_CMD);  // the text ended inside the brackets
  p->unclosed = 1;
  return 0;
}

}  // namespace

const char* korvaTokenName(int type) {
  // Any out-of-range type maps to "PT_UNKNOWN".
  if (type < 0 || type > PT_UNKNOWN) return "PT_UNKNOWN";
  return kTokenNames[type];
}

void korvaInitParser(korvaParser* p, const char* text) {
  // A null text gets length 0 and yields PT_EOF on the first call.
  korvaInitParser(p, text, text ? static_cast<long>(std::strlen(text)) : 0);
}

void korvaInitParser(korvaParser* p, const char* text, long length) {
  p->text = p->p = text;
  p->len = length;
  p->start = p->end = nullptr;
  // Starting at PT_EOL makes the text behave as a line start: leading blanks give PT_EOL and "#"
  // opens a comment.
  p->type = PT_EOL;
  p->insidequote = 0;
  p->subscript[0] = p->subscript[1] = p->subscript[2] = p->subscript[3] = 0;
  p->replay = p->replay_end = nullptr;
  p->bracket_ends.reset();
  p->bracket_base = 0;
  p->cmd_ends.reset();
  p->cmd_base = 0;
  p->unclosed = 0;
}

bool korvaCommandComplete(const char* text) {
  if (!text) return true;
  korvaParser p;
  korvaInitParser(&p, text);
  do {
    if (korvaGetToken(&p) != 0) break;  // an error the evaluator reports, unless the text ran out
  } while (p.type != PT_EOF);
  // Complete only when no brace, bracket or "${" was left open and no quote is open, e.g. "puts
  // {a" is incomplete.
  return !p.unclosed && !p.insidequote;
}

int korvaGetToken(korvaParser* p) {
  // A cached token restores the whole cursor state, so live scanning resumes right after the last
  // replayed token; replay clears itself at replay_end, and cmd_ends is dropped because cached
  // tokens carry no table.
  if (p->replay) {
    if (p->cmd_ends) p->cmd_ends.reset();
    const korvaCachedToken& t = *p->replay;
    p->start = p->text + t.start;
    p->end = p->text + t.end;
    p->p = p->text + t.next;
    p->len = t.len;
    p->type = t.type;
    p->insidequote = t.insidequote;
    for (int k = 0; k < 4; ++k) p->subscript[k] = t.subscript[k];
    if (++p->replay == p->replay_end) p->replay = nullptr;
    return 0;
  }
  for (;;) {
    if (!p->p) {
      set_token(p, nullptr, nullptr, PT_EOF);
      return 0;
    }
    if (p->len <= 0) {
      // At the end the first call yields an empty PT_EOL and later calls PT_EOF, e.g. "a" gives
      // PT_ESC, PT_EOL, PT_EOF.
      int t = (p->type == PT_EOL || p->type == PT_EOF) ? PT_EOF : PT_EOL;
      set_token(p, p->p, p->p - 1, t);
      return 0;
    }
    switch (*p->p) {
      case ' ':
      case '\t':
      case '\r':
        if (p->insidequote) return parse_string(p);
        return parse_sep(p);
      case '\n':
      case ';':
        if (p->insidequote) return parse_string(p);
        return parse_eol(p);
      case '#':
        // "#" starts a comment only at a command start; the loop then reads the token that follows
        // it.
        if (p->type == PT_EOL) {
          skip_comment(p);
          continue;
        }
        return parse_string(p);
      case '$':
        return parse_var(p);
      case '[':
        return parse_cmd(p);
      default:
        return parse_string(p);
    }
  }
}
