// Process-wide state of the interpreter core, kept in one record so that code
// running a private interpreter (the preprocessor) can save and restore it.
#pragma once

#include <string>
#include <vector>

#include "interp/internal/bracket_ends.h"

struct korvaProcessState {
  int command_depth = 0;          // handlers running right now
  int eval_depth = 0;             // nested korvaEval calls
  bool step_mode = false;         // single-step prompt before every command
  bool trace_to_file = false;     // trace lines go to "trace.log"
  long expand_warning_line = 0;   // a suspicious {*} was seen after this line
  std::vector<std::string> command_stack;  // with `option stacktrace on`
  bool on_error_running = false;  // reports are dropped while on_error runs
  bool suppress_next_report = false;  // catch/try -quiet: record, don't print
  unsigned long printed_reports = 0;  // error reports printed so far (korvaPrintedReportCount)
  bool debug_output = false;
  // A report is storing ::errorMsg / ::errorCode right now: storing can itself
  // fail and report, and that nested report must not store again.
  bool recording_message = false;
  bool recording_code = false;
  // Set just before a bracketed command's text is evaluated and taken by
  // that evaluation: the bracket ends its enclosing scan already found.
  korvaBracketHint bracket_hint;
};
// The core's state inside the process record (interp/process.cpp).
extern korvaProcessState& korva_state;
