// Xvfb, programs against it, xdotool, focus and pixels. Only this file of the
// fixture talks to X itself.
#include "x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

// Read both to copy this process's environment for the programs started by start() and to hand
// Xvfb the environment unchanged.
extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// The environment of this process with DISPLAY replaced and `unset` left
// out. A sanitizer build's leak check learns the leaks of system libraries
// it must not report (tests/e2e/lsan.supp).
std::vector<std::string> child_environment(const std::string& display, const std::vector<std::string>& unset) {
  std::vector<std::string> env;
  std::string lsan = "LSAN_OPTIONS=suppressions=" KORVA_LSAN_SUPPRESSIONS;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // The name is everything before the first '='. An entry with no '=' makes find return npos, so
    // the whole entry is taken as the name.
    std::string name = entry.substr(0, entry.find('='));
    if (name == "LSAN_OPTIONS") {
      lsan = entry + ":suppressions=" KORVA_LSAN_SUPPRESSIONS;
      continue;
    }
    // DISPLAY is always dropped here and added back with this server's name. When `unset` holds
    // "DISPLAY" it is not added back, and the child has none, which is what the "[none]" test
    // checks.
    bool drop = name == "DISPLAY";
    for (const auto& u : unset) drop = drop || name == u;
    if (!drop) env.push_back(entry);
  }
  bool display_unset = false;
  for (const auto& u : unset) display_unset = display_unset || u == "DISPLAY";
  if (!display_unset) env.push_back("DISPLAY=" + display);
  env.push_back(lsan);
  return env;
}

// The pointers point into the strings of `v`, so `v` must outlive the result and stay unchanged.
// The trailing null ends the list the way argv and envp need.
std::vector<char*> c_strings(const std::vector<std::string>& v) {
  std::vector<char*> out;
  for (const auto& s : v) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

// Retries while a signal interrupts waitpid. A signal death maps to 128 plus the signal number, so
// SIGKILL (9) gives 137. If waitpid fails for another reason, the untouched 0 reads as a normal
// exit with 0.
int wait_status(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits for `pid` up to `timeout`; true when it ended (its status in `status`).
bool wait_with_timeout(pid_t pid, Millis timeout, int& status) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    int raw = 0;
    // WNOHANG with a 10 ms sleep keeps the deadline. The deadline is checked only after a try, so
    // a zero timeout still reaps a program that has already ended.
    pid_t r = waitpid(pid, &raw, WNOHANG);
    if (r == pid) {
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      return true;
    }
    // Another error, such as ECHILD for a process already reaped, counts as ended and leaves
    // `status` as the caller passed it.
    if (r < 0 && errno != EINTR) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
}

}  // namespace

// ---- Child ----

Child::Child(Child&& other) noexcept { *this = std::move(other); }

// release() first kills and reaps any program this object still held and closes its pipes. The
// source is then set to -1 throughout, so its destructor does nothing. The move constructor relies
// on this too: its own fields start at -1, which release() ignores.
Child& Child::operator=(Child&& other) noexcept {
  if (this != &other) {
    release();
    pid_ = other.pid_;
    in_ = other.in_;
    out_ = other.out_;
    err_ = other.err_;
    input_ = std::move(other.input_);
    other.pid_ = -1;
    other.in_ = other.out_ = other.err_ = -1;
  }
  return *this;
}

Child::~Child() { release(); }

// The SIGKILL is followed by a reap so no zombie is left. Each descriptor is set to -1 after
// closing, so a second call is harmless; finish() calls this after clearing pid_ just to close any
// pipe still open.
void Child::release() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    wait_status(pid_);
    pid_ = -1;
  }
  for (int* fd : {&in_, &out_, &err_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

ProgramRun Child::finish(Millis timeout) {
  ProgramRun run;
  // A child that never started gives the default run: status -1, empty output, not timed out.
  if (pid_ <= 0) return run;
  auto deadline = Clock::now() + timeout;
  size_t written = 0;
  // With nothing to feed, stdin is closed at once, so a program that reads it sees end of file
  // instead of waiting.
  if (input_.empty() && in_ >= 0) {
    close(in_);
    in_ = -1;
  }
  // Both output pipes are drained in the same loop, so a child writing a lot to one of them never
  // blocks on a full pipe. One deadline covers the reading here and the waiting below.
  while (out_ >= 0 || err_ >= 0) {
    auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
    if (left <= 0) {
      run.timed_out = true;
      kill(pid_, SIGKILL);
      break;
    }
    // A closed descriptor is -1, which poll ignores, so the slots stay fixed: 0 for stdout, 1 for
    // stderr, 2 for stdin.
    pollfd fds[3] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}, {in_, POLLOUT, 0}};
    if (poll(fds, 3, static_cast<int>(left)) < 0 && errno != EINTR) break;
    char buf[65536];
    for (int k = 0; k < 2; ++k) {
      int& fd = k == 0 ? out_ : err_;
      // Hang-up and error also lead to a read, which then returns 0 or fails and closes the
      // descriptor, so the loop ends.
      if (fd >= 0 && (fds[k].revents & (POLLIN | POLLHUP | POLLERR))) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) (k == 0 ? run.out : run.err).append(buf, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR) {
          close(fd);
          fd = -1;
        }
      }
    }
    if (in_ >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      // in_ is non-blocking (set in start), so a write takes only what fits, and `written` carries
      // the position into the next round.
      ssize_t n = write(in_, input_.data() + written, input_.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      // A failed write stops the feeding. Once all input is written, closing in_ gives the program
      // end of file.
      if (n < 0 || written == input_.size()) {
        close(in_);
        in_ = -1;
      }
    }
  }
  int status = -1;
  // The pipes can close before the process exits, so the time left bounds the wait for its exit as
  // well.
  if (!run.timed_out && !wait_with_timeout(pid_, std::chrono::duration_cast<Millis>(deadline - Clock::now()), status)) {
    run.timed_out = true;
    kill(pid_, SIGKILL);
  }
  // After a SIGKILL the blocking wait must return, and it yields the 128 + 9 status a timed-out
  // run reports.
  if (run.timed_out) status = wait_status(pid_);
  run.status = status;
  // pid_ is cleared first so release() does not kill again and only closes pipes left open, for
  // example stdin when the loop broke early.
  pid_ = -1;
  release();
  return run;
}

// ---- XServer ----

XServer::XServer(int width, int height) : width_(width), height_(height) {
  // With -displayfd, Xvfb writes its chosen display number into this pipe.
  int ready[2];
  if (pipe(ready) != 0) {
    error_ = "pipe failed";
    return;
  }
  // Only the write end must reach Xvfb, by its number on the command line. The read end is closed
  // on exec.
  fcntl(ready[0], F_SETFD, FD_CLOEXEC);
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::string fd = std::to_string(ready[1]);
  std::vector<std::string> argv = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp"};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Xvfb's standard streams go to /dev/null, so its messages do not mix with the test's output.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  auto args = c_strings(argv);
  int rc = posix_spawnp(&pid_, "Xvfb", &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // Closing the parent's write end right away means that, if Xvfb dies without writing, read
  // returns 0 and the loop below stops early instead of running out the 20 seconds.
  close(ready[1]);
  if (rc != 0) {
    pid_ = -1;
    close(ready[0]);
    error_ = std::string("cannot start Xvfb: ") + strerror(rc);
    return;
  }
  // Xvfb writes its display number once it accepts connections.
  std::string number;
  // One deadline covers both waiting for the number and the connection attempts after it.
  auto deadline = Clock::now() + 20s;
  while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd p = {ready[0], POLLIN, 0};
    // The 100 ms poll lets the loop check the deadline. A timeout or interrupted poll just tries
    // again.
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[32];
    ssize_t n = read(ready[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  close(ready[0]);
  if (number.empty() || number.find('\n') == std::string::npos) {
    error_ = "Xvfb did not report a display";
    return;
  }
  // Xvfb writing "7\n" gives ":7". display_ is set only once a connection succeeds, and started()
  // depends on it.
  std::string candidate = ":" + number.substr(0, number.find('\n'));
  while (Clock::now() < deadline) {
    if (Display* d = XOpenDisplay(candidate.c_str())) {
      dpy_ = d;
      display_ = candidate;
      return;
    }
    std::this_thread::sleep_for(20ms);
  }
  error_ = "Xvfb on " + candidate + " refuses connections";
}

XServer::~XServer() {
  // The connection is closed before the server is stopped. Xvfb gets SIGTERM and five seconds,
  // then SIGKILL.
  if (dpy_) XCloseDisplay(static_cast<Display*>(dpy_));
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    if (!wait_with_timeout(pid_, 5s, status)) {
      kill(pid_, SIGKILL);
      wait_status(pid_);
    }
  }
}

void* XServer::connection() const {
  // Opened lazily. dpy_ is mutable so const members can open it, and a failed open is retried on
  // the next call.
  if (!dpy_ && !display_.empty()) dpy_ = XOpenDisplay(display_.c_str());
  return dpy_;
}

Child XServer::start(const std::vector<std::string>& argv, const std::string& input,
                     const std::vector<std::string>& unset_env) const {
  Child child;
  int in[2], out[2], err[2];
  // An empty argv or a failed pipe gives a Child that never started.
  if (argv.empty() || pipe(in) || pipe(out) || pipe(err)) return child;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  // After the dup2s, the child closes all six originals. It then holds these pipes only as 0, 1
  // and 2, so when it exits the write ends close and finish() sees end of file.
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&fa, fd);
  auto env = child_environment(display_, unset_env);
  auto args = c_strings(argv);
  auto envp = c_strings(env);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0].c_str(), &fa, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  // The parent closes the child's ends for the same reason, keeping only stdin's write end and the
  // two read ends.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  child.in_ = in[1];
  child.out_ = out[0];
  child.err_ = err[0];
  // Non-blocking stdin keeps finish() from stalling on a program that does not read its input.
  fcntl(child.in_, F_SETFL, O_NONBLOCK);
  if (rc != 0) return child;  // not started: release() closes the pipes
  child.pid_ = pid;
  child.input_ = input;
  return child;
}

ProgramRun XServer::run(const std::vector<std::string>& argv, Millis timeout, const std::string& input,
                        const std::vector<std::string>& unset_env) const {
  // A child that failed to start reaches finish() with pid -1 and yields status -1.
  Child child = start(argv, input, unset_env);
  return child.finish(timeout);
}

ProgramRun XServer::xdotool(const std::vector<std::string>& args, Millis timeout) const {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return run(argv, timeout);
}

// Only direct children of the root that are viewable and whose name matches exactly are
// considered. The do-while looks at least once, even with a zero timeout.
unsigned long XServer::wait_for_window(const std::string& title, Millis timeout) const {
  auto* d = static_cast<Display*>(connection());
  if (!d) return 0;
  auto deadline = Clock::now() + timeout;
  do {
    Window root_return, parent;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root_return, &parent, &children, &count)) {
      for (unsigned k = 0; k < count && !found; ++k) {
        XWindowAttributes wa;
        char* name = nullptr;
        if (XGetWindowAttributes(d, children[k], &wa) && wa.map_state == IsViewable &&
            XFetchName(d, children[k], &name) && name) {
          if (title == name) found = children[k];
        }
        if (name) XFree(name);
      }
      if (children) XFree(children);
    }
    if (found) return found;
    std::this_thread::sleep_for(20ms);
  } while (Clock::now() < deadline);
  return 0;
}

bool XServer::wait_for_focus(unsigned long window, Millis timeout) const {
  auto* d = static_cast<Display*>(connection());
  if (!d) return false;
  auto deadline = Clock::now() + timeout;
  do {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    // The focus may sit on a child (an edit field that is a window of its own).
    for (Window w = focus; w > PointerRoot;) {
      if (w == window) return true;
      Window root_return, parent;
      Window* children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(d, w, &root_return, &parent, &children, &count)) break;
      if (children) XFree(children);
      if (parent == root_return) break;
      w = parent;
    }
    std::this_thread::sleep_for(20ms);
  } while (Clock::now() < deadline);
  return false;
}

bool XServer::close_window(unsigned long window) const {
  auto* d = static_cast<Display*>(connection());
  if (!d) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  // A ClientMessage of type WM_PROTOCOLS carrying WM_DELETE_WINDOW and a time, as ICCCM describes.
  // With False, XInternAtom creates the atoms if the server lacks them.
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // An empty event mask sends the event to the client that created the window. The result tells
  // only whether Xlib accepted the request, not whether the window closed.
  bool sent = XSendEvent(d, window, False, NoEventMask, &e) != 0;
  XFlush(d);
  return sent;
}

bool XServer::add_keys(const std::vector<std::string>& keysym_names) const {
  auto* d = static_cast<Display*>(connection());
  if (!d) return false;
  int low = 0, high = 0, per = 0;
  XDisplayKeycodes(d, &low, &high);
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(low), high - low + 1, &per);
  if (!map) return false;
  size_t next = 0;
  // Keycodes are scanned from the highest down. A keycode counts as unused only when every one of
  // its `per` slots is NoSymbol.
  for (int code = high; code >= low && next < keysym_names.size(); --code) {
    bool unused = true;
    for (int k = 0; k < per; ++k) unused = unused && map[(code - low) * per + k] == NoSymbol;
    if (!unused) continue;
    KeySym sym = XStringToKeysym(keysym_names[next++].c_str());
    if (sym == NoSymbol) break;
    // The keysym goes in both the unshifted and shifted columns, so the Shift state does not
    // change what the key gives.
    KeySym both[2] = {sym, sym};
    XChangeKeyboardMapping(d, code, 2, both, 1);
  }
  XFree(map);
  // XSync makes sure the server has the new mapping before the caller types.
  XSync(d, False);
  // Returns false when unused keycodes ran out before the names did.
  return next == keysym_names.size();
}

Image XServer::capture(unsigned long window) const {
  Image image;
  auto* d = static_cast<Display*>(connection());
  if (!d) return image;
  // Window 0 means the root, so the whole screen.
  Window w = window ? window : DefaultRootWindow(d);
  XWindowAttributes wa;
  if (!XGetWindowAttributes(d, w, &wa)) return image;
  XImage* x = XGetImage(d, w, 0, 0, static_cast<unsigned>(wa.width), static_cast<unsigned>(wa.height), AllPlanes,
                        ZPixmap);
  if (!x) return image;
  image.width = wa.width;
  image.height = wa.height;
  image.pixels.reserve(static_cast<size_t>(wa.width) * wa.height);
  // Each masked field is scaled to 0..255. For a 24-bit red mask 0xff0000, the shift is 16 and max
  // is 255, so values are unchanged. For a 5-bit field (max 31), 31 becomes 255.
  auto channel = [](unsigned long pixel, unsigned long mask) {
    if (!mask) return 0u;
    int shift = __builtin_ctzl(mask);
    unsigned long v = (pixel & mask) >> shift, max = mask >> shift;
    return static_cast<unsigned>(v * 255 / max);
  };
  // Filled row by row, matching Image::at's index y * width + x.
  for (int y = 0; y < wa.height; ++y)
    for (int px = 0; px < wa.width; ++px) {
      unsigned long p = XGetPixel(x, px, y);
      image.pixels.push_back(channel(p, x->red_mask) << 16 | channel(p, x->green_mask) << 8 |
                             channel(p, x->blue_mask));
    }
  XDestroyImage(x);
  return image;
}

}  // namespace e2e
