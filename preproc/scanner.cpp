// The scanning pass: block comments, the {*} marker, blank runs, macro words,
// #else/#endif, skipped sections, backslashes and escapes, line feeds,
// comments and directives, and the counting of quotes, braces and brackets.
#include "preproc/scanner.h"

#include <cstring>

#include "interp/korva.h"
#include "platform/console.h"
#include "preproc/macro_table.h"
#include "preproc/preprocess.h"
#include "support/ascii_compare.h"

namespace korva::pp {

namespace {

// Words longer than this are looked up by their first this-many bytes.
constexpr size_t kMaxLookup = 1024;
// How far a macro's value is followed when it names another macro.
constexpr int kMaxValueChain = 100;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool ends_word(char c) { return c != '\0' && std::strchr("'\r\n\t}]) ", c) != nullptr; }
bool is_octal(char c) { return c >= '0' && c <= '7'; }
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Scanner::Scanner(const std::string& input, MacroTable& macros, PrivateInterp& priv, bool evaluate, bool debug)
    : in_(input), n_(input.size()), macros_(macros), priv_(priv), evaluate_(evaluate), debug_(debug) {
  out_.reserve(n_);
}

void Scanner::run() {
  while (pos_ < n_ && !stop_) step();
}

bool Scanner::verbose_or_debug() const { return korvaOptions.verbose || debug_; }

bool Scanner::at(size_t pos, std::string_view word, bool ignore_case) const {
  if (pos > n_ || n_ - pos < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k) {
    char a = in_[pos + k], b = word[k];
    if (ignore_case ? ascii_lower(a) != ascii_lower(b) : a != b) return false;
  }
  return true;
}

size_t Scanner::line_end(size_t from) const {
  size_t lf = in_.find('\n', from);
  return lf == std::string::npos ? n_ : lf;
}

void Scanner::skip_blanks(size_t& pos) const {
  while (pos < n_ && is_blank(in_[pos])) ++pos;
}

void Scanner::finish_line() {
  pos_ = line_end(pos_);
  if (prev_ != '\0' && prev_ != '\n') emit('\r');
}

void Scanner::step() {
  char c = in_[pos_];
  char next = pos_ + 1 < n_ ? in_[pos_ + 1] : '\0';
  if (!st_.in_quotes && c == '/' && next == '*') return block_comment();
  if (c == '{' && pos_ > 0 && in_[pos_ - 1] != '\\' && at(pos_, "{*}", false)) st_.star_line = st_.line;
  if (!st_.in_quotes && c == '#' && conditional_toggle() && stop_) return;
  if (st_.skip) {
    if (c == '\n') ++st_.line;
    ++pos_;
    return;
  }
  if (!st_.in_quotes) {
    if (is_blank(c)) return blank_run();
    if (is_word_char(c) && macros_.size() >= 2 && macro_word()) return;
  }
  if (c == '\\') return backslash();
  if (c == '\n') return line_feed();
  if (!st_.in_quotes && c == '#' && prev_ != '#') return comment_or_directive();
  ordinary(c);
  ++pos_;
}

void Scanner::block_comment() {
  size_t close = in_.find("*/", pos_ + 2);
  size_t end = close == std::string::npos ? n_ : close + 2;
  for (size_t k = pos_; k < end; ++k)
    if (in_[k] == '\n') ++st_.line;
  pos_ = end;
  // An unclosed comment swallows the rest of the text.
  if (close == std::string::npos) stop_ = true;
}

bool Scanner::conditional_toggle() {
  if (at(pos_ + 1, "else", true)) {
    st_.skip = !st_.skip;
    st_.last_directive_line = st_.line;
    return true;
  }
  if (at(pos_ + 1, "endif", true)) {
    --st_.depth;
    st_.skip = false;
    st_.last_directive_line = st_.line;
    // Sections do not nest: an #endif must bring the depth back to 0.
    if (st_.depth != 0) {
      record_error();
      stop_ = true;
    }
    return true;
  }
  return false;
}

void Scanner::blank_run() {
  size_t end = pos_;
  while (end < n_ && is_blank(in_[end])) ++end;
  bool dropped = end < n_ && (in_[end] == '\r' || in_[end] == '\n' ||
                              (in_[end] == '#' && special_token_at(in_, end, false) == kTokNone));
  if (!dropped) emit(std::string_view(in_.data() + pos_, end - pos_));
  pos_ = end;
}

size_t Scanner::word_end(size_t from) {
  if (from >= word_from_ && from < word_to_) return word_to_;
  size_t end = from;
  while (end < n_ && !ends_word(in_[end])) ++end;
  word_from_ = from;
  word_to_ = end;
  return end;
}

bool Scanner::macro_word() {
  // The end of the text ends a word too, so a macro as the very last word of
  // a text is still expanded.
  size_t end = word_end(pos_);
  size_t length = end - pos_;
  size_t lookup = length < kMaxLookup ? length : kMaxLookup;
  macros_.set_line(st_.line + 1);
  if (!macros_.has_name_length(lookup)) return false;
  const std::string* found = macros_.find(std::string_view(in_.data() + pos_, lookup));
  if (!found) return false;
  std::string value = *found;
  for (int k = 0; k < kMaxValueChain; ++k) {
    const std::string* further = macros_.find(value);
    if (!further) break;
    value = *further;
  }
  if (value.empty()) return false;
  korvaExpandMacros(value, macros_.table());
  emit(value);
  pos_ = end;
  return true;
}

void Scanner::backslash() {
  char next = pos_ + 1 < n_ ? in_[pos_ + 1] : '\0';
  if (next == '#') {
    emit('#');
    pos_ += 2;
    return;
  }
  if (next == '\r' || next == '\n') {  // a line continuation
    ++pos_;
    while (pos_ < n_ && (in_[pos_] == '\r' || in_[pos_] == '\n')) {
      if (in_[pos_] == '\n') ++st_.line;
      ++pos_;
    }
    return;
  }
  if (!korvaOptions.escape) {
    emit('\\');
    ++pos_;
    if (pos_ < n_) {
      emit(in_[pos_]);
      ++pos_;
    }
    return;
  }
  escape(next);
}

void Scanner::escape(char next) {
  switch (next) {
    case '"':
    case '\\':
      // Kept as they are; an escaped quote opens or closes nothing.
      emit('\\');
      emit(next);
      pos_ += 2;
      return;
    case 'r': emit('\r'); pos_ += 2; return;
    case 'n': emit('\n'); pos_ += 2; return;
    case 'a': emit('\a'); pos_ += 2; return;
    case 'b': emit('\b'); pos_ += 2; return;
    case 'f': emit('\f'); pos_ += 2; return;
    case 't': emit('\t'); pos_ += 2; return;
    case 'v': emit('\v'); pos_ += 2; return;
    case '{':
    case '}':
    case '[':
    case ']':
    case '(':
    case ')':
      // An escaped bracket is text, not structure: it is neither counted nor
      // opened, just as the parser reads it.
      emit('\\');
      emit(next);
      pos_ += 2;
      return;
    default: break;
  }
  if (is_octal(next)) {
    size_t p = pos_ + 1;
    unsigned value = 0;
    for (int k = 0; k < 3 && p < n_ && is_octal(in_[p]); ++k, ++p) value = value * 8 + static_cast<unsigned>(in_[p] - '0');
    value &= 0xff;
    emit(value == 0 ? '?' : static_cast<char>(value));
    pos_ = p;
    return;
  }
  if ((next == 'x' || next == 'X') && n_ - pos_ >= 3) {
    size_t p = pos_ + 2;
    if (hex_value(in_[p]) < 0) {
      st_.invalid_escape = true;
      stop_ = true;
      return;
    }
    int value = 0;
    for (int k = 0; k < 2 && p < n_ && hex_value(in_[p]) >= 0; ++k, ++p) value = value * 16 + hex_value(in_[p]);
    // NUL cannot live in a value, and a quote made here would unbalance the
    // quotes the scan has counted: both stay in escaped form.
    if (value == 0) emit("\\x00");
    else if (value == '"') emit("\\x22");
    else emit(static_cast<char>(value));
    pos_ = p;
    return;
  }
  ordinary('\\');
  ++pos_;
}

void Scanner::line_feed() {
  ++st_.line;
  if (!st_.in_quotes && (st_.quote_count & 1)) {
    // Only a quoted #define value left open gets here: the quotes it counted
    // do not pair up with the text's own.
    platform::console_printf(platform::Stream::err, "Error: Quote mismatch near line %li (Count:%li)\r\n", st_.line,
                             st_.quote_count);
    platform::console_write(platform::Stream::err,
                            "       Check \\path escapes, \\\" combinations and mismatched \"quotes\r\n");
    st_.has_error_line = true;
    st_.error_line = st_.line - 1;
    st_.abandoned = true;
    stop_ = true;
    return;
  }
  if (prev_ != '\n') emit('\n');
  ++pos_;
}

void Scanner::comment_or_directive() {
  char next = pos_ + 1 < n_ ? in_[pos_ + 1] : '\0';
  if (next == ' ' || next == '\t' || next == '#') return finish_line();
  if (!directive()) finish_line();
}

void Scanner::ordinary(char c) {
  emit(c);
  if (c == '"') {
    st_.in_quotes = !st_.in_quotes;
    ++st_.quote_count;
    return;
  }
  if (st_.in_quotes) return;
  switch (c) {
    case '{':
      ++st_.open_braces;
      st_.brace_lines.push_back(st_.line);
      break;
    case '}':
      ++st_.close_braces;
      st_.last_close_brace_line = st_.line;
      if (st_.brace_lines.empty()) {
        st_.unmatched_brace_line = st_.last_popped_brace_line;
        stop_ = true;
      } else {
        st_.last_popped_brace_line = st_.brace_lines.back();
        st_.brace_lines.pop_back();
      }
      break;
    case '[':
      ++st_.open_brackets;
      st_.last_open_bracket_line = st_.line;
      break;
    case ']':
      ++st_.close_brackets;
      st_.last_close_bracket_line = st_.line;
      break;
    case '(': ++st_.open_parens; break;
    case ')': ++st_.close_parens; break;
    default: break;
  }
}

}  // namespace korva::pp
