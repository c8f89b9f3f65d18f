// The preprocessor's entry: one run of the scanning and rewriting passes over
// a text, and the checks that turn what they found into the run's result.
#include "preproc/preprocess.h"

#include <exception>
#include <new>

#include "interp/korva.h"
#include "platform/console.h"
#include "preproc/calc_rewrite.h"
#include "preproc/macro_table.h"
#include "preproc/private_interp.h"
#include "preproc/scanner.h"
#include "support/trim.h"

namespace {
const char kPreprocessorSlot = 0;
}  // namespace

// Every caller gets the same record, so nesting, exit_code and make_interp written during one run
// are seen by nested and later runs.
korvaPreprocessorState& korvaPreprocessor() { return korvaProcessSlot<korvaPreprocessorState>(&kPreprocessorSlot); }

namespace {

using platform::Stream;
using namespace korva::pp;

// A run may start further runs (`source` inside #exec does); each level holds
// a whole interpreter, so the chain is cut off here.
constexpr int kMaxNesting = 16;

// The count rises on entry and falls in the destructor, so it stays right on every return of
// korvaPreprocess, including the early ones and those after a caught exception.
struct NestingGuard {
  NestingGuard() { ++korvaPreprocessor().nesting; }
  ~NestingGuard() { --korvaPreprocessor().nesting; }
};

struct RunOutcome {
  // Stays ABANDONED until run stores the answer of check.
  int result = KORVA_PP_ABANDONED;
  std::string text;
  // The line of the last {*} marker the scan saw. It is handed to korvaSetExpandWarningLine even
  // when the run fails.
  long star_line = 0;
  int exit_code = 0;
};

// Chooses the result from what the passes found, printing its messages. Lines
// are shown counted from 1.
int check(const ScanState& st, RewriteResult rewrite) {
  auto err = [](const char* fmt, auto... args) { platform::console_printf(Stream::err, fmt, args...); };
  // The order of these checks decides which failure is reported: #exit comes before everything,
  // then a failed rewrite, then the balance checks.
  if (st.exit_requested) return KORVA_PP_EXIT;
  if (rewrite == RewriteResult::failed) return KORVA_PP_EXPRESSION;
  // This note is printed without returning; the checks below still choose the result.
  if (st.has_error_line) err("Preprocessor error near line %li\r\n", st.error_line + 1);
  // The scanner lowers depth at each #endif, so a positive depth is a section left open and a
  // negative one is an #endif that opened nothing.
  if (st.depth > 0) {
    err("Error: %s near line: %li\r\n", "#if(def) without matching #endif, or nested #if(def)",
        st.last_directive_line + 1);
    err("%s", "       Did you intend a macro '#if' or the comment '# if' ?\r\n");
    return KORVA_PP_UNCLOSED_IF;
  }
  if (st.depth < 0) {
    err("Error: %s near line: %li\r\n", "Unexpected #endif", st.last_directive_line + 1);
    return KORVA_PP_UNEXPECTED_ENDIF;
  }
  if (st.invalid_escape) {
    err("Error: %s near line %li\r\n", "Invalid Hex or Octal escape sequence", st.line + 1);
    return KORVA_PP_BAD_ESCAPE;
  }
  if (st.quote_count & 1) {
    err("Error: %s (%li)\r\n", "Mismatched double quotes", st.quote_count);
    return KORVA_PP_QUOTES;
  }
  bool braces = st.open_braces != st.close_braces;
  bool brackets = st.open_brackets != st.close_brackets;
  bool parens = st.open_parens != st.close_parens;
  // For any imbalance the recorded error line is shown first, ahead of the specific count.
  if ((braces || brackets || parens) && st.has_error_line) err("Error: Near line %li\r\n", st.error_line + 1);
  if (braces) {
    bool more_open = st.open_braces > st.close_braces;
    long surplus = more_open ? st.open_braces - st.close_braces : st.close_braces - st.open_braces;
    // With braces left open, the outermost of them is the one never closed.
    long open_line = more_open && !st.brace_lines.empty() ? st.brace_lines.front() : st.unmatched_brace_line;
    err("Error: %i too many %c braces\r\n", static_cast<int>(surplus), more_open ? '{' : '}');
    err("Error: Open brace started at line %li, last closing brace at %li\r\n", open_line + 1,
        st.last_close_brace_line + 1);
    return KORVA_PP_BRACES;
  }
  if (brackets) {
    // Only the last bracket of each kind is tracked, so the line shown is the last surplus-side
    // bracket, not necessarily the unmatched one.
    if (st.open_brackets > st.close_brackets)
      err("Error: %i too many '%c' brackets. Missing '%c' bracket(s) near line %li\r\n",
          static_cast<int>(st.open_brackets - st.close_brackets), '[', ']', st.last_open_bracket_line + 1);
    else
      err("Error: %i too many '%c' brackets. Missing '%c' bracket(s) near line %li\r\n",
          static_cast<int>(st.close_brackets - st.open_brackets), ']', '[', st.last_close_bracket_line + 1);
    return KORVA_PP_BRACKETS;
  }
  if (parens) {
    bool more_open = st.open_parens > st.close_parens;
    long surplus = more_open ? st.open_parens - st.close_parens : st.close_parens - st.open_parens;
    // Parentheses carry no line numbers, so only the surplus is reported.
    err("Error: %i too many %c brackets\r\n", static_cast<int>(surplus), more_open ? '(' : ')');
    return KORVA_PP_PARENS;
  }
  // Abandonment is checked after the balance checks, so an imbalance message takes precedence over
  // it.
  if (st.abandoned || rewrite == RewriteResult::abandoned) return KORVA_PP_ABANDONED;
  if (st.has_error_line) {
    err("%s near line %i\r\n", "Unhandled error", static_cast<int>(st.error_line + 1));
    return KORVA_PP_UNHANDLED;
  }
  return 0;
}

RunOutcome run(const std::string& input, bool evaluate) {
  RunOutcome outcome;
  // Declared in this order so that the private interpreter is gone before
  // the caller's state comes back.
  ProcessStateGuard guard;
  PrivateInterp priv;
  MacroTable macros;
  Scanner scanner(input, macros, priv, evaluate, guard.caller_debug());
  scanner.run();
  ScanState& st = scanner.state();
  std::string& text = scanner.output();
  RewriteResult rewrite = RewriteResult::ok;
  // After #exit or an abandoned scan, the rewrite is skipped and stays ok, so check decides from
  // the scan state alone.
  if (!st.abandoned && !st.exit_requested) {
    korva::trim(text);
    // The rewrite sees the macros as they stand at the end of the scan.
    rewrite = rewrite_expressions(text, &priv, &macros.items(), default_translator());
  }
  platform::console_reset_color(Stream::out);
  platform::console_reset_color(Stream::err);
  outcome.result = check(st, rewrite);
  outcome.star_line = st.star_line;
  outcome.exit_code = st.exit_code;
  // Only success moves the text out; on failure outcome.text stays empty and the caller's text is
  // left as it was.
  if (outcome.result == 0) {
    korva::trim(text);
    outcome.text = std::move(text);
  }
  return outcome;
}

}  // namespace

int korvaPreprocess(std::string* text, const char* context, bool evaluate) {
  (void)context;
  if (!text) return KORVA_PP_NULL_TEXT;
  // An empty text answers 0 without a run, so no nesting step is counted and no private
  // interpreter is made.
  if (text->empty()) return 0;
  NestingGuard nesting;
  // The count is compared after the guard has raised it: the outermost run sees 1, so the
  // seventeenth nested run is refused.
  if (korvaPreprocessor().nesting > kMaxNesting) {
    platform::console_printf(Stream::err, "MPP: Preprocessor runs nested too deeply (more than %i)\r\n", kMaxNesting);
    return KORVA_PP_ABANDONED;
  }
  RunOutcome outcome;
  // If run throws, its guard, private interpreter and macro table are destroyed during unwinding
  // before the handlers below report it.
  try {
    outcome = run(*text, evaluate);
  } catch (const std::bad_alloc&) {
    korvaReportException("korvaPreprocess", "out of memory");
    return KORVA_PP_ABANDONED;
  } catch (const std::exception& e) {
    korvaReportException("korvaPreprocess", e.what());
    return KORVA_PP_ABANDONED;
  }
  // The evaluator's error messages mention a {*} seen in this text.
  korvaSetExpandWarningLine(outcome.star_line);
  // exit_code is stored only for #exit, where korvaEvalScriptText reads it as the result.
  if (outcome.result == KORVA_PP_EXIT) korvaPreprocessor().exit_code = outcome.exit_code;
  if (outcome.result < 0) return outcome.result;
  *text = std::move(outcome.text);
  // The answer is the length after the final trim; 0 means the processed text came out empty.
  return static_cast<int>(text->size());
}
