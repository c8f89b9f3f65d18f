// The parser: cuts script text into tokens on the evaluator's demand. It never
// copies or changes the text; a token is a pair of positions into it.
#pragma once

#include <memory>

#include "interp/internal/bracket_ends.h"

// Token types. ORDER TOKEN: keep in step with kTokenNames in parser.cpp.
enum : int {
  PT_ESC = 0,      // unquoted run, or a piece of a double-quoted word
  PT_STR = 1,      // inside of {...}; also a lone "$"
  PT_CMD = 2,      // inside of [...]
  PT_VAR = 3,      // a variable reference after "$"
  PT_SEP = 4,      // blanks between words
  PT_EOL = 5,      // end of a command
  PT_EOF = 6,      // end of the text, after the last PT_EOL
  PT_FLOAT = 7,    // reserved
  PT_NONE = 8,     // reserved
  PT_EXPAND = 9,   // the {*} prefix (an empty token)
  PT_UNKNOWN = 10, // reserved
};
const char* korvaTokenName(int type);

struct korvaParser {
  const char* text;     // start of the script (not owned)
  const char* p;        // current position
  long len;             // characters left from p
  const char* start;    // first character of the current token
  const char* end;      // last character (inclusive); start - 1 when empty
  int type;             // type of the current token; PT_EOL before the first
  int insidequote;      // inside a double-quoted word, across several tokens
  // PT_VAR: has-subscript flag, offsets (from text) of the first and last
  // character inside the parentheses, and the subscript's length.
  long subscript[4];
  // A recorded token stream being replayed (see token_cache.h); null when
  // parsing live. Whatever moves `p` by hand must clear it.
  const struct korvaCachedToken* replay;
  const struct korvaCachedToken* replay_end;
  // Bracket ends found by an enclosing scan (null: none), and the offset of
  // `text` in that table.
  std::shared_ptr<const korvaBracketEnds> bracket_ends;
  long bracket_base;
  // After a PT_CMD token: the ends known inside it and the offset of its
  // first character in them, for the evaluation of its text (null: none).
  std::shared_ptr<const korvaBracketEnds> cmd_ends;
  long cmd_base;
  // Set when the text ended inside braces, a bracketed command or "${" (a
  // double quote left open shows in `insidequote`): more text would have
  // belonged to the same word.
  int unclosed;
};

void korvaInitParser(korvaParser* p, const char* text);
void korvaInitParser(korvaParser* p, const char* text, long length);
// 0 with the next token in start/end/type; 1 on a parse error ("$(", "$)",
// the text ending inside "${", "{*}" followed by a blank).
int korvaGetToken(korvaParser* p);
