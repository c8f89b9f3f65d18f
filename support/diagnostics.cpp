/*
 * Keeps one process-wide function pointer; report_diagnostic forwards each message to it and drops
 * messages while it is null.
 */
#include "support/diagnostics.h"

namespace korva {

namespace {
DiagnosticSink g_sink = nullptr;
}  // namespace

DiagnosticSink set_diagnostic_sink(DiagnosticSink sink) {
  DiagnosticSink previous = g_sink;
  g_sink = sink;
  return previous;
}

void report_diagnostic(const std::string& message) {
  if (g_sink) g_sink(message);
}

}  // namespace korva
