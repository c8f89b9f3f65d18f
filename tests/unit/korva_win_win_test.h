// Drives the plug-in's `win` command in-process on the recording window
// system: a fake table of common routines whose set_result keeps the text,
// the printed text captured, fresh plug-in and window state for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "korva_win/recording_window_system.h"
#include "korva_win/window_system.h"

struct WinRun {
  int code = -1;
  std::string result;  // the result as set_result left it ("<unchanged>" when not set)
  std::string out;
  std::string err;
};

class WinTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `win` with the blank-separated words (no quoting).
  WinRun win(const std::string& words);
  // The window system the last `win create` made.
  korva_win::RecordingWindowSystem& ws() { return *korva_win::RecordingWindowSystem::last; }
  // Queues an event for the next pump.
  void push(korva_win::EventKind kind, int x = 0, int y = 0, bool button = false, int key = 0);
};

// The commands of a table, each in a fresh state, with the expected outcome.
struct WinCase {
  const char* words;
  int code;
  const char* result;  // null: not checked
  const char* out;     // null: not checked
};
