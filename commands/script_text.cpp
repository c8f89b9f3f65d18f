// The completeness test of script text.
#include "commands/script_text.h"

#include <vector>

namespace {

// The vector of these is the stack of what is open. The script level at the bottom is never
// popped, and braces, quotes and brackets are pushed and popped above it.
enum class Context { script, brace, quote, bracket };

// The semicolon counts as a separator too, and it ends a command just as a newline does.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';'; }

}  // namespace

bool korvaScriptComplete(std::string_view text) {
  std::vector<Context> open{Context::script};
  bool word_start = true;     // the next character begins a word
  bool command_start = true;  // ... and a command (where # begins a comment)
  for (size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    if (c == '\\') {
      // A backslash as the last character, or one just before a final newline, continues the line,
      // so the text is incomplete. Any other backslash skips the next character in every context.
      if (k + 1 >= text.size() || (k + 2 == text.size() && text[k + 1] == '\n')) return false;
      ++k;
      word_start = command_start = false;
      continue;
    }
    Context& top = open.back();
    switch (top) {
      // Inside braces only brace nesting is counted, so quotes and brackets there change nothing.
      case Context::brace:
        if (c == '{') open.push_back(Context::brace);
        else if (c == '}') open.pop_back();
        continue;
      case Context::quote:
        if (c == '"') open.pop_back();
        else if (c == '[') open.push_back(Context::bracket), word_start = command_start = true;
        continue;
      case Context::script:
      case Context::bracket:
        break;
    }
    // A comment runs to the end of its line; a backslash inside it skips the next character, so an
    // escaped newline carries the comment on.
    if (c == '#' && command_start) {
      while (k < text.size() && text[k] != '\n') {
        if (text[k] == '\\') ++k;
        ++k;
      }
      continue;
    }
    if (is_space(c)) {
      word_start = true;
      if (c == '\n' || c == ';') command_start = true;
      continue;
    }
    // Braces and quotes open only at the start of a word: `puts {a` is incomplete, while `puts a{`
    // is complete.
    bool at_word = word_start;
    word_start = command_start = false;
    if (c == '[') {
      open.push_back(Context::bracket);
      word_start = command_start = true;
    } else if (c == ']' && top == Context::bracket) {
      open.pop_back();
    } else if (at_word && c == '{') {
      open.push_back(Context::brace);
    } else if (at_word && c == '"') {
      open.push_back(Context::quote);
    }
  }
  // The text is complete only when every opened context was closed again, leaving the script level
  // alone.
  return open.size() == 1;
}
