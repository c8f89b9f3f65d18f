// The console: the process's terminal. Text goes out through here and nowhere
// else, so colours become ANSI sequences only when the stream is a terminal (and
// NO_COLOR is unset), and tests that capture the streams see plain text.
//
// Line ends: the interpreter's messages end in "\r\n"; on this platform the
// console writes each "\r\n" as "\n", the line end terminals and pipes expect.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

enum class Stream { out, err };

// Prepares the streams once: a 32768-byte buffer for standard output.
void console_init();

// Writes bytes (line ends translated). Standard output is flushed before
// anything goes to standard error, so the two interleave in order.
void console_write(Stream s, const char* data, size_t n);
void console_write(Stream s, const std::string& text);
void console_printf(Stream s, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Console character attributes: low four bits text colour, high four bits
// background, in the 16-colour console palette order.
void console_set_color(Stream s, int attribute);
void console_reset_color(Stream s);
// The attribute last set by console_set_color (7, white on black, at start).
int console_current_color();
void console_clear_eol(Stream s);

bool console_is_terminal(Stream s);
// Whether standard input is a terminal (someone typing, not a pipe or file).
bool console_input_is_terminal();
// Brings the console window up; a terminal is always up, so this does nothing here.
void console_show();

// Sends what would be written to the two streams into strings instead (null:
// the real streams again). Used to capture a script's output in-process.
void console_capture(std::string* out, std::string* err);

// Flushes a stream; true when it succeeded.
bool console_flush(Stream s);

// Reads one key from the terminal without waiting for Enter (standard output
// is flushed first). Returns the byte, 27 for Escape, 3 for Ctrl+C, or -1 at
// end of input.
int console_read_key();

// A key already typed at the terminal, read without waiting: the byte as
// console_read_key answers it, or -1 when none is waiting or standard input is
// no terminal (a pipe's bytes are the script's, not key presses).
int console_poll_key();

// Waits up to `timeout_ms` (forever when negative) for a key at the terminal
// and answers it as console_read_key does; -1 when the time ran out, at end of
// input, or at once when standard input is no terminal.
int console_wait_key(long timeout_ms);

// Reads one line from standard input (terminal or not; standard output is
// flushed first), without its line end, at most `limit` bytes of it. False at
// end of input with nothing read.
bool console_read_line(std::string& line, size_t limit);

}  // namespace platform
