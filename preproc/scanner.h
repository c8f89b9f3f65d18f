// The scanning pass of the preprocessor: one walk over the script text that
// removes comments, carries out conditional sections and directives, expands
// macros and converts escapes, while counting what must balance.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korva::pp {

class MacroTable;
class PrivateInterp;

// What the scan found, for the checks that choose the run's result. Lines are
// counted from 0.
struct ScanState {
  // Conditional sections.
  int depth = 0;
  bool skip = false;
  long last_directive_line = 0;

  bool in_quotes = false;
  long quote_count = 0;
  long line = 0;

  long open_braces = 0, close_braces = 0;
  long open_brackets = 0, close_brackets = 0;
  long open_parens = 0, close_parens = 0;
  std::vector<long> brace_lines;     // lines of the braces still open
  long last_popped_brace_line = 0;   // the open brace the last } matched
  long unmatched_brace_line = 0;     // set when a } found no open brace
  long last_close_brace_line = 0;
  long last_open_bracket_line = 0;
  long last_close_bracket_line = 0;

  bool has_error_line = false;
  long error_line = 0;
  bool invalid_escape = false;
  bool abandoned = false;            // the text must be left as it was
  bool exit_requested = false;       // #exit with an argument
  int exit_code = 0;
  long star_line = 0;                // line of the last {*}
};

class Scanner {
 public:
  // `debug` is the caller's debug flag (the state guard has reset the live one).
  Scanner(const std::string& input, MacroTable& macros, PrivateInterp& priv, bool evaluate, bool debug);

  void run();
  ScanState& state() { return st_; }
  std::string& output() { return out_; }

 private:
  // One position of the text, the rules tried in their order.
  void step();
  void block_comment();
  bool conditional_toggle();
  void blank_run();
  bool macro_word();
  size_t word_end(size_t from);
  void backslash();
  void escape(char next);
  void line_feed();
  void comment_or_directive();
  void ordinary(char c);

  // directives.cpp
  bool directive();
  void directive_line_token();
  void directive_undef();
  void directive_define();
  void directive_ifdef(bool wanted);
  void directive_exit();
  void directive_echo();
  void directive_if_exec(bool is_if, size_t name_length);
  void directive_special(int token);
  void directive_deflist();

  // Helpers shared by the rules and the directives.
  void emit(char c) {
    out_ += c;
    prev_ = c;
  }
  void emit(std::string_view text) {
    if (text.empty()) return;
    out_.append(text);
    prev_ = text.back();
  }
  // Drops the rest of a comment or directive line up to its line feed; when
  // text precedes it on the line, a carriage return stands in its place (the
  // line feed follows through the line-feed rule).
  void finish_line();
  void record_error() {
    st_.has_error_line = true;
    st_.error_line = st_.line;
  }
  bool verbose_or_debug() const;
  bool at(size_t pos, std::string_view word, bool ignore_case) const;
  size_t line_end(size_t from) const;  // position of the next line feed, or the end
  void skip_blanks(size_t& pos) const;

  const std::string& in_;
  size_t n_;
  size_t pos_ = 0;
  std::string out_;
  char prev_ = '\0';   // the last emitted character ('\0': none yet)
  bool stop_ = false;  // the scan ends here
  MacroTable& macros_;
  PrivateInterp& priv_;
  bool evaluate_;
  bool debug_;
  ScanState st_;
  // The current candidate word for macro expansion: positions inside
  // [word_from_, word_to_) share its end.
  size_t word_from_ = 0, word_to_ = 0;
};

// The six special tokens ("#__LINE__" ... all nine characters long).
enum SpecialToken : int { kTokNone = -1, kTokLine, kTokTime, kTokFile, kTokDate, kTokUser, kTokHost };
constexpr size_t kSpecialTokenLength = 9;
int special_token_at(std::string_view text, size_t pos, bool ignore_case);
// The value of a token now; false when it has none (no script file, user or
// host name can be had).
bool special_token_value(int token, long line, std::string& value);

}  // namespace korva::pp
