// The display: the size of the screen and a one-line input box. The window
// system is reached through a module loaded the first time it is needed
// (korva_display.so, looked for next to the running program, then in
// <program dir>/../lib/korva/, then by the system's search), so the
// interpreter starts and runs where no window system or its libraries exist;
// there every answer is the one for "no display".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// A rectangle in screen pixels.
struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The primary monitor (the whole screen when the window system names none);
// false, with the area left zero, when there is no display.
bool display_primary_area(ScreenArea& area);

// The longest answer an input box gives, in characters.
constexpr size_t kInputBoxMaxChars = 256;

struct InputBoxRequest {
  std::string prompt = "Enter input:";
  std::string title = "Input";
  std::string initial;    // shown in the edit field, selected
  bool password = false;  // the edit field shows "*" for every character
  // Placement and size; -1 for "choose" (see input_box_area).
  int x = -1;
  int y = -1;
  int width = -1;
  int height = -1;
};

// Where an input box goes on `desktop`: a width below 2 is 30% of the
// desktop's, 2 to 249 is 250; a height below 2 is 130, 2 to 119 is 120; a
// negative x or y centres the box on that axis.
ScreenArea input_box_area(const InputBoxRequest& request, const ScreenArea& desktop);

// Asks the user for one line of text in a small dialog and answers what was
// confirmed (at most kInputBoxMaxChars characters of UTF-8), or "" when the
// dialog was cancelled or closed. Without a display the question goes to the
// terminal when standard input is one (the initial text in brackets, taken
// when the answer is an empty line); otherwise the answer is "" at once.
std::string input_box(const InputBoxRequest& request);

// A message box: the text, a title, and one row of buttons.
struct MessageBoxRequest {
  std::string text;
  std::string title;
  // The buttons' labels, left to right ("OK", "Cancel" ...); the first has
  // the focus at the start.
  std::vector<std::string> buttons;
  // The button that Escape, the close box, the end of input or the want of
  // anyone to ask stands for.
  size_t escape_button = 0;
};

// Shows the message and waits until a button is pressed: its index. Without
// a display the text goes to standard error; when standard input is a
// terminal the buttons are offered there ("[Yes/No]: ", a button's first
// letter or Enter for the first one), otherwise the escape button is the
// answer at once.
size_t message_box(const MessageBoxRequest& request);

// The clipboard (the X11 CLIPBOARD selection), as UTF-8 text.
enum class ClipboardAnswer {
  done,
  empty,       // get: nobody holds text
  no_display,  // no window system to keep a clipboard
  too_long,    // set: more text than the window system takes at once
  no_answer,   // the clipboard's holder did not answer in time
};
ClipboardAnswer clipboard_text(std::string& text);
// Makes `text` the clipboard. The window system keeps no copy: a small
// background process holds it and hands it to whoever asks, until another
// program sets the clipboard or the display ends; it outlives this one.
ClipboardAnswer set_clipboard_text(const std::string& text);

// Whether the display module is loaded (loading it on the first call); when
// it is not, `reason` says why.
bool display_module_loaded(std::string* reason = nullptr);

}  // namespace platform
