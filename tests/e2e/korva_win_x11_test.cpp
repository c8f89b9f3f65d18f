// The `win` command on a real X server: the handler driven in-process on the
// X11 window system, pixels read back, input sent with xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "korva_win/handlers.h"
#include "korva_win/plugin_state.h"
#include "korva_win/window.h"
#include "platform/console.h"
#include "tests/unit/korva_win_test.h"
#include "win_screen.h"

namespace {

// Colours as 0xRRGGBB, the form in which the WinScreen pixel reads report them, so they compare
// directly.
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF;

// Each test gets its own Xvfb through WinScreen and drives naksoCommandWin in-process. The
// plug-in's window state is reset on both sides of a test, so pointer records, paint counts and
// open windows from one test never reach the next.
class WinX11Test : public PluginHandlers {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    // Set before the base SetUp and before any `win create`, which opens the display named by
    // DISPLAY (NoDisplayFailsClearly relies on the same thing).
    setenv("DISPLAY", x.display_name().c_str(), 1);
    PluginHandlers::SetUp();
    korva_win::window_state() = korva_win::WindowState{};
  }
  void TearDown() override {
    korva_win::window_state() = korva_win::WindowState{};
    PluginHandlers::TearDown();
  }

  // Runs `win` with blank-separated words; answers the result.
  std::string win(const std::string& words, int* code = nullptr) {
    // Splits on whitespace, so no argument can contain a blank: "circle 100 50 white 20 -fill"
    // becomes seven words with "win" first.
    std::vector<std::string> parts{"win"};
    std::istringstream in(words);
    for (std::string w; in >> w;) parts.push_back(w);
    HandlerRun run = call(naksoCommandWin, parts);
    // Kept so that failing expectations can print what the handler wrote.
    last_out = run.out;
    if (code) *code = run.code;
    return run.result;
  }

  unsigned long create(const std::string& options) {
    int code = -1;
    const std::string id = win("create " + options, &code);
    EXPECT_EQ(code, 0) << last_out;
    // The result is the window id as text; strtoul turns a non-numeric answer into 0.
    return std::strtoul(id.c_str(), nullptr, 10);
  }

  // Pumps until the window rules have closed the window; false after 3 s.
  bool pumps_until_closed() {
    // 300 tries of 10 ms make the 3 s limit. Each `win active` call pumps the window's events, and
    // that pumping is where the close rules run.
    for (int k = 0; k < 300; ++k) {
      if (win("active") == "0") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Pumps until the window rules have recorded the pointer at (px, py).
  bool pumps_until_recorded(int px, int py) {
    for (int k = 0; k < 300; ++k) {
      win("active");
      // Read straight from the plug-in's state, so a caller knows that this pointer position was
      // taken before it makes the next move.
      const auto& w = korva_win::window_state();
      if (w.last_mouse_x == px && w.last_mouse_y == py) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  WinScreen x;
  std::string last_out;
};

TEST_F(WinX11Test, TheFilledCircleIsADiscAroundItsCentre) {
  const unsigned long w = create("-w 300 -h 200");
  win("circle 100 50 white 20 -fill");
  win("active");
  ASSERT_TRUE(x.wait_for_pixel(w, 100, 50, kWhite));
  // A 41 x 41 block from (80, 30) covers the centre (100, 50) by 20 on every side.
  const std::vector<uint32_t> p = x.pixels(w, 80, 30, 41, 41);
  for (int row = 0; row < 41; ++row) {
    for (int col = 0; col < 41; ++col) {
      // Pixels up to 9 from the centre must be lit and pixels 11 or more away dark; the ring in
      // between is not checked, so rounding at the edge doesn't matter. For example, col 0, row 20
      // is the point (80, 50), at distance 20, which must be black.
      const double d = std::hypot(80 + col - 100, 30 + row - 50);
      const uint32_t got = p[static_cast<size_t>(row * 41 + col)];
      if (d <= 9) {
        EXPECT_EQ(got, kWhite) << "inside at " << 80 + col << "," << 30 + row;
      }
      if (d >= 11) {
        EXPECT_EQ(got, kBlack) << "outside at " << 80 + col << "," << 30 + row;
      }
    }
  }
}

TEST_F(WinX11Test, TheOutlineCircleStopsShortOfItsFarEdges) {
  const unsigned long w = create("-w 300 -h 200");
  win("circle 100 50 #fff 9");  // 0x000FFF as the screen shows it
  win("active");
  ASSERT_TRUE(x.wait_for_pixel(w, 96, 50, 0x000FFF));
  const std::vector<uint32_t> p = x.pixels(w, 90, 40, 20, 20);
  // Sentinels, so the first matching pixel replaces them and an empty result fails all four
  // checks.
  int left = 999, right = -1, top = 999, bottom = -1;
  for (int row = 0; row < 20; ++row)
    for (int col = 0; col < 20; ++col)
      if (p[static_cast<size_t>(row * 20 + col)] == 0x000FFF) {
        left = std::min(left, 90 + col), right = std::max(right, 90 + col);
        top = std::min(top, 40 + row), bottom = std::max(bottom, 40 + row);
      }
  // The outline is 9 pixels across in each direction: 96 to 104, and 46 to 54.
  EXPECT_EQ(left, 96);
  EXPECT_EQ(top, 46);
  EXPECT_EQ(right, 104);  // 105 and 55 are outside
  EXPECT_EQ(bottom, 54);
  EXPECT_EQ(x.pixel(w, 100, 50), kBlack);  // hollow
}

TEST_F(WinX11Test, RectanglesPixelsAndClearing) {
  const unsigned long w = create("-w 300 -h 200");
  win("cls white");
  win("rect 10 10 5 3 #ff0000 0 -fill");
  win("rect 1 1 0 0");  // black outline: the far corner stays out
  win("pset 50 60 #123456");
  win("active");
  ASSERT_TRUE(x.wait_for_pixel(w, 50, 60, 0x123456));
  // The fill covers x 10 to 14 and y 10 to 12. The 10 x 8 block from (8, 8) adds a margin of 2 to
  // the left and top, and of 3 to the right and bottom, all of which must stay the cleared white.
  const std::vector<uint32_t> p = x.pixels(w, 8, 8, 10, 8);
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 10; ++col) {
      const int px = 8 + col, py = 8 + row;
      const bool inside = px >= 10 && px < 15 && py >= 10 && py < 13;
      EXPECT_EQ(p[static_cast<size_t>(row * 10 + col)], inside ? kRed : kWhite) << px << "," << py;
    }
  // The zero-sized outline at (1, 1) darkens (1, 1), (2, 1) and (1, 2), but not (2, 2).
  EXPECT_EQ(x.pixel(w, 1, 1), kBlack);
  EXPECT_EQ(x.pixel(w, 2, 1), kBlack);
  EXPECT_EQ(x.pixel(w, 1, 2), kBlack);
  EXPECT_EQ(x.pixel(w, 2, 2), kWhite);
  // pset changes a single pixel, and the far corner shows that cls reached the whole 300 x 200
  // window.
  EXPECT_EQ(x.pixel(w, 51, 60), kWhite);
  EXPECT_EQ(x.pixel(w, 299, 199), kWhite);
}

TEST_F(WinX11Test, DrawingWaitsForThePump) {
  const unsigned long w = create("-w 300 -h 200");
  win("active");
  ASSERT_TRUE(x.wait_for_pixel(w, 150, 100, kBlack));
  win("cls blue");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(x.pixel(w, 150, 100), kBlack);  // still in the back buffer
  win("active");
  EXPECT_TRUE(x.wait_for_pixel(w, 150, 100, kBlue));
  // What is drawn stays until drawn over, also after being covered.
  Window cover = XCreateSimpleWindow(x.connection(), DefaultRootWindow(x.connection()), 0, 0, 100, 100, 0, 0,
                                     0xFFFFFF);
  XMapWindow(x.connection(), cover);
  XSync(x.connection(), False);
  XDestroyWindow(x.connection(), cover);
  XSync(x.connection(), False);
  for (int k = 0; k < 20; ++k) win("active"), std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(x.wait_for_pixel(w, 50, 50, kBlue));
  EXPECT_GE(korva_win::window_state().paint_count, 1);
}

TEST_F(WinX11Test, TextLandsInItsGridCell) {
  const unsigned long w = create("-w 300 -h 200");
  win("textcolor white red");
  win("gotoxy 3 2");
  win("puts AB");
  win("active");
  // The opaque background fills cells 3-4 of row 2: x 20-39, y 18-35.
  ASSERT_TRUE(x.wait_for_pixel(w, 20, 18, kRed));
  // The two cells plus a 1-pixel border around them. The border must stay black and every cell
  // pixel must be non-black.
  const std::vector<uint32_t> p = x.pixels(w, 19, 17, 22, 20);
  int lit = 0;
  for (int row = 0; row < 20; ++row)
    for (int col = 0; col < 22; ++col) {
      const int px = 19 + col, py = 17 + row;
      const uint32_t got = p[static_cast<size_t>(row * 22 + col)];
      const bool cell = px >= 20 && px < 40 && py >= 18 && py < 36;
      if (!cell) {
        EXPECT_EQ(got, kBlack) << px << "," << py;
      }
      if (cell) {
        EXPECT_NE(got, kBlack) << px << "," << py;
      }
      // Cell pixels that are neither black nor the red background are the white letter strokes.
      if (cell && got != kRed) ++lit;
    }
  EXPECT_GT(lit, 20);  // the letters themselves
}

TEST_F(WinX11Test, FullScreenCoversTheScreenAndTakesTheKeyboard) {
  const unsigned long w = create("-fullscreen");
  // Full screen takes the size of the private server, 640 x 480.
  EXPECT_EQ(win("width"), "640");
  EXPECT_EQ(win("height"), "480");
  Window root;
  int wx = -1, wy = -1;
  unsigned ww = 0, wh = 0, border = 0, depth = 0;
  ASSERT_TRUE(XGetGeometry(x.connection(), w, &root, &wx, &wy, &ww, &wh, &border, &depth));
  EXPECT_EQ(wx, 0);
  EXPECT_EQ(wy, 0);
  EXPECT_EQ(ww, 640u);
  EXPECT_EQ(wh, 480u);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(x.connection(), &focus, &revert);
  EXPECT_EQ(focus, w);
}

TEST_F(WinX11Test, KeysThatClose) {
  for (const char* key : {"Escape", "space"}) {
    SCOPED_TRACE(key);
    // A fresh window per key; the `win close` at the end of the loop leaves none open for the next
    // create.
    create("-fullscreen");
    win("active");
    ASSERT_EQ(x.xdotool({"key", "a"}), 0);
    // Twenty pumps 5 ms apart give the "a" time to arrive and be handled before checking that it
    // did not close the window.
    for (int k = 0; k < 20; ++k) win("active"), std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(win("active"), "1");  // other keys pass
    ASSERT_EQ(x.xdotool({"key", key}), 0);
    EXPECT_TRUE(pumps_until_closed());
    win("close");
  }
}

TEST_F(WinX11Test, MouseJumpRule) {
  create("-fullscreen -movequit");
  ASSERT_EQ(x.xdotool({"mousemove", "100", "100"}), 0);
  ASSERT_TRUE(pumps_until_recorded(100, 100));
  for (int step = 1; step <= 5; ++step) {
    ASSERT_EQ(x.xdotool({"mousemove", std::to_string(100 + 19 * step), std::to_string(100 + 19 * step)}), 0);
    // Waiting until each position is recorded keeps the five steps of 19 separate, so the rule
    // never sees two of them as one move.
    ASSERT_TRUE(pumps_until_recorded(100 + 19 * step, 100 + 19 * step));
  }
  EXPECT_EQ(win("active"), "1");  // 19-pixel steps never close
  // A move of 20 along one axis, which does close.
  ASSERT_EQ(x.xdotool({"mousemove_relative", "20", "0"}), 0);
  EXPECT_TRUE(pumps_until_closed());
}

TEST_F(WinX11Test, MovingWithAButtonHeldCloses) {
  create("-fullscreen");
  ASSERT_EQ(x.xdotool({"mousemove", "100", "100"}), 0);
  ASSERT_TRUE(pumps_until_recorded(100, 100));
  // Without -movequit, a move of (2, 1) with button 1 held is still enough to close.
  ASSERT_EQ(x.xdotool({"mousedown", "1", "mousemove", "102", "101", "mouseup", "1"}), 0);
  EXPECT_TRUE(pumps_until_closed());
}

TEST_F(WinX11Test, TheWindowManagersCloseCloses) {
  const unsigned long w = create("-w 200 -h 100");
  win("active");
  x.send_delete_window(w);
  EXPECT_TRUE(pumps_until_closed());
  // The window manager's close only makes `win active` answer 0; the window stays counted until
  // `win close`.
  EXPECT_EQ(korva_win::state().window_count, 1);  // until win close
  win("close");
  EXPECT_EQ(korva_win::state().window_count, 0);
}

TEST_F(WinX11Test, PreviewFillsTheGivenWindow) {
  Display* d = x.connection();
  Window pane = XCreateSimpleWindow(d, DefaultRootWindow(d), 50, 40, 320, 240, 0, 0, 0xFFFFFF);
  XMapWindow(d, pane);
  XSync(d, False);
  create("-fullscreen");
  char hex[32];
  // The pane's id in hex; later the same id is given in decimal, and both are accepted.
  std::snprintf(hex, sizeof hex, "0x%lx", pane);
  int code = -1;
  EXPECT_EQ(win(std::string("preview ") + hex, &code), "");
  EXPECT_EQ(code, 0) << last_out;
  EXPECT_EQ(win("width"), "320");
  EXPECT_EQ(win("height"), "240");
  win("cls #00ff00");
  win("active");
  EXPECT_TRUE(x.wait_for_pixel(pane, 10, 10, 0x00FF00));
  EXPECT_TRUE(x.wait_for_pixel(pane, 319, 239, 0x00FF00));
  // The pane spans x 50 to 369 and y 40 to 279, so (400, 300) on the root lies outside it and must
  // stay black.
  EXPECT_EQ(x.pixel(DefaultRootWindow(d), 400, 300), kBlack);  // the root again, not us
  win(std::string("preview ") + std::to_string(pane), &code);
  EXPECT_EQ(code, 0);
  win("preview 12345", &code);  // no such window
  EXPECT_EQ(code, 1);
}

TEST_F(WinX11Test, NoDisplayFailsClearly) {
  // An empty name and a display with no server behind it. In both, create answers "0" with code 1
  // and leaves no window counted.
  for (const char* display : {"", ":9999"}) {
    SCOPED_TRACE(display);
    setenv("DISPLAY", display, 1);
    int code = -1;
    EXPECT_EQ(win("create -fullscreen", &code), "0");
    EXPECT_EQ(code, 1);
    EXPECT_NE(last_out.find("Cannot open the display"), std::string::npos) << last_out;
    EXPECT_EQ(korva_win::state().window_count, 0);
  }
}

}  // namespace
