// Reading lines typed at the terminal for the interactive command line: a
// prompt, editing keys and a history recalled with the arrow keys (libedit),
// kept in a file between sessions. Built into the korva program only. libedit
// is loaded when the first editor is made; where it is not installed (or its
// header was missing at build time) the lines are read plainly, without
// editing or history.
#pragma once

#include <memory>
#include <string>

namespace platform {

class LineEditor {
 public:
  virtual ~LineEditor() = default;
  // Shows `prompt` and reads one line, without its line end; false at the
  // end of input (Ctrl-D on an empty line, or the terminal gone).
  virtual bool read_line(const std::string& prompt, std::string& line) = 0;
  // Adds a line to the history and writes the history file. A file that
  // cannot be written is left as it is: the session goes on.
  virtual void remember(const std::string& line) = 0;
};

// The editor on standard input and output, its history loaded from
// `history_file` (empty: no file) and saved there after each line.
std::unique_ptr<LineEditor> make_line_editor(const std::string& history_file);

// Whether lines are edited here (false: plain reading, no history); loads
// libedit when it is not loaded yet.
bool line_editing_available();

}  // namespace platform
