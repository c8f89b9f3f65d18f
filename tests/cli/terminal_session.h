// A program on a pseudo-terminal of its own, driven step by step: wait for
// text to appear, type keys, wait for the end. Every wait has a timeout, and
// a program still running when the session is dropped is killed, so a test
// never hangs on a program that stopped answering.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

class TerminalSession {
 public:
  // Starts `program` with `args`; `env` sets (or, with an empty value,
  // removes) variables of this process's environment for it.
  TerminalSession(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::pair<std::string, std::string>>& env);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  bool started() const { return pid_ > 0; }
  // Waits until `text` shows in the output after what earlier expects
  // matched; true when it did within `timeout_ms`.
  bool expect(const std::string& text, int timeout_ms = 10000);
  // Waits until the program has taken the terminal out of line mode (ICANON
  // off), as a line editor does while it reads keys: keys typed before that
  // are handled by the terminal's line discipline (echoed, Ctrl-D taken as
  // an end of line) instead of reaching the editor.
  bool wait_for_raw_mode(int timeout_ms = 10000);
  // Types keys at the terminal ("\r" is Enter, "\x1b[A" the Up arrow).
  void type(const std::string& keys);
  // Waits for the program to end: its exit status, or -1 when it was still
  // running after `timeout_ms` (it is killed then).
  int wait_exit(int timeout_ms = 10000);
  // Everything the program wrote so far.
  const std::string& output() const { return out_; }
  // How often `text` occurs in the output.
  size_t count(const std::string& text) const;

 private:
  bool read_more(int timeout_ms);

  pid_t pid_ = -1;
  int master_ = -1;
  std::string out_;
  size_t seen_ = 0;
};
