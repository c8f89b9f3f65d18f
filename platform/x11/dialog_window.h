// What the display module's dialogs (the input box, the message box) share:
// a fixed-size top-level window drawn with Xft into a back buffer, its
// description to the window manager, the keyboard focus, and the drawing of
// text, frames and buttons in one look.
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <string>

namespace korva_x11 {

constexpr int kRowHeight = 24;
constexpr int kButtonWidth = 75;
constexpr int kPad = 4;  // text inside an edit field and the buttons
constexpr char kDialogFont[] = "sans-serif:pixelsize=13";

// Colours, 0xRRGGBB.
constexpr unsigned kFace = 0xf0f0f0;  // the dialog's background
constexpr unsigned kFieldFace = 0xffffff;
constexpr unsigned kButtonFace = 0xe1e1e1;
constexpr unsigned kBorder = 0x7a7a7a;
constexpr unsigned kFocus = 0x0078d7;  // focus frame and selection
constexpr unsigned kText = 0x000000;
constexpr unsigned kSelectedText = 0xffffff;

struct Rect {
  int x, y, w, h;
  bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct DialogWindow {
  Display* d = nullptr;
  int screen = 0;
  Window win = 0;
  Pixmap back = 0;  // drawn here, then copied: no flicker
  GC gc = nullptr;
  XftDraw* draw = nullptr;
  XftFont* font = nullptr;
  XIM im = nullptr;
  XIC ic = nullptr;
  Atom wm_protocols = 0, wm_delete = 0;
  int width = 0, height = 0;
};

// Where and how a dialog shows: `class_name` is its WM_CLASS class (the
// instance is the lower-case word).
struct DialogPlace {
  const char* title;
  const char* instance;
  const char* class_name;
  int x, y, width, height;
};

// Creates the window (not yet mapped) on `g.d`; false when it could not be
// made (close_dialog cleans up either way).
bool open_dialog(DialogWindow& g, const DialogPlace& place);
void close_dialog(DialogWindow& g);
// Takes the keyboard focus (call on MapNotify).
void take_focus(DialogWindow& g);
// Whether `e` is the window manager's close request (the close box).
bool is_close_request(const DialogWindow& g, const XEvent& e);

// A key press: the keysym, and the text it types (UTF-8 through the input
// method when there is one; empty for keys that type nothing).
KeySym read_key(DialogWindow& g, XKeyEvent& e, std::string& typed);

void fill(DialogWindow& g, const Rect& r, unsigned rgb);
void frame(DialogWindow& g, const Rect& r, unsigned rgb);
int text_width(DialogWindow& g, const std::string& s);
// Draws `s` with its baseline centred in a row of kRowHeight starting at y.
void text(DialogWindow& g, int x, int y, const std::string& s, unsigned rgb);
// A button with its label centred and its mnemonic (the first letter)
// underlined; a double frame in the focus colour when it has the focus.
void draw_button(DialogWindow& g, const Rect& r, const std::string& label, bool focused);
// Copies the back buffer to the window.
void present(DialogWindow& g);

}  // namespace korva_x11
