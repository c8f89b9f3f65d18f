// Error reporting: one routine records every message in ::errorMsg, lets a
// script's `on_error` take it over, or prints it with the command stack.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "interp/internal/eval_internal.h"
#include "interp/internal/state.h"
#include "platform/console.h"
#include "support/str_format.h"

using platform::Stream;

namespace {

// Formatted messages keep at most 1023 characters, because the buffer also holds the terminating
// null; report_with_place cuts its longer messages to the same length.
constexpr size_t kMessageLimit = 1024;  // longer messages are cut

// korvaReportCodedError indexes this table by error number (0 to 7); numbers outside that range
// get no text, and the evaluator's parse error passes 1.
const char* const kCodedErrorTexts[] = {"No error",     "Syntax error",           "Expected integer",
                                        "Stack overflow", "Error calling Velement", "Memory allocation",
                                        "Can't unset a struct member", "Error"};

std::string format_message(const char* format, va_list ap) {
  char buf[kMessageLimit];
  // vsnprintf returns the full length it wanted, so a 1500-character message gives n = 1500 and
  // keeps only 1023 characters; a negative return gives an empty string, which korvaReport treats
  // as nothing to record.
  int n = std::vsnprintf(buf, sizeof buf, format, ap);
  if (n < 0) return std::string();
  return std::string(buf, std::min(static_cast<size_t>(n), sizeof buf - 1));
}

void print_command_stack() {
  const auto& stack = korva_state.command_stack;
  platform::console_write(Stream::err, "\r\n");
  // Walks from the last entry (the innermost command, labelled "At:") back to the first; the `k--
  // > 0` test stops cleanly on an empty stack, where size_t would otherwise wrap.
  for (size_t k = stack.size(); k-- > 0;) {
    bool innermost = k + 1 == stack.size();
    platform::console_set_color(Stream::err, innermost ? 14 : 6);
    platform::console_write(Stream::err, innermost ? "   At:" : "   In:");
    platform::console_reset_color(Stream::err);
    std::string text = stack[k];
    while (!text.empty() && std::strchr("\r\n\t ", text.back())) text.pop_back();
    platform::console_printf(Stream::err, " %s", text.empty() ? "[???]" : text.c_str());
    platform::console_clear_eol(Stream::err);
    platform::console_write(Stream::err, "\r\n");
  }
}

// Calls a script's `on_error` in place of printing; false when there is none
// or it failed.
bool hand_to_on_error(interp* i) {
  Command* handler = i ? korvaGetCommand(i, "on_error") : nullptr;
  if (!handler) return false;
  // While this flag is set, korvaReport and korvaReportError drop every report, so an error raised
  // inside on_error cannot re-enter it.
  korva_state.on_error_running = true;
  bool ok = true;
  try {
    // The handler gets a writable, null-terminated one-word vector, the same form the evaluator
    // passes to text handlers.
    char word[] = "on_error";
    char* words[2] = {word, nullptr};
    handler->handler(i, 1, words, handler->privdata);
  } catch (...) {
    ok = false;
  }
  korva_state.on_error_running = false;
  // The failure is reported only after the flag is cleared.
  if (!ok) korvaReportException("on_error", nullptr);
  return ok;
}

}  // namespace

ReportOutcome korvaReport(interp* i, const std::string& message) {
  if (korva_state.on_error_running) return ReportOutcome::dropped;
  platform::console_show();
  if (message.empty()) return ReportOutcome::recorded;
  // The script position is saved here and put back at the end, so the variable write and on_error
  // run in between cannot move it.
  long position = korva_source_position;
  // recording_message stops a report raised while ::errorMsg is being set from writing it again.
  if (i && !korva_state.recording_message) {
    korva_state.recording_message = true;
    set_var(i, "::errorMsg", message.c_str());
    korva_state.recording_message = false;
    korvaSetResult(i, message);
  }
  // The suppression is one-shot: the message is still stored in ::errorMsg and the result, but
  // on_error is not called and nothing is printed.
  if (korva_state.suppress_next_report) {
    korva_state.suppress_next_report = false;
    return ReportOutcome::recorded;
  }
  if (hand_to_on_error(i)) {
    // The result is set again because the handler may have replaced it.
    if (i) korvaSetResult(i, message);
    return ReportOutcome::dropped;
  }
  ReportOutcome outcome = ReportOutcome::recorded;
  // Step mode or debug output alone prints only the label and the stack; the message text is
  // printed, and `printed` returned, only under verbose.
  if (korva_state.step_mode || korva_state.debug_output || korvaOptions.verbose) {
    if (korva_state.step_mode) {
      platform::console_set_color(Stream::err, 224);
      platform::console_write(Stream::err, "Breakpoint ");
    } else if (korvaOptions.stacktrace) {
      platform::console_set_color(Stream::err, 79);
      platform::console_write(Stream::err, "Error: ");
    }
    bool line_end = false;
    if (korvaOptions.verbose) {
      std::string text = message;
      // Line ends are removed so the stack trace continues on the same line; one line end is
      // written after the colour is reset.
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
        line_end = true;
      }
      platform::console_printf(Stream::err, "%s ", text.c_str());
      outcome = ReportOutcome::printed;
      ++korva_state.printed_reports;
    }
    if (korvaOptions.stacktrace) print_command_stack();
    platform::console_reset_color(Stream::err);
    if (line_end) platform::console_write(Stream::err, "\r\n");
  }
  korva_source_position = position;
  return outcome;
}

unsigned long korvaPrintedReportCount() { return korva_state.printed_reports; }

int korvaReportError(interp* i, const char* format, ...) {
  if (korva_state.on_error_running) return 0;
  // A null or empty format records nothing and still counts as reported (returns 1).
  if (!format || !*format) {
    platform::console_show();
    return 1;
  }
  va_list ap;
  va_start(ap, format);
  std::string message = format_message(format, ap);
  va_end(ap);
  return korvaReport(i, message) == ReportOutcome::dropped ? 0 : 1;
}

namespace {

// The command convention: the text, then where the error happened.
int report_with_place(interp* i, std::string message) {
  // For example "set: bad" becomes "set: bad at level 2 in " followed by the procedure name and
  // "\r\n".
  korva::append_format(message, " at level %i in %s\r\n", korvaLevel(i), korvaProcName(i));
  if (message.size() >= kMessageLimit) message.resize(kMessageLimit - 1);
  korvaReport(i, message);
  return KORVA_ERROR;
}

}  // namespace

int korvaError(interp* i, const char* cmd, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string text = format_message(format, ap);
  va_end(ap);
  return report_with_place(i, std::string(cmd ? cmd : "") + ": " + text);
}

int korvaErrorf(interp* i, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string text = format_message(format, ap);
  va_end(ap);
  return report_with_place(i, std::move(text));
}

void korvaReportCodedError(interp* i, int number, const char* message) {
  bool known = number >= 0 && number < static_cast<int>(std::size(kCodedErrorTexts));
  if ((korva_state.debug_output || korvaOptions.verbose) && known && message)
    platform::console_printf(Stream::err, "%s: %s\r\n", message, kCodedErrorTexts[number]);
  if (!i) return;
  // recording_code stops a report raised while these variables are being set from re-entering.
  if (korva_state.recording_code) return;
  korva_state.recording_code = true;
  set_var(i, "::errorCode", std::to_string(number).c_str());
  // An unknown number sets ::errorCode but leaves ::errorMsg as it was.
  if (known) set_var(i, "::errorMsg", kCodedErrorTexts[number]);
  korva_state.recording_code = false;
}

void korvaReportException(const char* name, const char* detail) {
  // Prints only under verbose or debug output, and it is not gated by on_error_running.
  if (!korvaOptions.verbose && !korva_state.debug_output) return;
  platform::console_set_color(Stream::err, 12);
  platform::console_printf(Stream::err, "\r\nException in '%s' at line %li", name ? name : "", korva_source_position);
  if (detail && *detail) platform::console_printf(Stream::err, " (%s)", detail);
  platform::console_reset_color(Stream::err);
  platform::console_write(Stream::err, "\r\n");
}
