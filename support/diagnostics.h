// Where the support library's last-resort messages go. Support sits below the
// platform layer and cannot write to the console itself: the program (or a
// plug-in) installs a sink; with none installed the messages are dropped.
#pragma once

#include <string>

namespace korva {

using DiagnosticSink = void (*)(const std::string& message);
// Installs the sink (null: drop messages again); returns the previous one.
DiagnosticSink set_diagnostic_sink(DiagnosticSink sink);
// Hands one message (ending in a newline) to the sink.
void report_diagnostic(const std::string& message);

}  // namespace korva
