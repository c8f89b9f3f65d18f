// Token streams of script texts the evaluator has seen before. Procedure
// bodies, loop bodies and conditions are evaluated again and again; the
// parser's output for a text depends on nothing but the text, so the second
// and later evaluations replay the recorded stream instead of parsing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interp/internal/parser.h"
#include "interp/korva.h"

// One token and the parser's state right after it, as offsets into the text.
struct korvaCachedToken {
  int32_t start, end, next;  // first and last character of the token, then p
  int32_t len;               // characters left after the token
  int32_t subscript[4];
  int8_t type;
  int8_t insidequote;
};

struct korvaCaches;

// One piece of a "${...}" name read at compile time: literal text, or a
// variable named directly (with its remembered lookup).
struct korvaNamePiece {
  std::string text;
  bool variable = false;
  mutable korvaVarCache cache;
};

// What evaluations of a recorded stream learn about one token and keep for
// the next ones (the stream is shared; these are filled in as it runs).
struct korvaTokenExtra {
  // A literal token's text as one value every evaluation shares.
  korva::Value literal;
  // A bracketed command: the bracket ends the recording scan found inside it
  // (null: none), and its own recorded stream once it has run. A variable
  // with a subscript: the subscript's recorded stream once it has been read.
  std::shared_ptr<const korvaBracketEnds> ends;
  long base = 0;
  std::shared_ptr<const struct korvaTokenStream> nested;
  bool nested_tried = false;
  // A command word: the record it named, valid while the command epoch of
  // the interpreter running it is still `epoch` (epochs are never reused).
  uint64_t epoch = 0;
  Command* command = nullptr;
  // A variable word: its last lookup (see korvaVarCache).
  korvaVarCache var;
  // A "${...}" name made of literal text and plain variables ("${${s}.x}",
  // "${s}"): its pieces (empty for every other token).
  std::vector<korvaNamePiece> pieces;
};

// The command list of a script without {*} (as most bodies and conditions
// are): the evaluator runs it word by word instead of replaying tokens. A word
// is one token (a literal, a variable or a bracketed command) or a run of
// tokens whose texts are joined.
struct korvaCompiledWord {
  enum Kind : int8_t { literal, variable, command, joined };
  Kind kind;
  int32_t token;       // its (first) token in the stream
  int32_t last_token;  // its last token (joined words)
  std::string name;    // a variable's reference text
  // A variable named directly (no subscript, no "$$" or "${...}"): looked
  // up through the token's remembered lookup.
  bool plain = false;
  // Its (first) token and what is kept for it, set once the stream is
  // complete (the stream's lists never change afterwards).
  const korvaCachedToken* at = nullptr;
  korvaTokenExtra* extra = nullptr;
};
struct korvaCompiledCommand {
  int32_t first_word, words;
};

struct korvaTokenStream {
  std::vector<korvaCachedToken> tokens;  // ends with the PT_EOF token
  mutable std::vector<korvaTokenExtra> extra;  // one per token
  bool compiled = false;  // the two lists below hold the whole script
  std::vector<korvaCompiledCommand> commands;
  std::vector<korvaCompiledWord> words;
};

// The recorded stream of a script value, kept with the value.
struct korvaScriptForm : korva::ValueForm {
  std::shared_ptr<const korvaTokenStream> stream;
};

// Parses `text` to the end the way the evaluator drives the parser (with the
// bracket ends an enclosing scan found, when given); null when the parser
// reports an error (the evaluator then reports it, live) or the text is too
// long to keep.
std::shared_ptr<const korvaTokenStream> korvaRecordTokens(std::string_view text,
                                                          const korvaBracketHint* hint = nullptr);

class korvaTokenCache {
 public:
  // The recorded stream of `text`, or null when it is not recorded (yet): a
  // text is recorded the second time it is seen, if it parses without error.
  std::shared_ptr<const korvaTokenStream> find(std::string_view text);

 private:
  struct Entry {
    std::string_view key;  // views `text`
    std::unique_ptr<char[]> text;
    std::shared_ptr<const korvaTokenStream> stream;
  };
  std::vector<std::vector<Entry>> buckets_ = std::vector<std::vector<Entry>>(256);
  std::vector<uint64_t> seen_ = std::vector<uint64_t>(1024);  // hashes of texts seen once
  size_t bytes_ = 0;
  // The same text usually comes back at the same address (a procedure body,
  // a loop body): remembered finds by address, checked against the recorded
  // text before use, spare hashing the text; clear() empties them.
  struct Recent {
    const char* at = nullptr;
    const char* recorded = nullptr;  // the entry's own copy of the text
    size_t size = 0;
    std::shared_ptr<const korvaTokenStream> stream;
  };
  std::vector<Recent> recent_ = std::vector<Recent>(256);
  void clear();
};

// Points the parser at a recorded stream: korvaGetToken then replays it.
void korvaReplayTokens(korvaParser* p, const korvaTokenStream* stream);
