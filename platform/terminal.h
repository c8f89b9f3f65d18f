// The terminal that shows the console. Requests that change it write control
// sequences to standard output, and only when standard output is a terminal:
// redirected output never receives one. What a terminal cannot do (hide
// itself, change its borders, ...) has no function here.
#pragma once

#include <string>

namespace platform {

// The visible size in character cells; false when standard output is no
// terminal or the size cannot be read.
bool terminal_size(int& columns, int& rows);

// The cursor cell, counted from 0, asked of the terminal itself; false when
// standard output is no terminal or the terminal does not answer in time.
bool terminal_cursor(int& column, int& row);

// Sets the window title (control characters are left out). The title is kept
// and answered by terminal_title() even when no terminal shows it.
void terminal_set_title(const std::string& title);
const std::string& terminal_title();

// Shows or hides the text cursor; a cursor left hidden is shown again when
// the program ends.
void terminal_cursor_visible(bool visible);

// Clears the screen and puts the cursor in the top-left cell.
void terminal_clear();
// Puts the cursor in a cell, counted from 0 (negative values count as 0).
void terminal_goto(int column, int row);
// Rings the terminal's bell.
void terminal_beep();

// Window operations.
void terminal_resize(int columns, int rows);
void terminal_resize_pixels(int width, int height);
void terminal_move(int x, int y);
enum class WindowState { maximized, minimized, fullscreen };
void terminal_window_state(WindowState state);

}  // namespace platform
