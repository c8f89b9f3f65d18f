// The evaluator's debugging aids at the point of dispatch: trace lines, the
// command stack kept for error reports, and the single-step prompt. Also the
// operating-system command runner that autoexec and `exec` share.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "interp/internal/eval_internal.h"
#include "interp/internal/state.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "support/date_format.h"
#include "support/escape.h"

using platform::Stream;

// Builds one line of the command stack shown in error reports. The command word is cut to 80
// bytes, and each argument is put in braces and cut to 80 bytes. For example, {"set","x","abc"}
// gives "set {x} {abc}".
std::string korvaStackEntry(int argc, char* const* argv) {
  std::string out(argv[0], strnlen(argv[0], 80));
  for (int k = 1; k < argc; ++k) {
    size_t n = std::strlen(argv[k]);
    out += " {";
    out.append(argv[k], n > 80 ? 80 : n);
    // The "..." marks an argument longer than 79 bytes.
    if (n > 79) out += "...";
    out += '}';
  }
  return out;
}

// A trace name of "*" matches every command. Any other name must equal the command word exactly.
bool korvaTraced(interp* i, const char* command_word) {
  for (const auto& name : i->trace_names)
    if (name == "*" || name == command_word) return true;
  return false;
}

// The words are joined into trace_text, and an empty text is shown as "{}". In file mode, each
// call appends a line `"stamp","text"` ending in CRLF to trace.log in the working directory, with
// no console output. Otherwise it writes a colored "Exec" line to stderr. trace_text is cleared on
// both paths.
void korvaTraceExec(interp* i, long counter, int argc, char* const* argv) {
  i->trace_text = korvaJoinWords(argc, argv);
  const char* text = i->trace_text.empty() ? "{}" : i->trace_text.c_str();
  if (korva_state.trace_to_file) {
    std::string stamp = korva::format_date("Y-m-d@h:i:s", platform::local_calendar_time());
    platform::append_file("trace.log", "\"" + stamp + "\",\"" + text + "\"\r\n");
    i->trace_text.clear();
    return;
  }
  platform::console_set_color(Stream::err, 11);
  platform::console_printf(Stream::err, "Exec %li (%d)> '%s'", counter, korvaLevel(i), text);
  platform::console_clear_eol(Stream::err);
  platform::console_reset_color(Stream::err);
  platform::console_write(Stream::err, "\r\n");
  i->trace_text.clear();
}

// Shows the result left by the command, or "{}" when it is empty, beside the same counter and
// level as its Exec line.
void korvaTraceReturn(interp* i, long counter, const char* command_word) {
  const char* result = i->result.empty() ? "{}" : i->result.c_str();
  platform::console_set_color(Stream::err, 13);
  platform::console_printf(Stream::err, "Retn %li (%d)> '%s' -> '%s'", counter, korvaLevel(i), command_word, result);
  platform::console_clear_eol(Stream::err);
  platform::console_reset_color(Stream::err);
  platform::console_write(Stream::err, "\r\n");
}

namespace {

// Prints one line per watched name, looked up from the current scope. A name with no variable is
// reported out of scope. Names are cut to 30 characters. A value shorter than 39 characters is
// shown whole; a longer one shows its first 34 characters and "...", so a 50-character value shows
// 34.
void show_watches(interp* i) {
  for (const auto& name : i->watch_names) {
    platform::console_set_color(Stream::err, 224);
    platform::console_write(Stream::err, "Watch:");
    platform::console_reset_color(Stream::err);
    platform::console_write(Stream::err, " ");
    Var* v = korvaGetVar(i, name.c_str(), -1);
    if (!v) {
      platform::console_set_color(Stream::err, 79);
      platform::console_printf(Stream::err, "'%s' is out of scope ", name.c_str());
    } else {
      platform::console_set_color(Stream::err, 62);
      platform::console_printf(Stream::err, "'%-.30s'->", name.c_str());
      if (v->value.size() < 39) platform::console_printf(Stream::err, "'%-.38s'", v->value.c_str());
      else platform::console_printf(Stream::err, "'%-.34s'...", v->value.c_str());
    }
    platform::console_reset_color(Stream::err);
    platform::console_write(Stream::err, "\r\n");
  }
}

// Watches are listed only while watching is on and the list is not empty. The flush puts the
// prompt on screen before the key is read.
void show_prompt(interp* i, const char* command_word) {
  if (i->watch_enabled && !i->watch_names.empty()) show_watches(i);
  platform::console_set_color(Stream::err, 224);
  platform::console_printf(Stream::err, "(%lu): Next ", static_cast<unsigned long>(i->command_counter));
  platform::console_set_color(Stream::err, 31);
  platform::console_printf(Stream::err, "[%s]", command_word);
  platform::console_set_color(Stream::err, 224);
  platform::console_printf(Stream::err, "  Info Next Trace Resume Vars Watch%s Quit ",
                           i->watch_enabled ? "(ON) " : "(OFF)");
  platform::console_reset_color(Stream::err);
  platform::console_flush(Stream::err);
}

void clear_prompt() {
  platform::console_write(Stream::err, "\r");
  platform::console_clear_eol(Stream::err);
  // On a terminal, "\r" and clear-to-end-of-line erase the prompt. Elsewhere the erase cannot take
  // effect, so a newline keeps the next output off the prompt's line.
  if (!platform::console_is_terminal(Stream::err)) platform::console_write(Stream::err, "\n");
}

// Calls the `vars` handler directly with the argument list {"vars", null} and prints what it
// answers. The earlier result is restored afterwards, so the stepped command does not see the
// listing as its result. Nothing happens when no `vars` command is registered.
void run_vars(interp* i) {
  Command* vars = korvaGetCommand(i, "vars");
  if (!vars) return;
  char word[] = "vars";
  char* words[2] = {word, nullptr};
  std::string saved = i->result;
  if (vars->handler(i, 1, words, vars->privdata) == KORVA_OK && !i->result.empty()) {
    platform::console_write(Stream::err, i->result);
    platform::console_write(Stream::err, "\r\n");
  }
  korvaSetResult(i, saved);
}

}  // namespace

int korvaStepPrompt(interp* i, const char* command_word) {
  for (;;) {
    show_prompt(i, command_word);
    int key = platform::console_read_key();
    clear_prompt();
    // Letter keys are folded to lower case, so 'Q' and 'q' act alike.
    if (key >= 'A' && key <= 'Z') key += 'a' - 'A';
    switch (key) {
      case 'i':
        // Prints the stack and asks again without running the command.
        korvaReportError(i, "stack:\r\n");
        continue;
      case 'n':
      case ' ':
        return KORVA_OK;
      case 't':
        // Prints the stack and then lets the command run.
        korvaReportError(i, "stack:\r\n");
        return KORVA_OK;
      case 'r':
        korva_state.step_mode = false;
        return KORVA_OK;
      case 'v':
        run_vars(i);
        continue;
      case 'w':
        i->watch_enabled = !i->watch_enabled;
        continue;
      // Ctrl-C (3), 'q', Esc (27) and end of input (-1) all leave step mode and answer KORVA_STOP.
      case 3:
      case 'q':
      case 27:
      case -1:  // no more input: nobody is left to answer the prompt
        korva_state.step_mode = false;
        return KORVA_STOP;
      default:
        continue;
    }
  }
}

// The words are joined with single spaces, and each is unescaped first when korvaOptions.escape is
// set. The shell's status becomes the result while the command always answers KORVA_OK, so a
// failing shell command gives a result such as "1" rather than an error.
int korvaRunCommandLine(interp* i, int argc, char* const* argv) {
  std::string line;
  for (int k = 0; k < argc; ++k) {
    if (k) line += ' ';
    line += korvaOptions.escape ? korva::unescape_text(argv[k]) : std::string(argv[k]);
  }
  int status = platform::run_shell(line);
  korvaSetResult(i, std::to_string(status));
  return KORVA_OK;
}

// These accessors read and write flags in korva_state, the state that the step prompt and the
// trace functions above also consult.
void korvaSetQuietReport(bool quiet) { korva_state.suppress_next_report = quiet; }
void korvaSetStepMode(bool on) { korva_state.step_mode = on; }
void korvaSetExpandWarningLine(long line) { korva_state.expand_warning_line = line; }
bool korvaDebugMode() { return korva_state.debug_output; }
void korvaSetDebugMode(bool on) { korva_state.debug_output = on; }
bool korvaTraceToFile() { return korva_state.trace_to_file; }
void korvaSetTraceToFile(bool on) { korva_state.trace_to_file = on; }
