// The directives of the scanning pass (#define, #undef, #ifdef, #ifndef, #if,
// #exec, #echo, #exit, #deflist) and the special tokens (#__LINE__ ...).
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "interp/korva.h"
#include "platform/console.h"
#include "platform/identity.h"
#include "preproc/macro_table.h"
#include "preproc/preprocess.h"
#include "preproc/private_interp.h"
#include "preproc/scanner.h"
#include "support/ascii_compare.h"
#include "platform/clock.h"
#include "support/date_format.h"
#include "support/escape.h"
#include "support/trim.h"

namespace korva::pp {

namespace {

using platform::Stream;

// How far a #define value is followed when it names another macro.
constexpr int kMaxDefineChain = 1000;
// Colour of the #deflist listing, passed to console_set_color.
constexpr int kBrightMagenta = 13;

// special_token_at answers a name's index in this array, which special_token_value switches on;
// only kSpecialTokenLength characters are compared against each name.
const char* const kTokenNames[] = {"#__LINE__", "#__TIME__", "#__FILE__", "#__DATE__", "#__USER__", "#__HOST__"};

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool ends_name(char c) { return c == '\r' || c == '\n' || c == '\t' || c == ' '; }

void trim_right(std::string& s, const char* chars = "\r\n\t ") {
  size_t last = s.find_last_not_of(chars);
  s.erase(last == std::string::npos ? 0 : last + 1);
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (ascii_lower(a[k]) != ascii_lower(b[k])) return false;
  return true;
}

// A /* in a directive's text must close on the same line; the text is cut
// where the comment starts. False when it does not close.
bool cut_comment(std::string& text) {
  size_t open = text.find("/*");
  if (open == std::string::npos) return true;
  if (text.find("*/", open + 2) == std::string::npos) return false;
  text.resize(open);
  return true;
}

void cut_at_hash(std::string& text) {
  // Everything from the first '#' goes, a '#' inside quotes included.
  size_t hash = text.find('#');
  if (hash != std::string::npos) text.resize(hash);
}

}  // namespace

int special_token_at(std::string_view text, size_t pos, bool ignore_case) {
  // pos is tested against the size first so the subtraction cannot wrap; fewer than
  // kSpecialTokenLength characters left means no token.
  if (pos > text.size() || text.size() - pos < kSpecialTokenLength) return kTokNone;
  std::string_view candidate = text.substr(pos, kSpecialTokenLength);
  for (int k = 0; k < 6; ++k) {
    if (ignore_case ? equal_ignoring_case(candidate, kTokenNames[k]) : candidate == kTokenNames[k]) return k;
  }
  return kTokNone;
}

bool special_token_value(int token, long line, std::string& value) {
  switch (token) {
    case kTokLine: value = std::to_string(line + 1); return true;
    case kTokDate: value = format_date("Ymd", platform::local_calendar_time()); return true;
    case kTokTime: value = format_date("H:i:s", platform::local_calendar_time()); return true;
    case kTokFile:
      // #__FILE__ has no value without a script file; otherwise the file name is passed through
      // escape_text.
      if (korvaPreprocessor().script_file.empty()) return false;
      value = escape_text(korvaPreprocessor().script_file);
      return true;
    // The user and host tokens have no value when the platform answers an empty name.
    case kTokUser: value = platform::user_name(); return !value.empty();
    case kTokHost: value = platform::host_name(); return !value.empty();
    default: return false;
  }
}

// The directives are tried in this order, each needing the character after
// its name to be one of `follow` ("" accepts anything, the end of the text too).
bool Scanner::directive() {
  struct Row {
    const char* name;
    const char* follow;
  };
  // "ifdef" and "ifndef" cannot be taken for "if", which needs a blank right after its two
  // letters; "#__LINE__" matched here ends its line instead of being replaced in place like the
  // other tokens.
  static const Row kRows[] = {{"__LINE__", ""}, {"undef", " \t"}, {"define", " \t"}, {"ifdef", " \t"},
                              {"ifndef", " \t"}, {"exit", ""},     {"echo", " \t\r\n"}, {"if", " \t"},
                              {"exec", " \t"}};
  size_t name_at = pos_ + 1;
  int row = -1;
  for (int k = 0; k < static_cast<int>(std::size(kRows)); ++k) {
    size_t len = std::strlen(kRows[k].name);
    if (!at(name_at, kRows[k].name, true)) continue;
    size_t after = name_at + len;
    // #echo may stand alone on the last line of a text.
    bool follows = !*kRows[k].follow || (after < n_ && std::strchr(kRows[k].follow, in_[after])) ||
                   (after == n_ && std::strcmp(kRows[k].name, "echo") == 0);
    if (follows) {
      row = k;
      break;
    }
  }
  switch (row) {
    case 0: directive_line_token(); return true;
    case 1: directive_undef(); return true;
    case 2: directive_define(); return true;
    case 3: directive_ifdef(true); return true;
    case 4: directive_ifdef(false); return true;
    case 5: directive_exit(); return true;
    case 6: directive_echo(); return true;
    // 2 and 4 are the lengths of "if" and "exec", used to step over the name.
    case 7: directive_if_exec(true, 2); return true;
    case 8: directive_if_exec(false, 4); return true;
    default: break;
  }
  // The other special tokens are matched at the '#' itself, since their names include it, and
  // without regard to case.
  int token = special_token_at(in_, pos_, true);
  if (token != kTokNone) {
    directive_special(token);
    return true;
  }
  if (at(name_at, "deflist", true)) {
    directive_deflist();
    return true;
  }
  // pos_ is left unchanged when nothing matched.
  return false;
}

void Scanner::directive_line_token() {
  // The number takes the token's place and the rest of the line goes like a
  // comment; the line end stays, so the number never runs into the next line.
  emit(std::to_string(st_.line + 1));
  finish_line();
}

void Scanner::directive_special(int token) {
  std::string value;
  if (!special_token_value(token, st_.line, value)) value = "<unknown>";
  emit(value);
  // Only the token is consumed, so the rest of the line is scanned as usual, unlike #__LINE__.
  pos_ += kSpecialTokenLength;
}

void Scanner::directive_undef() {
  size_t p = pos_ + 6;
  skip_blanks(p);
  size_t end = p;
  while (end < n_ && !ends_name(in_[end])) ++end;
  std::string name = in_.substr(p, end - p);
  if (!name.empty()) {
    macros_.undefine(name);
    // Undefining NDEBUG turns assertions back on; defining it turns them off below.
    if (equal_ignoring_case(name, "ndebug")) korvaPreprocessor().assertions_enabled = true;
  }
  pos_ = end;
  finish_line();
}

void Scanner::directive_define() {
  size_t p = pos_ + 7;
  skip_blanks(p);
  size_t end = p;
  while (end < n_ && !ends_name(in_[end])) ++end;
  if (end == n_ || end == p) {  // no name, or a name with nothing after it at all
    pos_ = end;
    finish_line();
    return;
  }
  std::string name = in_.substr(p, end - p);
  p = end;
  skip_blanks(p);

  std::string value;
  if (p < n_ && in_[p] == '"') {
    // The opening and the closing quote each add to quote_count, so a value left unclosed at the
    // line end adds only one.
    ++st_.quote_count;
    value += '"';
    ++p;
    while (p < n_ && in_[p] != '\n') {
      char c = in_[p];
      // A backslash before a line end continues the value on the next line: the line ends are
      // dropped from the value and each '\n' still advances the line count.
      if (c == '\\' && p + 1 < n_ && (in_[p + 1] == '\r' || in_[p + 1] == '\n')) {
        ++p;
        while (p < n_ && (in_[p] == '\r' || in_[p] == '\n')) {
          if (in_[p] == '\n') ++st_.line;
          ++p;
        }
        continue;
      }
      if (c == '\\' && p + 1 < n_ && in_[p + 1] == '"') {  // cannot close the value
        value += "\\\"";
        p += 2;
        continue;
      }
      value += c;
      ++p;
      if (c == '"') {
        ++st_.quote_count;
        break;
      }
    }
  } else {
    // An unquoted value takes the rest of the line and loses a trailing comment at the first '#'
    // not preceded by a backslash.
    size_t eol = line_end(p);
    value = in_.substr(p, eol - p);
    // A trailing comment goes; a special token at the start is not one.
    size_t from = special_token_at(value, 0, true) != kTokNone ? kSpecialTokenLength : 0;
    for (size_t k = from; k < value.size(); ++k) {
      if (value[k] == '#' && (k == 0 || value[k - 1] != '\\')) {
        value.resize(k);
        break;
      }
    }
    p = eol;
  }
  pos_ = p;
  finish_line();

  trim_right(value);
  // Outer quotes go only from three characters up: "x" becomes x, while "" stays two quote
  // characters and is defined as such.
  if (value.size() >= 3 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  if (value.empty()) {
    // "#define X" followed by blanks only defines X as 1.
    value = "1";
  } else if (value.size() == kSpecialTokenLength && special_token_at(value, 0, true) != kTokNone) {
    // A token with no value to be had leaves the macro undefined.
    if (!special_token_value(special_token_at(value, 0, true), st_.line, value)) return;
  } else {
    // An escaped quote loses its backslash: "a \"b\"" ends as a "b".
    for (size_t k = value.find("\\\""); k != std::string::npos; k = value.find("\\\"", k + 1)) value.erase(k, 1);
    macros_.set_line(st_.line + 1);
    // A value naming a macro takes that macro's value, step by step: after "#define B 5", "#define
    // A B" stores 5. The cap stops a cycle such as A naming B and B naming A.
    for (int k = 0; k < kMaxDefineChain; ++k) {
      const std::string* further = macros_.find(value);
      if (!further) break;
      value = *further;
    }
  }
  macros_.define(name, value);
  if (equal_ignoring_case(name, "ndebug")) korvaPreprocessor().assertions_enabled = false;
}

void Scanner::directive_ifdef(bool wanted) {
  // 6 and 7 are the lengths of "#ifdef" and "#ifndef".
  size_t p = pos_ + (wanted ? 6 : 7);
  skip_blanks(p);
  size_t end = p;
  while (end < n_ && !ends_name(in_[end])) ++end;
  macros_.set_line(st_.line + 1);
  // An empty name counts as undefined, so a bare "#ifdef" skips its block and a bare "#ifndef"
  // keeps it.
  bool defined = end > p && macros_.find(std::string_view(in_.data() + p, end - p)) != nullptr;
  // Every #ifdef and #ifndef opens a level whether or not it skips; this method sets skip but
  // never clears it.
  ++st_.depth;
  st_.last_directive_line = st_.line;
  if (defined != wanted) st_.skip = true;
  pos_ = end;
  finish_line();
}

void Scanner::directive_exit() {
  st_.depth = 0;
  stop_ = true;
  size_t after = pos_ + 5;
  // With fewer than two characters after "#exit", scanning stops without an exit request or code.
  if (n_ - after < 2) return;
  size_t p = after + 1;
  skip_blanks(p);
  bool negative = false;
  if (p < n_ && (in_[p] == '-' || in_[p] == '+')) negative = in_[p++] == '-';
  long code = 0;
  // Digits accumulate modulo 1000000, so "#exit 1234567" gives 234567; parsing ends at the first
  // non-digit, and "#exit x" requests exit code 0.
  for (; p < n_ && in_[p] >= '0' && in_[p] <= '9'; ++p) code = (code * 10 + (in_[p] - '0')) % 1000000;
  st_.exit_requested = true;
  st_.exit_code = static_cast<int>(negative ? -code : code);
}

void Scanner::directive_echo() {
  size_t p = pos_ + 5;
  if (p < n_ && is_blank(in_[p])) ++p;
  size_t eol = line_end(p);
  std::string text = in_.substr(p, eol - p);
  pos_ = eol;
  cut_at_hash(text);
  // Unlike #if and #exec, an unclosed comment in #echo is reported even without verbose or debug
  // mode.
  if (!cut_comment(text)) {
    platform::console_write(Stream::err, "Error: Mismatched /* ... */ comment\r\n");
    record_error();
    stop_ = true;
    return;
  }
  korva::trim(text);
  // \r, \n and \t become the control characters, so "a\tb" prints a tab; any other backslash pair
  // is kept as written.
  for (size_t k = 0; k + 1 < text.size(); ++k) {
    if (text[k] != '\\') continue;
    char c = text[k + 1];
    char with = c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : '\0';
    if (with) text.replace(k, 2, 1, with);
  }
  // One leading and one trailing quote go independently, so an unbalanced quote is removed as
  // well.
  if (!text.empty() && text.front() == '"') text.erase(0, 1);
  if (!text.empty() && text.back() == '"') text.pop_back();
  macros_.set_line(st_.line + 1);
  // Expansion runs after escape handling, so backslash sequences inside a macro's value are
  // printed literally.
  korvaExpandMacros(text, macros_.table());
  platform::console_write(Stream::out, text + "\r\n");
  finish_line();
}

void Scanner::directive_if_exec(bool is_if, size_t name_length) {
  macros_.set_line(st_.line + 1);
  size_t p = pos_ + 1 + name_length;
  skip_blanks(p);
  size_t eol = line_end(p);
  std::string text = in_.substr(p, eol - p);
  pos_ = eol;
  cut_at_hash(text);
  if (!cut_comment(text)) {
    if (verbose_or_debug()) platform::console_write(Stream::err, "Error: Mismatched /* ... */ comment\r\n");
    record_error();
    stop_ = true;
    return;
  }
  korva::trim(text);
  if (text.size() >= 2) {
    char first = text.front(), last = text.back();
    // One enclosing pair of quotes, braces or brackets is removed: "#if {$x > 1}" evaluates "$x >
    // 1".
    if ((first == '"' && last == '"') || (first == '{' && last == '}') || (first == '[' && last == ']')) {
      text = text.substr(1, text.size() - 2);
      korva::trim(text);
    }
  }
  korvaExpandMacros(text, macros_.table());
  // Only #if opens a level; #exec runs its text without one.
  if (is_if) {
    ++st_.depth;
    st_.last_directive_line = st_.line;
  }
  // With evaluation off, #if still opens its level but never skips.
  if (evaluate_) {
    interp* pi = priv_.get();
    // The result is cleared first so a script that sets none reads as empty, which strtod turns to
    // 0, skipping the block.
    korvaSetResult(pi, "", 0);
    int code = korvaEval(pi, text);
    // KORVA_RETURN counts as success, so a condition may end in a return.
    if (code != KORVA_OK && code != KORVA_RETURN) {
      if (verbose_or_debug())
        platform::console_printf(Stream::err, "Error: Error in #if or #exec macro expression '%s'\r\n", text.c_str());
      record_error();
      stop_ = true;
      return;
    }
    // "0", "0.0", empty or non-numeric results skip the block; "2" or "1e3" keep it.
    if (is_if && std::strtod(pi->result.c_str(), nullptr) == 0.0) st_.skip = true;
  }
  finish_line();
}

void Scanner::directive_deflist() {
  platform::console_set_color(Stream::out, kBrightMagenta);
  platform::console_write(Stream::out, "MPP deflist:\r\n------------\r\n");
  macros_.table().for_each([](const hash_table::Node& n) {
    // Each key is padded or cut to 15 characters.
    platform::console_printf(Stream::out, "%-15.15s\t%s\r\n", n.key.c_str(), n.value.c_str());
  });
  platform::console_reset_color(Stream::out);
  platform::console_write(Stream::out, "\n");
  // 8 steps over "#deflist" only; the rest of the line is left to the scanner.
  pos_ += 8;
}

}  // namespace korva::pp
