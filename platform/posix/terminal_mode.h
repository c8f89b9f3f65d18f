// Standard input switched to another terminal mode for as long as an object
// lives, and back to what it was however the scope ends.
#pragma once

#include <termios.h>
#include <unistd.h>

namespace platform {

class TerminalMode {
 public:
  // `clear`: local-mode flags to switch off (ICANON, ECHO, ISIG ...); in
  // non-canonical mode a read waits for `min_bytes` (0: it returns at once).
  TerminalMode(tcflag_t clear, cc_t min_bytes, int when = TCSANOW) : when_(when) {
    if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios changed = saved_;
    changed.c_lflag &= ~clear;
    changed.c_cc[VMIN] = min_bytes;
    changed.c_cc[VTIME] = 0;
    active_ = tcsetattr(STDIN_FILENO, when_, &changed) == 0;
  }
  ~TerminalMode() {
    if (active_) tcsetattr(STDIN_FILENO, when_, &saved_);
  }
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  bool active() const { return active_; }

 private:
  termios saved_{};
  int when_;
  bool active_ = false;
};

}  // namespace platform
