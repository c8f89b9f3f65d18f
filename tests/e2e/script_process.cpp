/*
 * Runs a program on a script held in a temporary file, in a forked child whose stdout and stderr
 * both feed one pipe. read_line hands out lines of the collected text and calls read_more when
 * none is complete. wait_exit reaps the child while still draining the pipe. The destructor kills
 * a child that was never reaped and deletes the file.
 */
#include "script_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

// Any early return leaves pid_ at -1, so wait_exit then returns -1 at once.
ScriptProcess::ScriptProcess(const std::string& korva, const std::string& script, const std::string& display) {
  char path[] = "/tmp/korva_win_e2e_XXXXXX";
  const int file = mkstemp(path);
  if (file < 0) return;
  path_ = path;
  if (write(file, script.data(), script.size()) != static_cast<ssize_t>(script.size())) {
    close(file);
    return;
  }
  close(file);
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    // The child gets SIGTERM if the test process dies.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    setenv("DISPLAY", display.c_str(), 1);
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    execl(korva.c_str(), korva.c_str(), path_.c_str(), static_cast<char*>(nullptr));
    // This line is reached only when exec fails, and 127 becomes the exit status wait_exit
    // reports.
    _exit(127);
  }
  // Closing the parent's write end lets read see end of file once the child's copies close.
  close(fds[1]);
  fd_ = fds[0];
}

ScriptProcess::~ScriptProcess() {
  // status_ stays below zero until waitpid has reaped the child, so only an unreaped child is
  // killed.
  if (pid_ > 0 && status_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (fd_ >= 0) close(fd_);
  if (!path_.empty()) std::remove(path_.c_str());
}

bool ScriptProcess::read_more(int timeout_ms) {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  char buf[4096];
  const ssize_t n = read(fd_, buf, sizeof buf);
  // End of file or an error closes the pipe, so every later call returns false without polling.
  if (n <= 0) {
    close(fd_);
    fd_ = -1;
    return false;
  }
  out_.append(buf, static_cast<size_t>(n));
  return true;
}

std::string ScriptProcess::read_line(int timeout_ms) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const size_t end = out_.find('\n', taken_);
    if (end != std::string::npos) {
      std::string line = out_.substr(taken_, end - taken_);
      // out_ keeps everything for output() while taken_ moves on. For "ab\r\nc" this returns "ab",
      // sets taken_ to 4 and leaves "c" until its newline arrives.
      taken_ = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !read_more(static_cast<int>(left.count()))) return "";
  }
}

int ScriptProcess::wait_exit(int timeout_ms) {
  if (pid_ <= 0) return -1;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (status_ < 0 && std::chrono::steady_clock::now() < give_up) {
    // Draining the pipe while waiting keeps a child that prints a lot from blocking on a full
    // pipe.
    read_more(10);
    int status = 0;
    // A child ended by a signal reports 128 plus the signal number, for example 137 for SIGKILL.
    if (waitpid(pid_, &status, WNOHANG) == pid_)
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  while (read_more(50)) {
  }
  return status_;
}
