// Scripts run by the korva program that load the plug-in with `lib korva_win`
// and draw and pump the way the screensaver does, on a private X server;
// pixels read back, input sent with xdotool.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "script_process.h"
#include "win_screen.h"

namespace {

const std::string kKorva = std::string(KORVA_BIN_DIR) + "/korva";
const std::string kModule = std::string(KORVA_BIN_DIR) + "/korva_win.so";

// Loads the plug-in, opens the window with `options`, prints its id, runs
// `body`, pumps until the window is closed, closes and unloads.
std::string saver_script(const std::string& options, const std::string& body = "") {
  return "lib korva_win\n"
         "set id [win create " + options + "]\n"
         "puts \"window $id\"\n"
         "flush stdout\n" +
         body +
         "while {win active} { sleep 10 }\n"
         "win close\n"
         "lib korva_win -unload\n"
         "puts done\n";
}

class WinScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    void* module = dlopen(kModule.c_str(), RTLD_NOW | RTLD_LOCAL);
    const bool exported = module && dlsym(module, "_get_command_list") != nullptr;
    if (module) dlclose(module);
    if (!exported) GTEST_SKIP() << kModule << " does not export its interface yet";
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
  }

  // Starts the script and answers the window id it printed (0 when none).
  unsigned long start(const std::string& script) {
    run = std::make_unique<ScriptProcess>(kKorva, script, x.display_name());
    for (int k = 0; k < 20; ++k) {
      const std::string line = run->read_line();
      if (line.rfind("window ", 0) == 0) return std::strtoul(line.c_str() + 7, nullptr, 10);
      if (line.empty()) break;
    }
    ADD_FAILURE() << "no window: " << run->output();
    return 0;
  }

  // The script ended by itself, closing and unloading cleanly.
  void expect_ended() {
    EXPECT_EQ(run->wait_exit(), 0) << run->output();
    EXPECT_NE(run->output().find("done"), std::string::npos) << run->output();
  }

  void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  WinScreen x;
  std::unique_ptr<ScriptProcess> run;
};

TEST_F(WinScriptTest, DrawsWhatTheScriptAsks) {
  const unsigned long w = start(saver_script("-w 300 -h 200",
                                             "win cls white\n"
                                             "win circle 100 50 0 20 -fill\n"
                                             "win rect 200 100 5 3 red 0 -fill\n"
                                             // A colour word made by the plug-in: "#123456".
                                             "win pset 250 150 [win rndcolor 1193046 1193046]\n"
                                             "win textcolor white red\n"
                                             "win gotoxy 3 8\n"
                                             "win puts AB\n"));
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(x.wait_for_pixel(w, 250, 150, 0x123456));  // the whole frame is there once one pixel is
  EXPECT_EQ(x.pixel(w, 100, 50), 0x000000u);
  EXPECT_EQ(x.pixel(w, 91, 50), 0x000000u);
  EXPECT_EQ(x.pixel(w, 100, 62), 0xFFFFFFu);
  EXPECT_EQ(x.pixel(w, 200, 100), 0xFF0000u);
  EXPECT_EQ(x.pixel(w, 204, 102), 0xFF0000u);
  EXPECT_EQ(x.pixel(w, 205, 102), 0xFFFFFFu);
  EXPECT_EQ(x.pixel(w, 204, 103), 0xFFFFFFu);
  EXPECT_EQ(x.pixel(w, 20, 126), 0xFF0000u);  // the text cell's background, row 8 at 7 x 18
  EXPECT_EQ(x.pixel(w, 19, 126), 0xFFFFFFu);
  x.send_delete_window(w);
  expect_ended();
}

TEST_F(WinScriptTest, KeysThatEndTheScreensaver) {
  for (const char* key : {"Escape", "space"}) {
    SCOPED_TRACE(key);
    ASSERT_NE(start(saver_script("-fullscreen -movequit")), 0u);
    pause(100);
    ASSERT_EQ(x.xdotool({"key", key}), 0);
    expect_ended();
  }
}

TEST_F(WinScriptTest, MouseJumpAndSlowSteps) {
  ASSERT_NE(start(saver_script("-fullscreen -movequit")), 0u);
  ASSERT_EQ(x.xdotool({"mousemove", "100", "100"}), 0);
  for (int step = 1; step <= 5; ++step) {
    pause(100);  // the script pumps every 10 ms: one move per pump
    ASSERT_EQ(x.xdotool({"mousemove_relative", "19", "19"}), 0);
  }
  EXPECT_EQ(run->wait_exit(300), -1) << run->output();  // 19-pixel steps never close
  ASSERT_EQ(x.xdotool({"mousemove_relative", "0", "20"}), 0);
  expect_ended();
}

TEST_F(WinScriptTest, MovingWithAButtonHeld) {
  ASSERT_NE(start(saver_script("-fullscreen")), 0u);
  ASSERT_EQ(x.xdotool({"mousemove", "100", "100"}), 0);
  pause(100);
  ASSERT_EQ(x.xdotool({"mousedown", "1", "mousemove", "101", "101", "mouseup", "1"}), 0);
  expect_ended();
}

TEST_F(WinScriptTest, TheWindowManagersClose) {
  const unsigned long w = start(saver_script("-w 200 -h 100"));
  ASSERT_NE(w, 0u);
  x.send_delete_window(w);
  expect_ended();
}

TEST_F(WinScriptTest, UnloadRefusedWhileTheWindowIsOpen) {
  ASSERT_NE(start("lib korva_win\n"
                  "puts \"window [win create -w 50 -h 50]\"\n"
                  "flush stdout\n"
                  "puts \"unload [catch {lib korva_win -unload}]\"\n"
                  "win close\n"
                  "puts \"unload [catch {lib korva_win -unload}]\"\n"),
            0u);
  EXPECT_EQ(run->wait_exit(), 0);
  EXPECT_NE(run->output().find("unload 1"), std::string::npos) << run->output();
  EXPECT_NE(run->output().find("unload 0"), std::string::npos) << run->output();
}

}  // namespace
