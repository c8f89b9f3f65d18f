/*
 * Implements the WinTest fixture over the fake host: SetUp resets the host before the window state
 * and factory, TearDown reverses that order, win calls naksoCommandWin with win as its first word,
 * and push queues one event.
 */
#include "korva_win_win_test.h"

#include <sstream>
#include <vector>

#include "korva_win/handlers.h"
#include "korva_win/plugin_state.h"
#include "korva_win/window.h"
#include "platform/console.h"


void WinTest::SetUp() {
  using namespace korva_win;
  PluginHandlers::SetUp();
  window_state() = WindowState{};
  set_window_system_factory(RecordingWindowSystem::make);
  // Cleared so that ws() cannot reach a window system left from an earlier test.
  RecordingWindowSystem::last = nullptr;
}

void WinTest::TearDown() {
  korva_win::window_state() = korva_win::WindowState{};
  korva_win::set_window_system_factory(nullptr);
  PluginHandlers::TearDown();
}

WinRun WinTest::win(const std::string& words) {
  std::vector<std::string> parts{"win"};
  std::istringstream in(words);
  for (std::string w; in >> w;) parts.push_back(w);
  return call(naksoCommandWin, parts);
}

void WinTest::push(korva_win::EventKind kind, int x, int y, bool button, int key) {
  korva_win::WindowEvent e;
  e.kind = kind;
  e.x = x, e.y = y;
  e.button_held = button;
  e.key = key;
  ws().push(e);
}
