// The console on a POSIX terminal: buffered standard output, ANSI colours on a
// terminal only, and single-key reads in raw mode.
#include "platform/console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/posix/terminal_mode.h"

namespace platform {
namespace {

constexpr int kNormalAttribute = 7;  // white (light grey) on black
int g_attribute = kNormalAttribute;
bool g_coloured[2] = {false, false};  // a colour sequence went out since the last reset
bool g_pending_cr[2] = {false, false};  // a write ended in "\r": hold it, "\n" may follow

std::string* g_capture[2] = {nullptr, nullptr};

FILE* file_of(Stream s) { return s == Stream::out ? stdout : stderr; }
int index_of(Stream s) { return s == Stream::out ? 0 : 1; }

bool colours_wanted(Stream s) {
  static const bool no_color = std::getenv("NO_COLOR") != nullptr;
  return !no_color && console_is_terminal(s);
}

void raw_write(Stream s, const char* data, size_t n) {
  if (n == 0) return;
  if (std::string* capture = g_capture[index_of(s)]) {
    capture->append(data, n);
    return;
  }
  if (s == Stream::err) std::fflush(stdout);  // keep the two streams in order
  std::fwrite(data, 1, n, file_of(s));
}

// Console palette index (blue = 1, green = 2, red = 4) to ANSI (red = 1, green = 2, blue = 4).
int ansi_colour(int console_colour) {
  static const int map[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return map[console_colour & 7];
}

}  // namespace

void console_init() {
  static bool done = false;
  if (done) return;
  done = true;
  static char out_buffer[32768];
  std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
  std::atexit([] { console_flush(Stream::out); console_flush(Stream::err); });
}

void console_write(Stream s, const char* data, size_t n) {
  if (!data) return;
  bool& pending = g_pending_cr[index_of(s)];
  size_t from = 0;
  if (pending && n > 0) {
    pending = false;
    if (data[0] != '\n') raw_write(s, "\r", 1);
  }
  for (size_t k = 0; k < n; ++k) {
    if (data[k] != '\r') continue;
    if (k + 1 == n) {  // the line end may be completed by the next write
      raw_write(s, data + from, k - from);
      pending = true;
      return;
    }
    if (data[k + 1] == '\n') {
      raw_write(s, data + from, k - from);
      from = k + 1;  // the "\n" goes out with the next run
    }
  }
  raw_write(s, data + from, n - from);
}

void console_write(Stream s, const std::string& text) { console_write(s, text.data(), text.size()); }

void console_printf(Stream s, const char* fmt, ...) {
  char small[1024];
  va_list ap;
  va_start(ap, fmt);
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(small, sizeof small, fmt, ap);
  va_end(ap);
  if (n < 0) {
    va_end(copy);
    return;
  }
  if (static_cast<size_t>(n) < sizeof small) {
    va_end(copy);
    console_write(s, small, static_cast<size_t>(n));
    return;
  }
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), fmt, copy);
  va_end(copy);
  console_write(s, big.data(), static_cast<size_t>(n));
}

void console_set_color(Stream s, int attribute) {
  g_attribute = attribute & 0xff;
  if (!colours_wanted(s)) return;
  g_coloured[index_of(s)] = true;
  int fg = attribute & 0x0f, bg = (attribute >> 4) & 0x0f;
  char seq[32];
  int n = std::snprintf(seq, sizeof seq, "\x1b[0;%d;%dm", (fg & 8 ? 90 : 30) + ansi_colour(fg),
                        (bg & 8 ? 100 : 40) + ansi_colour(bg));
  raw_write(s, seq, static_cast<size_t>(n));
}

void console_reset_color(Stream s) {
  g_attribute = kNormalAttribute;
  // Nothing to undo when no colour went out: keeps plain output free of sequences.
  if (!g_coloured[index_of(s)]) return;
  g_coloured[index_of(s)] = false;
  if (colours_wanted(s)) raw_write(s, "\x1b[0m", 4);
}

int console_current_color() { return g_attribute; }

void console_clear_eol(Stream s) {
  if (console_is_terminal(s)) raw_write(s, "\x1b[K", 3);
}

void console_capture(std::string* out, std::string* err) {
  g_capture[0] = out;
  g_capture[1] = err;
  g_pending_cr[0] = g_pending_cr[1] = false;
}

bool console_is_terminal(Stream s) {
  if (g_capture[index_of(s)]) return false;
  return isatty(s == Stream::out ? 1 : 2) == 1; }

void console_show() {}

bool console_flush(Stream s) {
  bool& pending = g_pending_cr[index_of(s)];
  if (pending) {
    pending = false;
    raw_write(s, "\r", 1);
  }
  return std::fflush(file_of(s)) == 0;
}

bool console_input_is_terminal() { return isatty(STDIN_FILENO) == 1; }

int console_read_key() {
  console_flush(Stream::out);
  unsigned char c = 0;
  if (!isatty(0)) return read(0, &c, 1) == 1 ? c : -1;
  TerminalMode raw(ICANON | ECHO | ISIG, 1);
  return read(0, &c, 1) == 1 ? c : -1;
}

int console_poll_key() {
  if (!isatty(0)) return -1;
  TerminalMode raw(ICANON | ECHO, 0);
  if (!raw.active()) return -1;
  unsigned char c = 0;
  return read(0, &c, 1) == 1 ? c : -1;
}

int console_wait_key(long timeout_ms) {
  if (!console_input_is_terminal()) return -1;
  console_flush(Stream::out);
  TerminalMode raw(ICANON | ECHO | ISIG, 1);
  if (!raw.active()) return -1;
  pollfd p{0, POLLIN, 0};
  int waited = 0;
  do {
    waited = poll(&p, 1, timeout_ms < 0 ? -1 : static_cast<int>(std::min<long>(timeout_ms, INT32_MAX)));
  } while (waited < 0 && errno == EINTR);
  if (waited <= 0) return -1;
  unsigned char c = 0;
  return read(0, &c, 1) == 1 ? c : -1;
}

bool console_read_line(std::string& line, size_t limit) {
  console_flush(Stream::out);
  line.clear();
  for (;;) {
    int c = std::getchar();
    if (c == EOF) {
      std::clearerr(stdin);  // a terminal's end of input is for this read only
      return !line.empty();
    }
    if (c == '\n') break;
    if (line.size() < limit) line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace platform
