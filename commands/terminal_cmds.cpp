// The terminal as a text screen: clearing it, placing the cursor, colours,
// the bell, and reading keys and lines. Control sequences go out only to a
// terminal (the console layer's rule): with output redirected these commands
// write no escape bytes. Key reads never wait when standard input is no
// terminal (its bytes are the script's input, not key presses): they answer
// "" at once.
#include <cstring>
#include <string>

#include "commands/families.h"
#include "commands/system_words.h"
#include "interp/korva.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "support/escape.h"

using platform::Stream;

namespace {

// What "pause" shows when no text is given.
constexpr char kPauseText[] = "Press any key to continue . . . ";
// The longest line `input` and `prompt` keep.
constexpr size_t kMaxLine = 64 * 1024;
// The most tabs or line ends one command writes.
constexpr int64_t kMaxRepeat = 1000;

int answer(interp* i, const std::string& text) {
  korvaSetResult(i, text);
  return KORVA_OK;
}

int cmd_cls(interp* i, int, char**, void*) {
  platform::terminal_clear();
  return answer(i, "");
}

// gotoxy column row: counted from 0, as `console curx` and `cury` count.
int cmd_gotoxy(interp* i, int, char** argv, void*) {
  int64_t x = 0, y = 0;
  if (!korvaNumberWord(i, argv[0], argv[1], x) || !korvaNumberWord(i, argv[0], argv[2], y)) return KORVA_ERROR;
  if (x < 0 || y < 0 || x > 32766 || y > 32766) return korvaError(i, argv[0], "Position %s,%s is off the screen", argv[1], argv[2]);
  platform::terminal_goto(static_cast<int>(x), static_cast<int>(y));
  return answer(i, "");
}

int cmd_clreol(interp* i, int, char**, void*) {
  platform::console_clear_eol(Stream::out);
  return answer(i, "");
}

// textcolor ?foreground? ?background?: console colours 0-15; nothing given
// is the normal colour. Answers the attribute that was in force before.
int cmd_textcolor(interp* i, int argc, char** argv, void*) {
  int before = platform::console_current_color();
  if (argc == 1) {
    platform::console_reset_color(Stream::out);
    return answer(i, std::to_string(before));
  }
  int64_t fg = 0, bg = (before >> 4) & 0x0f;
  if (!korvaNumberWord(i, argv[0], argv[1], fg) || (argc > 2 && !korvaNumberWord(i, argv[0], argv[2], bg)))
    return KORVA_ERROR;
  if (fg < 0 || fg > 15 || bg < 0 || bg > 15) return korvaError(i, argv[0], "Colours are 0 to 15");
  platform::console_set_color(Stream::out, static_cast<int>(fg | (bg << 4)));
  return answer(i, std::to_string(before));
}

// Writes `text` `count` times (the optional word after the command, 1 by default).
int repeat(interp* i, int argc, char** argv, const char* text) {
  int64_t n = 1;
  if (argc > 1 && !korvaNumberWord(i, argv[0], argv[1], n)) return KORVA_ERROR;
  if (n < 0 || n > kMaxRepeat) return korvaError(i, argv[0], "Count %s is outside 0 to %ld", argv[1], static_cast<long>(kMaxRepeat));
  std::string out;
  for (int64_t k = 0; k < n; ++k) out += text;
  platform::console_write(Stream::out, out);
  return answer(i, "");
}

int cmd_tab(interp* i, int argc, char** argv, void*) { return repeat(i, argc, argv, "\t"); }
int cmd_newline(interp* i, int argc, char** argv, void*) { return repeat(i, argc, argv, "\r\n"); }

int cmd_beep(interp* i, int, char**, void*) {
  platform::terminal_beep();
  return answer(i, "");
}

// A key as text: the character typed ("" for none).
std::string key_text(int key) { return key <= 0 ? std::string() : std::string(1, static_cast<char>(key)); }

// getkey: waits for a key and answers its code (27 Escape, 13 Enter, 3 Ctrl+C).
int cmd_getkey(interp* i, int, char**, void*) {
  int key = platform::console_wait_key(-1);
  return answer(i, key < 0 ? std::string() : std::to_string(key));
}

// inkey: the key already typed, without waiting.
int cmd_inkey(interp* i, int, char**, void*) { return answer(i, key_text(platform::console_poll_key())); }

// waitkey ?ms?: waits for a key (at most ms milliseconds) and answers it.
int cmd_waitkey(interp* i, int argc, char** argv, void*) {
  int64_t ms = -1;
  if (argc > 1) {
    if (!korvaNumberWord(i, argv[0], argv[1], ms)) return KORVA_ERROR;
    if (ms < 0) return korvaError(i, argv[0], "Time %s is below 0", argv[1]);
  }
  return answer(i, key_text(platform::console_wait_key(static_cast<long>(ms))));
}

std::string shown(const char* text) { return korvaOptions.escape ? korva::unescape_text(text) : std::string(text); }

// pause ?text?: shows the text, waits for a key, ends the line.
int cmd_pause(interp* i, int argc, char** argv, void*) {
  if (!platform::console_input_is_terminal()) return answer(i, "");
  platform::console_write(Stream::out, argc > 1 ? shown(argv[1]) : std::string(kPauseText));
  platform::console_wait_key(-1);
  platform::console_write(Stream::out, "\r\n");
  return answer(i, "");
}

// input ?prompt?: shows the prompt and answers the line typed, without its
// line end; "" at the end of input. Without a terminal nobody is asked: ""
// at once (`gets stdin` reads piped input).
int cmd_input(interp* i, int argc, char** argv, void*) {
  if (!platform::console_input_is_terminal()) return answer(i, "");
  if (argc > 1) platform::console_write(Stream::out, shown(argv[1]));
  std::string line;
  platform::console_read_line(line, kMaxLine);
  return answer(i, line);
}

// prompt text ?default?: asks as the input box does on a terminal: the
// default in brackets, taken for an empty answer, at the end of input, and
// at once without a terminal.
int cmd_prompt(interp* i, int argc, char** argv, void*) {
  std::string fallback = argc > 2 ? argv[2] : "";
  if (!platform::console_input_is_terminal()) return answer(i, fallback);
  std::string question = shown(argv[1]);
  if (!fallback.empty()) question += " [" + fallback + "]";
  platform::console_write(Stream::out, question + " ");
  std::string line;
  if (!platform::console_read_line(line, kMaxLine) || line.empty()) line = fallback;
  return answer(i, line);
}

// echo ?-nonewline? ?-hex? ?-var? ?--? ?word ...?: the words joined by blanks,
// then a line end. -var: each word names a variable, written "name=value".
// -hex: each byte as two hex digits, blank-separated. Any other word that
// begins with "-" is text.
int cmd_echo(interp* i, int argc, char** argv, void*) {
  bool newline = true, hex = false, var = false;
  int at = 1;
  for (; at < argc; ++at) {
    if (std::strcmp(argv[at], "-nonewline") == 0) newline = false;
    else if (std::strcmp(argv[at], "-hex") == 0) hex = true;
    else if (std::strcmp(argv[at], "-var") == 0) var = true;
    else break;
  }
  if (at < argc && std::strcmp(argv[at], "--") == 0) ++at;
  std::string text;
  for (int k = at; k < argc; ++k) {
    std::string piece = korvaOptions.escape ? korva::unescape_text(argv[k]) : std::string(argv[k]);
    if (var) {
      if (korvaAccessVar(i, argv[k], nullptr, 0) != KORVA_OK)
        return korvaError(i, argv[0], "Variable '%s' not found", argv[k]);
      piece = std::string(argv[k]) + "=" + i->result.text();
    }
    if (hex) {
      std::string digits;
      static const char kHex[] = "0123456789abcdef";
      for (unsigned char c : piece) {
        if (!digits.empty()) digits += ' ';
        digits += kHex[c >> 4];
        digits += kHex[c & 15];
      }
      piece = digits;
    }
    if (k > at) text += ' ';
    text += piece;
  }
  if (newline) text += "\r\n";
  platform::console_write(Stream::out, text);
  return answer(i, "");
}

const CommandDef kTerminalCommands[] = {
    {"beep", cmd_beep, 1, 1, "beep -- ring the terminal's bell", KORVA_CMD_OUTSIDE},
    {"clreol", cmd_clreol, 1, 1, "clreol -- clear the terminal line from the cursor to its end", KORVA_CMD_OUTSIDE},
    {"cls", cmd_cls, 1, 1, "cls -- clear the terminal and put the cursor top left", KORVA_CMD_OUTSIDE},
    {"echo", cmd_echo, 1, -1,
     "echo ?-nonewline? ?-hex? ?-var? ?--? ?word ...? -- write the words (-var: name=value of variables; -hex: "
     "bytes in hex) and a line end"},
    {"getkey", cmd_getkey, 1, 1, "getkey -- wait for a key and answer its code (empty without a terminal)",
     KORVA_CMD_OUTSIDE},
    {"gotoxy", cmd_gotoxy, 3, 3, "gotoxy column row -- put the terminal cursor in a cell, counted from 0",
     KORVA_CMD_OUTSIDE},
    {"inkey", cmd_inkey, 1, 1, "inkey -- the key already typed, without waiting (empty for none)", KORVA_CMD_OUTSIDE},
    {"input", cmd_input, 1, 2, "input ?prompt? -- show the prompt and answer the line typed (empty at end of input or without a terminal)",
     KORVA_CMD_OUTSIDE},
    {"newline", cmd_newline, 1, 2, "newline ?count? -- write line ends (1 by default)"},
    {"pause", cmd_pause, 1, 2,
     "pause ?text? -- show the text (Press any key to continue . . .) and wait for a key (not without a terminal)",
     KORVA_CMD_OUTSIDE},
    {"prompt", cmd_prompt, 2, 3,
     "prompt text ?default? -- ask for a line on the terminal; an empty answer (or no terminal) gives the default", KORVA_CMD_OUTSIDE},
    {"tab", cmd_tab, 1, 2, "tab ?count? -- write tab characters (1 by default)"},
    {"textcolor", cmd_textcolor, 1, 3,
     "textcolor ?foreground? ?background? -- console colour 0-15 (none: normal); answers the attribute before",
     KORVA_CMD_OUTSIDE},
    {"waitkey", cmd_waitkey, 1, 2,
     "waitkey ?ms? -- wait for a key (at most ms milliseconds) and answer it (empty for none or no terminal)",
     KORVA_CMD_OUTSIDE},
};

}  // namespace

void register_terminal_commands(interp* i) { korvaRegisterCommands(i, kTerminalCommands, "Terminal"); }
