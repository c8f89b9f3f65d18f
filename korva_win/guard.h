// The exception report every plug-in handler ends in when a C++ exception
// (std::bad_alloc and friends) escapes one of its steps: a line with the
// progress marker on standard output, a result text for the host, error.
// Exceptions never cross into the host.
//
//   int naksoINI(interp* i, int argc, char** argv, void*) {
//     return korva_win::guarded(i, korva_win::kIniReport, [&] { ... return 0; });
//   }
#pragma once

#include "korva_win/plugin_state.h"

namespace korva_win {

// What one command prints (before and after the marker) and answers.
struct ExceptionReport {
  const char* printed_before;
  const char* printed_after;
  const char* result;
};

inline constexpr ExceptionReport kWinReport{"korva_win: Exception near line ", "\n",
                                            "korva_win: Exception in korva_win.dll"};
inline constexpr ExceptionReport kCsidlReport{"korva_win: Exception near line ", "\n",
                                              "get_profile_dir: Exception in korva_win.dll"};
inline constexpr ExceptionReport kIniReport{"INI: Exception at line ", "\r\n", "0"};
inline constexpr ExceptionReport kBellReport{"korva_win: Exception near line ", "\r\n",
                                             "bellcode: Exception in korva_win.dll"};

// Prints the report with the current progress marker, hands its result to the
// host and answers 1. Never throws.
int report_exception(struct interp* i, const ExceptionReport& report) noexcept;

// Runs a handler's body; its answer, or the report when an exception escapes.
template <typename Body>
int guarded(struct interp* i, const ExceptionReport& report, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return report_exception(i, report);
  }
}

}  // namespace korva_win
