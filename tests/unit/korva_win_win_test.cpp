#include "korva_win_win_test.h"

#include <sstream>
#include <vector>

#include "korva_win/plugin_state.h"
#include "korva_win/window.h"
#include "platform/console.h"

extern "C" int naksoCommandWin(struct interp* i, int argc, char** argv, void* privdata);

namespace {

std::string g_result;
char g_command_record;

void store_result(struct interp*, const char* text, long length) {
  g_result = length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string(text);
}

struct Command* every_command(struct interp*, const char*) {
  return reinterpret_cast<struct Command*>(&g_command_record);
}

}  // namespace

void WinTest::SetUp() {
  using namespace korva_win;
  state() = PluginState{};
  state().routines.set_result = store_result;
  state().routines.get_command = every_command;
  window_state() = WindowState{};
  set_window_system_factory(RecordingWindowSystem::make);
  RecordingWindowSystem::last = nullptr;
}

void WinTest::TearDown() {
  korva_win::window_state() = korva_win::WindowState{};
  korva_win::set_window_system_factory(nullptr);
}

WinRun WinTest::win(const std::string& words) {
  std::vector<std::string> parts{"win"};
  std::istringstream in(words);
  for (std::string w; in >> w;) parts.push_back(w);
  std::vector<char*> argv;
  for (auto& p : parts) argv.push_back(p.data());
  argv.push_back(nullptr);
  WinRun run;
  g_result = "<unchanged>";
  platform::console_capture(&run.out, &run.err);
  run.code = naksoCommandWin(nullptr, static_cast<int>(parts.size()), argv.data(), nullptr);
  platform::console_capture(nullptr, nullptr);
  run.result = g_result;
  return run;
}

void WinTest::push(korva_win::EventKind kind, int x, int y, bool button, int key) {
  korva_win::WindowEvent e;
  e.kind = kind;
  e.x = x, e.y = y;
  e.button_held = button;
  e.key = key;
  ws().push(e);
}
