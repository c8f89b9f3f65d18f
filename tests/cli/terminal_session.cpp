// The pseudo-terminal session: forkpty, then poll with timeouts.
#include "terminal_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The remainder is clamped at 0, because a negative timeout would make poll wait forever.
int ms_left(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

TerminalSession::TerminalSession(const std::string& program, const std::vector<std::string>& args,
                                 const std::vector<std::pair<std::string, std::string>>& env) {
  // Everything the child needs is built before the fork.
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = false;
    for (const auto& [name, value] : env)
      if (entry.compare(0, name.size() + 1, name + "=") == 0) replaced = true;
    if (!replaced) vars.push_back(entry);
  }
  for (const auto& [name, value] : env)
    if (!value.empty()) vars.push_back(name + "=" + value);
  std::vector<char*> envp, argv;
  // These pointers point into vars and args, which stay unchanged until execve.
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 24;
  // The child gets the slave side as its terminal and standard streams, sized 80x24.
  pid_t pid = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid == 0) {
    execve(program.c_str(), argv.data(), envp.data());
    // _exit rather than exit keeps a child whose execve failed from running the parent's exit
    // handlers; 127 marks the failed start.
    _exit(127);
  }
  pid_ = pid;
}

// After wait_exit pid_ is -1, so only a program still running is killed and reaped.
TerminalSession::~TerminalSession() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

// The function makes at most one read per call. It returns false on timeout or on a closed
// terminal, and master_ then becomes -1, so later calls return false at once.
bool TerminalSession::read_more(int timeout_ms) {
  if (master_ < 0) return false;
  pollfd fd = {master_, POLLIN, 0};
  int ready = poll(&fd, 1, timeout_ms);
  if (ready <= 0) return false;
  char buf[4096];
  ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) {
    // The program closed the terminal (Linux answers EIO then).
    close(master_);
    master_ = -1;
    return false;
  }
  out_.append(buf, static_cast<size_t>(n));
  return true;
}

// The search starts at seen_ and moves it past each match, so successive calls must find their
// texts in output order. The function fails once the deadline passes or the terminal closes
// without the text.
bool TerminalSession::expect(const std::string& text, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    size_t at = out_.find(text, seen_);
    if (at != std::string::npos) {
      seen_ = at + text.size();
      return true;
    }
    // A false read with time left and the terminal still open, such as an interrupted poll, just
    // tries again.
    if (!read_more(ms_left(deadline)) && (master_ < 0 || ms_left(deadline) == 0)) return false;
  }
}

// The wait succeeds once ICANON is cleared, meaning the program has left line mode and single keys
// reach it. The check repeats about every 5 ms until the deadline.
bool TerminalSession::wait_for_raw_mode(int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    termios t{};
    // On Linux the terminal's settings are read through the master side too.
    if (master_ >= 0 && tcgetattr(master_, &t) == 0 && !(t.c_lflag & ICANON)) return true;
    if (master_ < 0 || ms_left(deadline) == 0) return false;
    read_more(5);  // keeps the output drained meanwhile
  }
}

// Partial writes continue from `done` and interrupted ones retry. Any other failure drops the rest
// of the keys without a report.
void TerminalSession::type(const std::string& keys) {
  if (master_ < 0) return;
  size_t done = 0;
  while (done < keys.size()) {
    ssize_t n = write(master_, keys.data() + done, keys.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// The function returns -1 when the program has already been reaped, or after a kill on timeout.
// Otherwise it reaps the child, reads what the terminal still holds without waiting, and returns
// the exit status.
int TerminalSession::wait_exit(int timeout_ms) {
  if (pid_ <= 0) return -1;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      while (read_more(0)) {
      }
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (ms_left(deadline) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return -1;
    }
    // Keep the terminal drained so the program never blocks on writing.
    if (!read_more(20)) usleep(20000);
  }
}

size_t TerminalSession::count(const std::string& text) const {
  size_t n = 0;
  // The search resumes one character after each match, so overlapping matches count: "aa" occurs
  // twice in "aaa".
  for (size_t at = out_.find(text); at != std::string::npos; at = out_.find(text, at + 1)) ++n;
  return n;
}
