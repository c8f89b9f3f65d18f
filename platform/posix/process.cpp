// The process and the programs it starts, on POSIX.
#include "platform/process.h"

#include <limits.h>
#include <pthread.h>
#include <spawn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

// The process's environment, handed unchanged to each program started below and read by
// environment().
extern char** environ;

namespace platform {

namespace {

// Waits for the child, retrying when a signal interrupts waitpid, and folds its end into one
// number: the exit status (0-255), 128 plus the signal number when a signal ended it (SIGKILL, 9,
// gives 137), or -1 otherwise.
int wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

int run_shell(const std::string& command_line) {
  // Buffered output is flushed first so that what was written before appears ahead of the child's
  // output on the same terminal or file.
  std::fflush(stdout);
  std::fflush(stderr);
  const char* argv[] = {"/bin/sh", "-c", command_line.c_str(), nullptr};
  pid_t pid = 0;
  // The shell inherits this process's standard streams; -1 means it could not be spawned,
  // otherwise the result is the shell's status as wait_for maps it.
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  return wait_for(pid);
}

// Runs argv[0], found through the search path by posix_spawnp, and waits for it; on -1, `reason`
// holds the error text.
int run_program(const std::vector<std::string>& argv, std::string& reason) {
  // An empty argument list or program name is reported as "no such file" without trying to spawn.
  if (argv.empty() || argv[0].empty()) {
    reason = std::strerror(ENOENT);
    return -1;
  }
  std::vector<char*> words;
  // The pointers borrow argv's strings, which outlive the spawn; the list ends with the null
  // pointer that exec requires.
  for (const auto& w : argv) words.push_back(const_cast<char*>(w.c_str()));
  words.push_back(nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, words[0], nullptr, nullptr, words.data(), environ);
  // posix_spawnp returns the error number itself rather than setting errno.
  if (rc != 0) {
    reason = std::strerror(rc);
    return -1;
  }
  int status = wait_for(pid);
  // When waiting failed, errno is left over from waitpid and gives the cause.
  if (status < 0) reason = std::strerror(errno);
  return status;
}

namespace {

// The file a program name stands for: a name holding "/" as it is, any other
// looked up on the search path ($PATH, else the system's default).
std::string program_file(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  // An unset or empty PATH falls back to this list.
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t from = 0;
  // Using `<=` lets the entry after the last colon be tried; "/a::/b" gives "/a", "" and "/b", and
  // the empty one means the current folder.
  while (from <= dirs.size()) {
    size_t colon = dirs.find(':', from);
    if (colon == std::string::npos) colon = dirs.size();
    std::string dir = dirs.substr(from, colon - from);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    struct stat st {};
    // Only a regular file this process may execute counts; a folder or non-executable match is
    // skipped and the search goes on.
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
    from = colon + 1;
  }
  // Empty means not found, which start_program reports as ENOENT.
  return std::string();
}

// Reads exactly n bytes, retrying after signals; it returns false on an error or on end of data
// before n bytes, which is how start_program tells that a pipe's writers closed without writing.
bool read_full(int fd, void* data, size_t n) {
  auto* p = static_cast<char*>(data);
  while (n > 0) {
    ssize_t r = read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

}  // namespace

// Two forks: the first child starts the program and ends at once, so the
// program belongs to the system's reaper and never lingers as a zombie of
// ours. Everything the children need is prepared before the first fork; they
// only call what is safe between fork and exec.
long start_program(const std::vector<std::string>& argv, std::string& reason) {
  // The file is resolved in this process because the child uses execve, which does no path search
  // of its own.
  std::string file = argv.empty() || argv[0].empty() ? std::string() : program_file(argv[0]);
  if (file.empty()) {
    reason = std::strerror(ENOENT);
    return -1;
  }
  std::vector<char*> words;
  for (const auto& w : argv) words.push_back(const_cast<char*>(w.c_str()));
  words.push_back(nullptr);
  // Both pipes are close-on-exec, so a successful execve closes exec_pipe's write end with nothing
  // written, while a failed one sends its errno; pid_pipe carries the program's pid from the
  // middle child.
  int pid_pipe[2], exec_pipe[2];
  if (pipe2(pid_pipe, O_CLOEXEC) != 0) {
    reason = std::strerror(errno);
    return -1;
  }
  if (pipe2(exec_pipe, O_CLOEXEC) != 0) {
    reason = std::strerror(errno);
    close(pid_pipe[0]);
    close(pid_pipe[1]);
    return -1;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t child = fork();
  if (child == 0) {
    pid_t program = fork();
    if (program == 0) {
      execve(file.c_str(), words.data(), environ);
      int error = errno;
      ssize_t ignored = write(exec_pipe[1], &error, sizeof error);
      (void)ignored;
      // The errno sent above is what reports the failure; this exit status is not read.
      _exit(127);
    }
    long id = program;
    ssize_t ignored = write(pid_pipe[1], &id, sizeof id);
    (void)ignored;
    // A failed fork sends -1 as the pid, which the parent rejects.
    _exit(program < 0 ? 1 : 0);
  }
  // The parent drops its write ends so that the reads below see end of data once no child holds
  // them.
  close(pid_pipe[1]);
  close(exec_pipe[1]);
  long id = -1;
  int error = 0;
  if (child < 0) {
    error = errno;
  } else {
    // Reaping the middle child leaves the program orphaned; its pid was already written to the
    // pipe before the middle child exited.
    wait_for(child);
    if (!read_full(pid_pipe[0], &id, sizeof id) || id < 0) {
      id = -1;
      error = EAGAIN;
    } else if (read_full(exec_pipe[0], &error, sizeof error)) {
      id = -1;  // the program file could not be run
    }
  }
  close(pid_pipe[0]);
  close(exec_pipe[0]);
  // When no errno was captured, the reason given is EAGAIN's text.
  if (id < 0) reason = std::strerror(error ? error : EAGAIN);
  return id;
}

// Runs the command through /bin/sh with its standard output sent into a pipe and collects up to
// `limit` bytes; standard input and error stay the caller's.
int run_shell_capture(const std::string& command_line, size_t limit, std::string& out, bool& overflow) {
  out.clear();
  overflow = false;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 leaves the new stdout open across exec, while the original fds[1] closes at exec.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::fflush(stdout);
  std::fflush(stderr);
  const char* argv[] = {"/bin/sh", "-c", command_line.c_str(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end is closed at once, so read sees end of data once the shell and its
  // children have closed theirs.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return -1;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // A chunk that would pass the limit is dropped whole and the shell killed: with limit 100 and
    // 90 bytes held, a 20-byte read sets overflow and out keeps its 90 bytes.
    if (static_cast<size_t>(n) > limit - out.size()) {
      overflow = true;
      kill(pid, SIGKILL);
      break;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  // After the kill, the status is 128 + 9 = 137.
  return wait_for(pid);
}

std::string user_shell() {
  const char* shell = std::getenv("SHELL");
  return shell && *shell ? shell : "/bin/sh";
}

long process_id() { return static_cast<long>(getpid()); }

long thread_id() { return static_cast<long>(gettid()); }

uint64_t process_memory_used() {
  std::FILE* f = std::fopen("/proc/self/statm", "re");
  if (!f) return 0;
  unsigned long size = 0, resident = 0;
  int n = std::fscanf(f, "%lu %lu", &size, &resident);
  std::fclose(f);
  if (n != 2) return 0;
  // statm counts pages and its second field is the resident set, so 1000 pages of 4096 bytes give
  // 4096000; any failure to read or parse gives 0.
  return static_cast<uint64_t>(resident) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// Prefers the kernel's MemAvailable figure and, when the file or line is missing, falls back to
// sysinfo's free RAM, counted in units of mem_unit bytes.
bool system_memory_available(uint64_t& bytes) {
  if (std::FILE* f = std::fopen("/proc/meminfo", "re")) {
    char line[256];
    unsigned long long kb = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f))
      found = std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1;
    std::fclose(f);
    if (found) {
      bytes = static_cast<uint64_t>(kb) * 1024;
      return true;
    }
  }
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return false;
  bytes = static_cast<uint64_t>(info.freeram) * info.mem_unit;
  return true;
}

bool environment_value(const std::string& name, std::string& value) {
  // A name that is empty or holds '=' cannot name a variable and is refused.
  if (name.empty() || name.find('=') != std::string::npos) return false;
  const char* v = std::getenv(name.c_str());
  if (!v) return false;
  value = v;
  return true;
}

bool set_environment(const std::string& name, const std::string* value) {
  if (name.empty() || name.find('=') != std::string::npos) return false;
  // A null value removes the variable; any other value is set, replacing an old one.
  return (value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str())) == 0;
}

std::string executable_path() {
  char buf[PATH_MAX];
  // readlink writes no terminating NUL, so the string is built from the returned length; an error
  // or empty result gives an empty path.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  return std::string(buf, static_cast<size_t>(n));
}

std::vector<std::pair<std::string, std::string>> environment() {
  std::vector<std::pair<std::string, std::string>> out;
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    // An entry without '=' is kept with an empty value.
    if (!eq) out.emplace_back(*e, std::string());
    else out.emplace_back(std::string(*e, static_cast<size_t>(eq - *e)), std::string(eq + 1));
  }
  return out;
}

namespace {

// Carries the work into the new thread and any exception back out of it; it lives on the caller's
// stack, which outlasts the thread because the caller joins it.
struct ThreadJob {
  const std::function<void()>* fn;
  std::exception_ptr failure;
};

void* thread_main(void* arg) {
  auto* job = static_cast<ThreadJob*>(arg);
  try {
    (*job->fn)();
  } catch (...) {
    // An exception cannot leave the thread's start function, so it is stored here and rethrown by
    // run_with_stack after the join.
    job->failure = std::current_exception();
  }
  return nullptr;
}

}  // namespace

// Runs fn on a new thread with a stack of stack_bytes and waits for it; an exception from fn
// reaches the caller whichever path runs it.
void run_with_stack(size_t stack_bytes, const std::function<void()>& fn) {
  ThreadJob job{&fn, nullptr};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  if (pthread_create(&thread, &attr, thread_main, &job) != 0) {
    pthread_attr_destroy(&attr);
    fn();  // no thread to be had: run on the stack we have
    return;
  }
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
  if (job.failure) std::rethrow_exception(job.failure);
}

// The lowest address of this thread's stack, cached for each thread; it stays null until
// find_stack_low fills it in.
constinit thread_local char* stack_low = nullptr;

char* find_stack_low() {
  char* low = nullptr;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* addr = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &addr, &size) == 0) low = static_cast<char*>(addr);
    pthread_attr_destroy(&attr);
  }
  // Unknown: the address 1, below every frame, so every question answers "plenty".
  stack_low = low ? low : reinterpret_cast<char*>(1);
  return stack_low;
}

}  // namespace platform
