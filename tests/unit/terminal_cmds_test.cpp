// The terminal commands as a script sees them with its output captured (no
// terminal): text goes out, control sequences do not, and key reads answer at
// once. The terminal side is tested through a pseudo-terminal in tests/cli.
#include <gtest/gtest.h>
#include <unistd.h>

#include "korva_test.h"

namespace {

TEST(TerminalCommands, EchoWritesItsWords) {
  check_scripts({
      {"echo a b", KORVA_OK, "", "a b\n"},
      {"echo", KORVA_OK, "", "\n"},
      {"echo -nonewline x", KORVA_OK, "", "x"},
      {"echo {a\\tb}", KORVA_OK, "", "a\tb\n"},  // escapes read as puts reads them
      {"echo -hex AB {a b}", KORVA_OK, "", "41 42 61 20 62\n"},
      {"set v 5; echo -var v", KORVA_OK, "", "v=5\n"},
      {"set a(k) {x y}; set w 1; echo -var a(k) w", KORVA_OK, "", "a(k)=x y w=1\n"},
      {"set v AB; echo -nonewline -var -hex v", KORVA_OK, "", "76 3d 41 42"},
      {"echo -- -var", KORVA_OK, "", "-var\n"},
      {"echo -other word", KORVA_OK, "", "-other word\n"},
      {"echo -var nosuch", KORVA_ERROR, "echo: Variable 'nosuch' not found at level 0 in root\r\n", ""},
  });
}

TEST(TerminalCommands, TextAndControlsWithoutATerminal) {
  check_scripts({
      {"tab; tab 2; newline; newline 0", KORVA_OK, "", "\t\t\t\n"},
      {"tab -1", KORVA_ERROR, "tab: Count -1 is outside 0 to 1000 at level 0 in root\r\n", ""},
      {"newline 1001", KORVA_ERROR, nullptr, ""},
      {"newline many", KORVA_ERROR, "newline: Expected an integer but got 'many' at level 0 in root\r\n", ""},
      {"cls; gotoxy 3 4; clreol; beep", KORVA_OK, "", ""},
      {"gotoxy -1 0", KORVA_ERROR, nullptr, ""},
      {"gotoxy 1 x", KORVA_ERROR, nullptr, ""},
      // The colour changes (and is answered next time) even where no sequence goes out.
      {"textcolor 12; set r [textcolor 3 1]; textcolor; set r", KORVA_OK, "12", ""},
      {"textcolor 14; textcolor", KORVA_OK, "14", ""},
      {"textcolor 16", KORVA_ERROR, "textcolor: Colours are 0 to 15 at level 0 in root\r\n", ""},
  });
}

// Standard input replaced by a pipe that nobody writes to, for one test.
class PipedInput {
 public:
  PipedInput() {
    saved_ = dup(0);
    if (pipe(pipe_) == 0) dup2(pipe_[0], 0);
  }
  ~PipedInput() {
    dup2(saved_, 0);
    close(saved_);
    close(pipe_[0]);
    close(pipe_[1]);
  }

 private:
  int saved_ = -1;
  int pipe_[2] = {-1, -1};
};

TEST(TerminalCommands, KeyReadsDoNotWaitWithoutATerminal) {
  // Nothing ever arrives on the pipe: a read that waited would hang.
  PipedInput guard;
  check_scripts({
      {"list [inkey] [getkey] [waitkey] [waitkey 10] [pause] [input Name:]", KORVA_OK, "{} {} {} {} {} {}", ""},
      {"prompt Size 80", KORVA_OK, "80", ""},
      {"waitkey -5", KORVA_ERROR, nullptr, ""},
  });
}

}  // namespace
