// A private X server for the window tests: an Xvfb started on a free display
// number (Xvfb picks it and tells us through -displayfd, so tests can run in
// parallel), programs run against it, xdotool to drive it and the pixels read
// back. Everything ends with the fixture: the server and any program still
// running are killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

// What a finished program left behind.
struct ProgramRun {
  int status = -1;         // exit status; 128 + signal when a signal ended it
  bool timed_out = false;  // killed because it outlived its timeout
  std::string out;         // standard output
  std::string err;         // standard error
};

// A program running in the background (started by XServer::start). Killed
// when dropped unfinished.
class Child {
 public:
  Child() = default;
  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();

  bool started() const { return pid_ > 0; }
  // Waits for the program to end, at most `timeout` (then it is killed and
  // the run says timed_out), collecting what it printed.
  ProgramRun finish(Millis timeout = 10s);

 private:
  friend class XServer;
  void release();
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string input_;
};

// The pixels of a window or the root, each 0xRRGGBB.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class XServer {
 public:
  // Starts Xvfb with one screen of width x height at 24 bits and waits until
  // it accepts connections. started() says whether that worked; error() why not.
  explicit XServer(int width = 800, int height = 600);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool started() const { return pid_ > 0 && !display_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& display() const { return display_; }  // ":N"
  int width() const { return width_; }
  int height() const { return height_; }

  // Runs a program (looked up on PATH unless it holds a "/") with DISPLAY
  // naming this server, feeding `input`, killed after `timeout`. `unset_env`
  // names variables left out of its environment.
  ProgramRun run(const std::vector<std::string>& argv, Millis timeout = 10s, const std::string& input = "",
                 const std::vector<std::string>& unset_env = {}) const;
  // The same, in the background.
  Child start(const std::vector<std::string>& argv, const std::string& input = "",
              const std::vector<std::string>& unset_env = {}) const;

  // Runs xdotool with these arguments on this server.
  ProgramRun xdotool(const std::vector<std::string>& args, Millis timeout = 10s) const;

  // The first mapped top-level window whose title is exactly `title`, waiting
  // for it up to `timeout`; 0 when none came.
  unsigned long wait_for_window(const std::string& title, Millis timeout = 10s) const;
  // Waits until `window` (or a child of it) holds the keyboard focus.
  bool wait_for_focus(unsigned long window, Millis timeout = 10s) const;
  // Asks the window to close the way a window manager does for the close
  // box: a WM_DELETE_WINDOW message.
  bool close_window(unsigned long window) const;
  // Puts keys with these keysyms ("EuroSign", "ediaeresis" ...) on unused
  // keycodes. xdotool types a character missing from the keymap by binding it
  // for a moment, and a program that reads the key after the binding is gone
  // sees nothing; with the keys in place beforehand there is no such race.
  bool add_keys(const std::vector<std::string>& keysym_names) const;
  // The window's pixels (0: the root window); an empty image on failure.
  Image capture(unsigned long window = 0) const;

 private:
  void* connection() const;  // the fixture's own Display*, opened on first use

  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
  int width_ = 0, height_ = 0;
  mutable void* dpy_ = nullptr;
};

}  // namespace e2e
