// The console's terminal on POSIX: the size from the kernel, everything else
// through the xterm control sequences that terminal emulators understand.
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/console.h"

namespace platform {
namespace {

// How long the cursor-position query waits for the terminal's answer.
constexpr uint64_t kAnswerWaitMs = 500;

std::string g_title;
bool g_cursor_hidden = false;

bool to_terminal(const std::string& sequence) {
  if (!console_is_terminal(Stream::out)) return false;
  console_write(Stream::out, sequence);
  console_flush(Stream::out);
  return true;
}

std::string format(const char* fmt, int a, int b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}

// Finds "ESC [ row ; col R" in what the terminal sent.
bool parse_position(const std::string& answer, int& column, int& row) {
  size_t at = answer.rfind("\x1b[");
  if (at == std::string::npos) return false;
  int r = 0, c = 0;
  char end = 0;
  if (std::sscanf(answer.c_str() + at + 2, "%d;%d%c", &r, &c, &end) != 3 || end != 'R' || r < 1 || c < 1) return false;
  row = r - 1;
  column = c - 1;
  return true;
}

// Reads until an "R" ends the answer or the time is up; the terminal stays in
// raw, silent mode meanwhile so the answer is neither echoed nor held back.
bool query_position(int fd, int& column, int& row) {
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) return false;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &raw) != 0) return false;
  std::string answer;
  bool asked = to_terminal("\x1b[6n");
  uint64_t deadline = monotonic_ms() + kAnswerWaitMs;
  while (asked && answer.size() < 64) {
    uint64_t now = monotonic_ms();
    if (now >= deadline) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(deadline - now)) <= 0) break;
    char c = 0;
    if (read(fd, &c, 1) != 1) break;
    answer += c;
    if (c == 'R') break;
  }
  tcsetattr(fd, TCSANOW, &saved);
  return parse_position(answer, column, row);
}

void show_cursor_at_exit() {
  if (g_cursor_hidden) to_terminal("\x1b[?25h");
}

}  // namespace

bool terminal_size(int& columns, int& rows) {
  if (!console_is_terminal(Stream::out)) return false;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  columns = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

bool terminal_cursor(int& column, int& row) {
  if (!console_is_terminal(Stream::out)) return false;
  if (isatty(STDIN_FILENO)) return query_position(STDIN_FILENO, column, row);
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = query_position(fd, column, row);
  ::close(fd);
  return ok;
}

void terminal_set_title(const std::string& title) {
  g_title.clear();
  for (char c : title)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) g_title += c;  // no sequence can be smuggled in
  to_terminal("\x1b]0;" + g_title + "\x07");
}

const std::string& terminal_title() { return g_title; }

void terminal_cursor_visible(bool visible) {
  if (!to_terminal(visible ? "\x1b[?25h" : "\x1b[?25l")) return;
  static bool registered = false;
  if (!visible && !registered) {
    registered = true;
    std::atexit(show_cursor_at_exit);
  }
  g_cursor_hidden = !visible;
}

void terminal_clear() { to_terminal("\x1b[2J\x1b[H"); }

void terminal_goto(int column, int row) {
  // Terminals count cells from 1 and clip what lies beyond their edge.
  constexpr int kFarthest = 32766;
  auto cell = [](int n) { return n < 0 ? 1 : n > kFarthest ? kFarthest + 1 : n + 1; };
  to_terminal(format("\x1b[%d;%dH", cell(row), cell(column)));
}

void terminal_beep() { to_terminal("\x07"); }

void terminal_resize(int columns, int rows) { to_terminal(format("\x1b[8;%d;%dt", rows, columns)); }

void terminal_resize_pixels(int width, int height) { to_terminal(format("\x1b[4;%d;%dt", height, width)); }

void terminal_move(int x, int y) { to_terminal(format("\x1b[3;%d;%dt", x, y)); }

void terminal_window_state(WindowState state) {
  switch (state) {
    case WindowState::maximized:
      to_terminal("\x1b[9;1t");
      break;
    case WindowState::minimized:
      to_terminal("\x1b[2t");
      break;
    case WindowState::fullscreen:
      to_terminal("\x1b[10;1t");
      break;
  }
}

}  // namespace platform
