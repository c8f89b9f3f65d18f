// The commands of a script text, cut by the parser itself, so that a block
// that looks for its labels (goto_block) sees exactly the commands the
// evaluator would dispatch.
#include <utility>
#include <vector>

#include "interp/internal/parser.h"
#include "interp/korva.h"

bool korvaScriptCommands(const char* text, std::vector<std::pair<size_t, size_t>>& commands) {
  commands.clear();
  if (!text) return true;
  korvaParser p;
  korvaInitParser(&p, text);
  bool in_command = false;
  size_t first = 0;
  for (;;) {
    const char* before = p.p;
    if (korvaGetToken(&p)) return false;
    switch (p.type) {
      case PT_SEP:
        continue;
      case PT_EOL:
      case PT_EOF:
        if (in_command) {
          size_t last = p.start ? static_cast<size_t>(p.start - text) : static_cast<size_t>(before - text);
          commands.emplace_back(first, last);
          in_command = false;
        }
        if (p.type == PT_EOF) return true;
        continue;
      default:
        if (!in_command) {
          // Where the scan of this token began: its opening brace, quote,
          // bracket or dollar sign included.
          first = static_cast<size_t>(before - text);
          in_command = true;
        }
        continue;
    }
  }
}
