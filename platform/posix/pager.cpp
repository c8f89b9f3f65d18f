// The console pager on a POSIX terminal: keys read raw, escape sequences
// decoded with a short wait so that a lone Esc is told from PgUp and friends.
#include "platform/pager.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "platform/console.h"
#include "platform/posix/terminal_mode.h"
#include "platform/terminal.h"

namespace platform {
namespace {

enum class Key { forward, back, home, end, quit, other };

// One byte from standard input, waiting at most `wait_ms` (-1: for ever).
int read_byte(int wait_ms) {
  pollfd p{0, POLLIN, 0};
  if (poll(&p, 1, wait_ms) <= 0) return -1;
  unsigned char c = 0;
  return read(0, &c, 1) == 1 ? c : -1;
}

// Decodes one key press; the terminal is in raw mode.
Key read_pager_key() {
  const int c = read_byte(-1);
  if (c < 0 || c == 'q' || c == 'Q' || c == 3) return Key::quit;
  if (c == ' ' || c == '\r' || c == '\n') return Key::forward;
  if (c != 27) return Key::other;
  const int intro = read_byte(50);
  if (intro < 0) return Key::quit;  // Esc alone
  if (intro != '[' && intro != 'O') return Key::other;
  std::string rest;
  for (int b = read_byte(50); b >= 0; b = read_byte(50)) {
    rest += static_cast<char>(b);
    if ((b >= 'A' && b <= 'Z') || b == '~' || rest.size() > 6) break;
  }
  if (rest == "6~") return Key::forward;
  if (rest == "5~") return Key::back;
  if (rest == "H" || rest == "1~" || rest == "7~") return Key::home;
  if (rest == "F" || rest == "4~" || rest == "8~") return Key::end;
  if (rest == "B") return Key::forward;
  if (rest == "A") return Key::back;
  return Key::other;
}

void write_line(const std::string& line, bool title, int title_attribute) {
  if (title) console_set_color(Stream::out, title_attribute);
  console_write(Stream::out, line);
  if (title) {
    console_clear_eol(Stream::out);
    console_reset_color(Stream::out);
  }
  console_write(Stream::out, "\n");
}

void write_status(const char* text) {
  console_set_color(Stream::out, 0x70);
  console_write(Stream::out, text);
  console_reset_color(Stream::out);
  console_flush(Stream::out);
}

// Shows the lines from `top` on, `height` of them, after clearing the screen.
void show_window(const std::vector<std::string>& lines, size_t top, size_t height, int title_attribute) {
  console_write(Stream::out, "\x1b[H\x1b[2J");
  for (size_t k = top; k < std::min(lines.size(), top + height); ++k) write_line(lines[k], k == 0, title_attribute);
}

}  // namespace

void pager_show(const std::vector<std::string>& lines, int title_attribute) {
  int columns = 0, rows = 0;
  const bool interactive = console_is_terminal(Stream::out) && isatty(0) == 1 && terminal_size(columns, rows);
  if (!interactive || lines.size() < static_cast<size_t>(rows)) {
    for (size_t k = 0; k < lines.size(); ++k) write_line(lines[k], k == 0, title_attribute);
    console_flush(Stream::out);
    return;
  }
  TerminalMode raw(ICANON | ECHO | ISIG, 1);
  const size_t height = static_cast<size_t>(std::max(rows - 1, 1));
  const size_t last_top = lines.size() - height;
  size_t top = 0;
  for (;;) {
    show_window(lines, top, height, title_attribute);
    write_status(top >= last_top ? "-- End - ESC to Close --" : "-- More (PgUp, PgDn, Home, End, Esc quits) --");
    const Key key = read_pager_key();
    if (key == Key::quit) break;
    if (key == Key::forward && top >= last_top) continue;
    if (key == Key::forward) top = std::min(top + height, last_top);
    else if (key == Key::back) top = top > height ? top - height : 0;
    else if (key == Key::home) top = 0;
    else if (key == Key::end) top = last_top;
  }
  console_write(Stream::out, "\r\x1b[K");
  console_flush(Stream::out);
}

}  // namespace platform
