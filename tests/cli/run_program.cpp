// A small process runner for the CLI tests: posix_spawn with three pipes, or
// with a pseudo-terminal.
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

// Passed to posix_spawn so the child inherits this process's environment.
extern char** environ;

// Any failure before the child starts returns status -1 with empty output.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& args, const std::string& input) {
  ProgramRun run;
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) return run;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // in[0] becomes the child's standard input, and the write ends out[1] and err[1] become its
  // standard output and error.
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  // File actions run in order, so the duplicates are made before these closes. The child must not
  // keep in[1] open, or its standard input would never reach end of file.
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&fa, fd);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent drops the child's ends so that reads on out[0] and err[0] return 0 once the child
  // exits.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    return run;
  }
  // A non-blocking write lets the loop keep draining output while the child is busy writing.
  // Without it, a large input such as the 20000-line script could block both sides.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  size_t written = 0;
  // With no input, closing at once gives the child end of file on its first read.
  if (input.empty()) {
    close(in[1]);
    in[1] = -1;
  }
  bool out_open = true, err_open = true;
  while (out_open || err_open) {
    // poll ignores negative descriptors, which is how closed streams and a finished input drop
    // out.
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    if (!out_open) fds[0].fd = -1;
    if (!err_open) fds[1].fd = -1;
    if (poll(fds, 3, -1) < 0 && errno != EINTR) break;
    char buf[65536];
    for (int k = 0; k < 2; ++k) {
      // POLLHUP is included so a closed pipe is read once more; read then returns 0 and marks that
      // stream closed.
      if (fds[k].revents & (POLLIN | POLLHUP)) {
        ssize_t n = read(fds[k].fd, buf, sizeof buf);
        if (n > 0) (k == 0 ? run.out : run.err).append(buf, static_cast<size_t>(n));
        else (k == 0 ? out_open : err_open) = false;
      }
    }
    // POLLERR arrives when the child has closed its standard input. A failed write or the last
    // byte written closes in[1].
    if (in[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR))) {
      ssize_t n = write(in[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n < 0 || written == input.size()) {
        close(in[1]);
        in[1] = -1;
      }
    }
  }
  // Output can end before all input was taken, leaving in[1] still open here.
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A signal is reported as 128 plus its number; SIGKILL (9), for example, gives 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

ProgramRun run_in_terminal(const std::string& program, const std::vector<std::string>& args, int columns, int rows,
                           const std::string& cursor_answer) {
  // This is a terminal run with no steps, so only cursor questions are answered.
  return type_in_terminal(program, args, columns, rows, {}, cursor_answer);
}

ProgramRun type_in_terminal(const std::string& program, const std::vector<std::string>& args, int columns, int rows,
                            const std::vector<TerminalStep>& steps, const std::string& cursor_answer) {
  ProgramRun run;
  // O_NOCTTY keeps the test process from taking this terminal as its own controlling terminal.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(columns);
  ws.ws_row = static_cast<unsigned short>(rows);
  // The size is set before the child starts, so its first query already sees columns x rows.
  ioctl(master, TIOCSWINSZ, &ws);
  std::string slave = ptsname(master);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addclose(&fa, master);
  // The child drops the master and opens the slave as descriptor 0, then copies it to 1 and 2.
  posix_spawn_file_actions_addopen(&fa, 0, slave.c_str(), O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&fa, 0, 1);
  posix_spawn_file_actions_adddup2(&fa, 0, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);  // the terminal becomes the program's own
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &fa, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    close(master);
    return run;
  }
  size_t answered = 0;  // questions answered so far
  size_t step = 0, seen_up_to = 0;  // steps taken; where the next step's prompt is looked for
  for (;;) {
    char buf[4096];
    // There is no timeout: the loop ends only when a read fails or returns 0, which happens once
    // the program has closed its side.
    ssize_t n = read(master, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the program closed its end of the terminal
    run.out.append(buf, static_cast<size_t>(n));
    size_t asked = 0;
    // The whole output is rescanned after each read, so a request split across two reads is
    // counted once it is complete. Only requests beyond `answered` get a reply: with three seen
    // and two answered, one more answer is typed.
    for (size_t at = run.out.find("\x1b[6n"); at != std::string::npos; at = run.out.find("\x1b[6n", at + 1)) ++asked;
    for (; answered < asked; ++answered)
      if (!cursor_answer.empty() && write(master, cursor_answer.data(), cursor_answer.size()) < 0) break;
    // Steps fire in order. Each prompt is searched only past the end of the previous one, so a
    // repeated prompt triggers its step once, and several steps can fire after one read.
    while (step < steps.size()) {
      size_t at = run.out.find(steps[step].prompt, seen_up_to);
      if (at == std::string::npos) break;
      seen_up_to = at + steps[step].prompt.size();
      if (write(master, steps[step].keys.data(), steps[step].keys.size()) < 0) break;
      ++step;
    }
  }
  close(master);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}
