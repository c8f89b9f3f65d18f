// The interactive session: lines gathered into complete commands, each run
// and its result shown.
#include "host/common/repl.h"

#include <string>

#include "host/common/run.h"
#include "interp/korva.h"
#include "platform/console.h"
#include "platform/line_editor.h"
#include "preproc/pipeline.h"

namespace {

void flush_console() {
  platform::console_flush(platform::Stream::out);
  platform::console_flush(platform::Stream::err);
}

bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

int korvaInteractiveSession(interp* i, platform::LineEditor& editor) {
  // Scripts may ask whether a person is typing the commands.
  korvaSetConst(i, "tcl_cli", "1", 1, 1);
  std::string command;
  for (;;) {
    flush_console();
    std::string line;
    if (!editor.read_line(command.empty() ? kKorvaPrompt : kKorvaMorePrompt, line)) {
      // The end of input leaves the session; the shell's prompt goes on a
      // fresh line.
      platform::console_write(platform::Stream::out, "\n");
      flush_console();
      return 0;
    }
    if (!blank(line)) editor.remember(line);
    command += line;
    command += '\n';
    // A command goes on while something is open or its line ends in a
    // backslash that continues it.
    if (!korvaCommandComplete(command.c_str())) continue;
    std::string text;
    text.swap(command);
    if (blank(text)) continue;
    // A text the preprocessor refuses leaves the result as it was: no stale
    // result may show as this command's.
    korvaSetResult(i, "");
    unsigned long reports = korvaPrintedReportCount();
    int code = korvaEvalScriptText(i, text, "cli");
    if (code == KORVA_EXIT) {
      flush_console();
      return korvaExitStatus(i, code);
    }
    if (code == KORVA_ERROR) {
      // Most errors were reported where they happened, as in a script; one
      // that only left its message (`error`) is shown here.
      if (korvaPrintedReportCount() == reports && !i->result.empty())
        platform::console_write(platform::Stream::err, i->result.text() + "\n");
    } else if (!i->result.empty()) {
      platform::console_write(platform::Stream::out, i->result.text() + "\n");
    }
  }
}
