// The display service: loads the window-system module once, on first use,
// and falls back to the terminal (or to empty answers) without it.
#include "platform/display.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/console.h"
#include "platform/display_module.h"
#include "platform/dynlib.h"
#include "platform/posix/terminal_mode.h"

namespace platform {
namespace {

constexpr const char* kModuleFile = "korva_display.so";

// The module's table, or null with the reason; looked for once per process.
struct LoadedDisplay {
  const korva_display_functions* functions = nullptr;
  std::string reason;
};

const korva_display_functions* try_module(const std::string& path, std::string& reason) {
  LibraryHandle h = library_open(path, reason);
  if (!h) return nullptr;
  auto entry = reinterpret_cast<korva_display_entry_fn>(library_symbol(h, KORVA_DISPLAY_ENTRY));
  const korva_display_functions* f = entry ? entry() : nullptr;
  if (!f || f->abi_version != KORVA_DISPLAY_ABI_VERSION || !f->primary_area || !f->input_box || !f->message_box ||
      !f->clipboard_get || !f->clipboard_set) {
    reason = path + ": not a display module of this version";
    library_close(h);
    return nullptr;
  }
  return f;  // kept loaded until the process ends
}

const LoadedDisplay& loaded() {
  static const LoadedDisplay display = [] {
    LoadedDisplay d;
    std::string dir = program_directory();
    const std::string places[] = {dir + "/" + kModuleFile, dir + "/../lib/korva/" + kModuleFile, kModuleFile};
    for (const auto& path : places) {
      std::string reason;
      d.functions = try_module(path, reason);
      if (d.functions) return d;
      if (d.reason.empty()) d.reason = reason;  // the first place says most
    }
    return d;
  }();
  return display;
}

// The first `max_chars` characters of UTF-8 text.
std::string cut_characters(const std::string& text, size_t max_chars) {
  size_t chars = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80 && chars++ == max_chars) return text.substr(0, k);
  }
  return text;
}

// The question on the terminal: "prompt [initial] ", one line back. An empty
// line takes the initial text; the end of input is a cancel. A password's
// initial text is not shown.
std::string ask_on_terminal(const InputBoxRequest& r) {
  std::string question = r.prompt;
  if (!r.initial.empty() && !r.password) question += " [" + r.initial + "]";
  console_write(Stream::out, question + " ");
  console_flush(Stream::out);
  std::string line;
  bool ended = false;
  {
    // Echo off for a password, back on when done.
    std::optional<TerminalMode> hidden;
    if (r.password) hidden.emplace(ECHO, 1, TCSAFLUSH);
    for (;;) {
      int c = std::getc(stdin);
      if (c == EOF) {
        ended = line.empty();
        break;
      }
      if (c == '\n') break;
      line += static_cast<char>(c);
    }
  }
  if (r.password || ended) console_write(Stream::out, "\n");  // the line end the terminal did not show
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (ended) return "";
  return cut_characters(line.empty() ? r.initial : line, kInputBoxMaxChars);
}

// The message on standard error; the buttons offered on the terminal when
// someone is there to answer.
size_t tell_on_terminal(const MessageBoxRequest& r) {
  std::string shown = r.title.empty() ? r.text : r.title + ": " + r.text;
  console_write(Stream::err, shown + "\n");
  if (!isatty(STDIN_FILENO) || r.buttons.empty()) return r.escape_button;
  std::string choices;
  for (const auto& b : r.buttons) choices += (choices.empty() ? "" : "/") + b;
  for (;;) {
    console_write(Stream::err, r.buttons.size() == 1 ? "[" + choices + "] " : "[" + choices + "]: ");
    console_flush(Stream::err);
    std::string line;
    int c;
    while ((c = std::getc(stdin)) != EOF && c != '\n') line += static_cast<char>(c);
    if (c == EOF && line.empty()) {
      console_write(Stream::err, "\n");
      return r.escape_button;
    }
    size_t at = line.find_first_not_of(" \t\r");
    if (at == std::string::npos) return 0;  // Enter: the first button
    char first = line[at];
    if (first >= 'A' && first <= 'Z') first = static_cast<char>(first - 'A' + 'a');
    for (size_t k = 0; k < r.buttons.size(); ++k) {
      char b = r.buttons[k].empty() ? 0 : r.buttons[k][0];
      if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
      if (b == first) return k;
    }
  }
}

// Called from inside the module, which may carry its own C++ runtime: no
// exception may unwind into it. Text that does not fit in memory is dropped.
void take_text(void* context, const char* text, size_t length) noexcept {
  try {
    static_cast<std::string*>(context)->assign(text, length);
  } catch (...) {
    static_cast<std::string*>(context)->clear();
  }
}

ClipboardAnswer clipboard_answer(int answer) {
  switch (answer) {
    case KORVA_CLIPBOARD_DONE: return ClipboardAnswer::done;
    case KORVA_CLIPBOARD_EMPTY: return ClipboardAnswer::empty;
    case KORVA_CLIPBOARD_TOO_LONG: return ClipboardAnswer::too_long;
    case KORVA_CLIPBOARD_NO_ANSWER: return ClipboardAnswer::no_answer;
    default: return ClipboardAnswer::no_display;
  }
}

}  // namespace

size_t message_box(const MessageBoxRequest& r) {
  if (const korva_display_functions* f = loaded().functions; f && !r.buttons.empty()) {
    std::vector<const char*> labels;
    for (const auto& b : r.buttons) labels.push_back(b.c_str());
    korva_message_box request{r.text.c_str(), r.title.c_str(), labels.data(), static_cast<int>(labels.size()),
                              static_cast<int>(r.escape_button)};
    int pressed = f->message_box(&request);
    if (pressed >= 0 && static_cast<size_t>(pressed) < r.buttons.size()) return static_cast<size_t>(pressed);
  }
  return tell_on_terminal(r);
}

ClipboardAnswer clipboard_text(std::string& text) {
  text.clear();
  const korva_display_functions* f = loaded().functions;
  if (!f) return ClipboardAnswer::no_display;
  return clipboard_answer(f->clipboard_get(take_text, &text));
}

ClipboardAnswer set_clipboard_text(const std::string& text) {
  const korva_display_functions* f = loaded().functions;
  if (!f) return ClipboardAnswer::no_display;
  return clipboard_answer(f->clipboard_set(text.data(), text.size()));
}

bool display_module_loaded(std::string* reason) {
  const LoadedDisplay& d = loaded();
  if (!d.functions && reason) *reason = d.reason;
  return d.functions != nullptr;
}

bool display_primary_area(ScreenArea& area) {
  area = ScreenArea{};
  const korva_display_functions* f = loaded().functions;
  if (!f) return false;
  ScreenArea found;
  if (!f->primary_area(&found.x, &found.y, &found.width, &found.height) || found.width <= 0 || found.height <= 0)
    return false;
  area = found;
  return true;
}

ScreenArea input_box_area(const InputBoxRequest& r, const ScreenArea& desktop) {
  ScreenArea box;
  box.width = r.width < 2 ? desktop.width * 3 / 10 : std::max(r.width, 250);
  box.height = r.height < 2 ? 130 : std::max(r.height, 120);
  box.x = r.x < 0 ? desktop.x + (desktop.width - box.width) / 2 : r.x;
  box.y = r.y < 0 ? desktop.y + (desktop.height - box.height) / 2 : r.y;
  return box;
}

std::string input_box(const InputBoxRequest& r) {
  ScreenArea desktop;
  if (display_primary_area(desktop)) {
    ScreenArea box = input_box_area(r, desktop);
    korva_input_box request{r.prompt.c_str(), r.title.c_str(), r.initial.c_str(), r.password ? 1 : 0,
                            box.x, box.y, box.width, box.height, kInputBoxMaxChars};
    std::vector<char> answer(kInputBoxMaxChars * 4 + 1, '\0');
    int outcome = loaded().functions->input_box(&request, answer.data(), answer.size());
    if (outcome == KORVA_DISPLAY_CONFIRMED) return cut_characters(answer.data(), kInputBoxMaxChars);
    if (outcome == KORVA_DISPLAY_CANCELLED) return "";
  }
  if (!isatty(STDIN_FILENO)) return "";
  return ask_on_terminal(r);
}

}  // namespace platform
