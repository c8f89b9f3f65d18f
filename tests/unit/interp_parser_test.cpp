// The parser alone: the token stream for a text, written as TYPE:text pairs.
#include <gtest/gtest.h>

#include <string>

#include "interp/internal/parser.h"

namespace {

// Runs the parser over the text and returns its token stream as space-separated TYPE:text pairs. A
// nonzero return from korvaGetToken ends the stream with "ERROR". A stream that passes 1000 tokens
// without EOF ends with "LOOP", so a parser that stops advancing fails the test instead of hanging
// it.
std::string tokens(const std::string& text) {
  korvaParser p;
  korvaInitParser(&p, text.c_str());
  std::string out;
  for (int guard = 0; guard < 1000; ++guard) {
    if (korvaGetToken(&p)) return out + "ERROR";
    std::string name = korvaTokenName(p.type);
    // Relies on every token name starting with a three-character prefix.
    name = name.substr(3);  // drop "PT_"
    if (p.type == PT_EOF) return out + "EOF";
    // The end pointer is inclusive, so the length is end - start + 1. A null start, or an end
    // before start, gives empty text.
    std::string t = p.start && p.end >= p.start ? std::string(p.start, p.end - p.start + 1) : "";
    // Separators and line ends always print with empty text, so the ';' in "puts a;b" shows only
    // as "EOL:".
    if (p.type == PT_EOL || p.type == PT_SEP) t.clear();
    out += name + ":" + t;
    // Only when subscript[0] is nonzero, the span at offset subscript[1] of the parsed text with
    // length subscript[3] is added in parentheses.
    if (p.type == PT_VAR && p.subscript[0]) out += "(" + std::string(p.text + p.subscript[1], p.subscript[3]) + ")";
    out += " ";
  }
  return out + "LOOP";
}

struct TokenCase {
  const char* text;
  const char* expected;
};

TEST(Parser, TokenStreams) {
  const TokenCase cases[] = {
      {"set a \"x y\"", "ESC:set SEP: ESC:a SEP: ESC:x y EOL: EOF"},
      {"set b {x y}", "ESC:set SEP: ESC:b SEP: STR:x y EOL: EOF"},
      {"puts \"a;b\"", "ESC:puts SEP: ESC:a;b EOL: EOF"},
      {"puts a;b", "ESC:puts SEP: ESC:a EOL: ESC:b EOL: EOF"},
      {"  \n\n  # note\nx", "EOL: EOL: ESC:x EOL: EOF"},
      {"x #y", "ESC:x SEP: ESC:#y EOL: EOF"},
      {"$c.x", "VAR:c.x EOL: EOF"},
      {"$::calls", "VAR:::calls EOL: EOF"},
      {"$a:b", "VAR:a ESC::b EOL: EOF"},
      {"${${s}.x}", "VAR:{${s}.x} EOL: EOF"},
      {"${s}.x", "VAR:{s} ESC:.x EOL: EOF"},
      {"$argv($i)", "VAR:argv($i) EOL: EOF"},
      {"$a()", "VAR:a() EOL: EOF"},
      {"$", "STR:$ EOL: EOF"},
      {"$ x", "STR:$ SEP: ESC:x EOL: EOF"},
      {"$$x", "VAR:$x EOL: EOF"},
      {"{a \"}\" b}", "STR:a \"}\" b EOL: EOF"},
      {"[string repeat \" \" 40]", "CMD:string repeat \" \" 40 EOL: EOF"},
      {"[a {]} b]", "CMD:a {]} b EOL: EOF"},
      {"{*}$list", "EXPAND: VAR:list EOL: EOF"},
      {"{*} $list", "ERROR"},
      {"$(x)", "ERROR"},
      {"${abc", "ERROR"},
      {"x \"open", "ESC:x SEP: ESC:open EOL: EOF"},
      {"x [open", "ESC:x SEP: CMD:open EOL: EOF"},
      {"x {open", "ESC:x SEP: STR:open EOL: EOF"},
      {"abc$x[y]", "ESC:abc VAR:x CMD:y EOL: EOF"},
      {"{a}{b}", "STR:a STR:b EOL: EOF"},
      {"set a(\"key\") 1", "ESC:set SEP: ESC:a(\"key\" ESC:) SEP: ESC:1 EOL: EOF"},
      {"a\\ b c", "ESC:a\\ b SEP: ESC:c EOL: EOF"},
      {"\"a\\\"b\"", "ESC:a\\\"b EOL: EOF"},
      {"", "EOF"},
  };
  // Names the input text on failure, since one test holds every case.
  for (const auto& c : cases) EXPECT_EQ(tokens(c.text), c.expected) << "text: " << c.text;
}

// Every text here is unbalanced or ends in a lone backslash. The stream must still finish with EOF
// or ERROR, never LOOP.
TEST(Parser, UnbalancedTextNeverLoops) {
  const char* texts[] = {"[[[[[", "{{{{", "\"\"\"\"\"", "$$$$$", "${{{{}", "]]]}}}", "\\", "a\\"};
  for (const char* t : texts) {
    std::string stream = tokens(t);
    EXPECT_TRUE(stream.ends_with("EOF") || stream.ends_with("ERROR")) << t << " -> " << stream;
  }
}

}  // namespace
