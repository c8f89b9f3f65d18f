// The `console` command. The console is the terminal the program runs in:
// what a terminal can do (title, cursor, size, position, window state) is
// asked of it through the platform layer; what only a console window can do
// (hide, borders, screen-buffer access, ...) does nothing and answers its
// usual result.
#include <algorithm>
#include <string>

#include "commands/families.h"
#include "commands/subcommands.h"
#include "expr/numbers.h"
#include "platform/console.h"
#include "platform/terminal.h"

namespace {

// What a terminal shows when it cannot be asked: the classic console size.
constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 24;

int answer(interp* i, const std::string& text) {
  korvaSetResult(i, text);
  return KORVA_OK;
}

int done(interp* i, int, char**, void*) { return answer(i, "1"); }
int not_done(interp* i, int, char**, void*) { return answer(i, "0"); }
int no_text(interp* i, int, char**, void*) { return answer(i, ""); }

// A terminal is never hidden.
int con_show(interp* i, int, char**, void*) {
  platform::console_show();
  return answer(i, "1");
}

int at_least_one(const char* word) { return static_cast<int>(std::max<int64_t>(1, korvaIntOf(word))); }

int con_size(interp* i, int, char** argv, void*) {
  platform::terminal_resize(at_least_one(argv[1]), at_least_one(argv[2]));
  return answer(i, "1");
}

// console move x ?y? ?w? ?h?: a size is sent only when both are given and
// positive, so a bare move never shrinks the window to nothing.
int con_move(interp* i, int argc, char** argv, void*) {
  if (argc < 2) return korvaError(i, "console move", "Invalid command");
  int x = static_cast<int>(korvaIntOf(argv[1]));
  int y = argc > 2 ? static_cast<int>(korvaIntOf(argv[2])) : 1;
  platform::terminal_move(x, y);
  int w = argc > 3 ? static_cast<int>(korvaIntOf(argv[3])) : 0;
  int h = argc > 4 ? static_cast<int>(korvaIntOf(argv[4])) : 0;
  if (w > 0 && h > 0) platform::terminal_resize_pixels(w, h);
  return answer(i, "1");
}

int con_maximize(interp* i, int, char**, void*) {
  platform::terminal_window_state(platform::WindowState::maximized);
  return answer(i, "1");
}

int con_minimize(interp* i, int, char**, void*) {
  platform::terminal_window_state(platform::WindowState::minimized);
  return answer(i, "1");
}

int con_fullscreen(interp* i, int, char**, void*) {
  platform::terminal_window_state(platform::WindowState::fullscreen);
  return answer(i, "1");
}

int con_get_title(interp* i, int, char**, void*) { return answer(i, platform::terminal_title()); }

int con_set_title(interp* i, int, char** argv, void*) {
  platform::terminal_set_title(argv[1]);
  return answer(i, "1");
}

int con_showcursor(interp* i, int, char**, void*) {
  platform::terminal_cursor_visible(true);
  return answer(i, "1");
}

int con_hidecursor(interp* i, int, char**, void*) {
  platform::terminal_cursor_visible(false);
  return answer(i, "1");
}

int con_width(interp* i, int, char**, void*) {
  int columns = kDefaultColumns, rows = kDefaultRows;
  platform::terminal_size(columns, rows);
  return answer(i, std::to_string(columns));
}

int con_height(interp* i, int, char**, void*) {
  int columns = kDefaultColumns, rows = kDefaultRows;
  platform::terminal_size(columns, rows);
  return answer(i, std::to_string(rows));
}

int con_attribute(interp* i, int, char**, void*) {
  return answer(i, std::to_string(platform::console_current_color()));
}

// The cursor cell as the terminal reports it; a terminal that does not answer
// is the failed read of the console's buffer information.
int cursor_coordinate(interp* i, char** argv, bool column) {
  int x = 0, y = 0;
  if (!platform::terminal_cursor(x, y)) {
    korvaError(i, ("console " + std::string(argv[0])).c_str(), "Failed");
    korvaSetResult(i, "", 0);
    return KORVA_ERROR;
  }
  return answer(i, std::to_string(column ? x : y));
}

int con_curx(interp* i, int, char** argv, void*) { return cursor_coordinate(i, argv, true); }
int con_cury(interp* i, int, char** argv, void*) { return cursor_coordinate(i, argv, false); }

const SubcommandDef kConsoleSubcommands[] = {
    {"attribute", con_attribute, 1, 1, "attribute -- the text attribute last set"},
    {"borders", done, 1, 1, "borders -- give the console window its borders back"},
    {"buffer", done, 3, 3, "buffer cols rows -- set the screen-buffer size"},
    {"center", done, 1, 1, "center -- centre the console window on the desktop"},
    {"close", done, 1, 1, "close -- let go of the console"},
    {"curx", con_curx, 1, 1, "curx -- the cursor column, from 0"},
    {"cury", con_cury, 1, 1, "cury -- the cursor row, from 0"},
    {"fullscreen", con_fullscreen, 1, 1, "fullscreen -- show the console full screen"},
    {"get_attributes", no_text, 1, 3, "get_attributes ?-wrap n? -- the attributes of the visible cells, Base64"},
    {"get_text", no_text, 1, 1, "get_text -- the text of the screen buffer"},
    {"get_title", con_get_title, 1, 1, "get_title -- the console title"},
    {"height", con_height, 1, 1, "height -- visible rows (24 when there is no terminal)"},
    {"hidden", not_done, 1, 1, "hidden -- 1 when the console window is hidden"},
    {"hide", done, 1, 1, "hide -- hide the console window"},
    {"hidecursor", con_hidecursor, 1, 1, "hidecursor -- hide the text cursor"},
    {"maximize", con_maximize, 1, 1, "maximize -- maximise the console window"},
    {"minimize", con_minimize, 1, 1, "minimize -- minimise the console window"},
    {"move", con_move, 1, 5, "move x ?y? ?w? ?h? -- move (and size) the console window"},
    {"noborders", done, 1, 1, "noborders -- take the console window's borders away"},
    {"scroll", not_done, 5, 6, "scroll left top right bottom ?lines? -- scroll part of the screen buffer"},
    {"set_attributes", not_done, 2, 2, "set_attributes base64-text -- write cell attributes; the cells written"},
    {"set_title", con_set_title, 2, 2, "set_title text -- set the console title"},
    {"setfocus", done, 1, 1, "setfocus -- give the console window the focus"},
    {"show", con_show, 1, 1, "show -- bring the console window up"},
    {"showcursor", con_showcursor, 1, 1, "showcursor -- show the text cursor again"},
    {"size", con_size, 3, 3, "size cols rows -- resize the console to cols by rows"},
    {"width", con_width, 1, 1, "width -- visible columns (80 when there is no terminal)"},
};

// The console's report for an unknown subcommand carries no place.
int console_miss(interp* i, int, char** argv) {
  korvaReportError(i, "%s: Invalid command '%s'\r\n", argv[0], argv[1]);
  return KORVA_ERROR;
}

constexpr SubcommandTable kConsoleTable = korvaSubcommandTable(
    kConsoleSubcommands, SubcommandCase::ascii_insensitive, SubcommandWords::from_subcommand, console_miss);

int cmd_console(interp* i, int argc, char** argv, void*) {
  return korvaDispatchSubcommand(i, kConsoleTable, argc, argv);
}

const CommandDef kConsoleCommands[] = {
    {"console", cmd_console, 2, -1, "console subcommand ?arg ...? -- the console: title, cursor, size, window", KORVA_CMD_OUTSIDE},
};

}  // namespace

void register_console_commands(interp* i) { korvaRegisterCommands(i, kConsoleCommands, "Console and screen"); }
