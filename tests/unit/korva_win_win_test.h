// Drives the plug-in's `win` command in-process on the recording window
// system, through the fake host of korva_win_test.h, with fresh window state
// for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "korva_win/recording_window_system.h"
#include "korva_win/window_system.h"
#include "korva_win_test.h"

using WinRun = HandlerRun;

class WinTest : public PluginHandlers {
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
