// skiprock on a private X server: the full-screen saver and what ends it, the
// configuration dialog and the INI file, the ball count, the preview pane,
// the XScreenSaver modes and their signals, the ordinary window.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "x_server.h"

// After gtest: Xlib's macros (None, Bool ...) would break its headers.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kSkiprock = std::string(KORVA_BIN_DIR) + "/skiprock";

bool coloured(uint32_t p) { return p != 0; }

size_t coloured_pixels(const e2e::Image& image) {
  size_t n = 0;
  for (uint32_t p : image.pixels) n += coloured(p);
  return n;
}

std::set<uint32_t> colours(const e2e::Image& image) {
  std::set<uint32_t> seen;
  for (uint32_t p : image.pixels)
    if (coloured(p)) seen.insert(p);
  return seen;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One X server and one home (data folder included) per test, so tests run in
// parallel and nothing touches the user's files.
class Skiprock : public testing::Test {
 protected:
  explicit Skiprock(int width = 640, int height = 480) : x_(width, height) {}

  void SetUp() override {
    ASSERT_TRUE(x_.started()) << x_.error();
    home_ = fs::path(testing::TempDir()) / ("skiprock_e2e_" + std::to_string(getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    fs::create_directories(home_);
  }
  void TearDown() override {
    if (dpy_) XCloseDisplay(dpy_);
    fs::remove_all(home_);
  }

  fs::path ini_file() const { return home_ / "data" / "Ricochet" / "Ricochet.ini"; }
  void store(const std::string& text) {
    fs::create_directories(ini_file().parent_path());
    std::ofstream(ini_file(), std::ios::binary) << text;
  }

  // skiprock with these words and extra environment entries ("NAME=value").
  e2e::Child start(const std::vector<std::string>& words, const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv = {"env", "HOME=" + home_.string(), "XDG_DATA_HOME=" + (home_ / "data").string()};
    argv.insert(argv.end(), env.begin(), env.end());
    argv.push_back(kSkiprock);
    argv.insert(argv.end(), words.begin(), words.end());
    return x_.start(argv);
  }

  // The same, through a shell that leaves the program's process id in a file.
  e2e::Child start_noting_pid(const std::string& words, const std::string& env, pid_t& pid) {
    const fs::path pid_file = home_ / "pid";
    fs::remove(pid_file);  // a number left by an earlier run is not this one's
    const std::string line = "echo $$ > '" + pid_file.string() + "'; exec env HOME='" + home_.string() +
                             "' XDG_DATA_HOME='" + (home_ / "data").string() + "' " + env + " '" + kSkiprock +
                             "' " + words;
    e2e::Child child = x_.start({"sh", "-c", line});
    pid = 0;
    for (int tries = 0; tries < 200 && pid == 0; ++tries) {
      std::this_thread::sleep_for(10ms);
      std::ifstream(pid_file) >> pid;
    }
    return child;
  }

  // The saver's window, once it has the keyboard (the full-screen one takes it).
  unsigned long saver_window(bool takes_focus = true) {
    unsigned long w = x_.wait_for_window("Korva Window");
    EXPECT_NE(w, 0u) << "no saver window";
    if (w && takes_focus) {
      EXPECT_TRUE(x_.wait_for_focus(w));
    }
    return w;
  }

  // Waits until `window` (0: the screen) shows coloured pixels.
  bool wait_for_balls(unsigned long window = 0) {
    for (auto end = Clock::now() + 10s; Clock::now() < end; std::this_thread::sleep_for(50ms))
      if (coloured_pixels(x_.capture(window)) > 0) return true;
    return false;
  }

  // A plain window of the test's own, mapped: the preview pane or the daemon's window.
  unsigned long make_window(int x, int y, int width, int height) {
    if (!dpy_) dpy_ = XOpenDisplay(x_.display().c_str());
    if (!dpy_) return 0;
    Window w = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), x, y, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 0, 0, 0);
    XMapWindow(dpy_, w);
    XSync(dpy_, False);
    return w;
  }

  // The size of the one window inside `parent`: "WxH", or what was found instead.
  // How many windows `parent` holds (no attribute reads: a child may go away
  // between two requests).
  unsigned child_count(unsigned long parent) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy_, parent, &root, &up, &children, &count)) count = 0;
    if (children) XFree(children);
    return count;
  }

  std::string child_size(unsigned long parent) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    std::string size = "no child";
    if (XQueryTree(dpy_, parent, &root, &up, &children, &count) && count == 1) {
      XWindowAttributes wa;
      if (XGetWindowAttributes(dpy_, children[0], &wa)) size = std::to_string(wa.width) + "x" + std::to_string(wa.height);
    } else {
      size = std::to_string(count) + " children";
    }
    if (children) XFree(children);
    return size;
  }

  // The distinct ball colours over screenshots of `window` (a ball hidden
  // behind others in one shows in another), taken until `enough` are seen or
  // `within` has passed.
  size_t balls_seen(unsigned long window, size_t enough, e2e::Millis within = 10s) {
    std::set<uint32_t> all;
    for (auto end = Clock::now() + within; all.size() < enough && Clock::now() < end;) {
      std::this_thread::sleep_for(150ms);
      std::set<uint32_t> now = colours(x_.capture(window));
      all.insert(now.begin(), now.end());
    }
    return all.size();
  }

  e2e::XServer x_;
  fs::path home_;
  Display* dpy_ = nullptr;
};

TEST_F(Skiprock, FullScreenBallsMoveOnBlack) {
  e2e::Child saver = start({});
  saver_window();
  ASSERT_TRUE(wait_for_balls());
  const e2e::Image first = x_.capture();
  std::this_thread::sleep_for(300ms);
  const e2e::Image second = x_.capture();
  EXPECT_EQ(first.width, 640);
  EXPECT_NE(first.pixels, second.pixels);  // they move
  // Balls of up to 30 pixels: most of the screen stays black.
  EXPECT_GT(coloured_pixels(second), 100u);
  EXPECT_LT(coloured_pixels(second), second.pixels.size() / 4);
  EXPECT_GT(colours(second).size(), 10u);
  x_.xdotool({"key", "Escape"});
  EXPECT_EQ(saver.finish(1s).status, 0);
}

TEST_F(Skiprock, KeysAndAPointerJumpEndIt) {
  struct Ending {
    const char* name;
    std::vector<std::vector<std::string>> steps;  // xdotool calls, 200 ms apart
  };
  const Ending endings[] = {
      {"Escape", {{"key", "Escape"}}},
      {"Space", {{"key", "space"}}},
      {"20-pixel jump", {{"mousemove", "300", "200"}, {"mousemove", "320", "200"}}},
      {"jump down", {{"mousemove", "300", "200"}, {"mousemove", "300", "225"}}},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    e2e::Child saver = start({"/s"});
    saver_window();
    ASSERT_TRUE(wait_for_balls());
    auto before = Clock::now();
    for (const auto& step : e.steps) {
      before = Clock::now();
      x_.xdotool(step);
      std::this_thread::sleep_for(200ms);
    }
    e2e::ProgramRun run = saver.finish(1s);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_LT(Clock::now() - before, 1200ms);
  }
}

TEST_F(Skiprock, SlowPointerMovementDoesNotEndIt) {
  e2e::Child saver = start({});
  saver_window();
  ASSERT_TRUE(wait_for_balls());
  for (int k = 0; k <= 20; ++k) {
    x_.xdotool({"mousemove", std::to_string(100 + 5 * k), std::to_string(100 + 3 * k)});
    std::this_thread::sleep_for(40ms);
  }
  EXPECT_TRUE(saver.finish(500ms).timed_out);  // still running until killed
}

TEST_F(Skiprock, ConfigurationStoresTheAnswerWithinTheLimits) {
  struct Case {
    std::vector<std::string> words;
    std::string typed;
    std::string stored;
  };
  const Case cases[] = {
      {{"/c"}, "200", "80"},
      {{"/C:1234"}, "0", "1"},
      {{"/c"}, "25", "25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    fs::remove_all(home_ / "data");
    e2e::Child config = start(c.words);
    unsigned long dialog = x_.wait_for_window("Configuration");
    ASSERT_NE(dialog, 0u);
    ASSERT_TRUE(x_.wait_for_focus(dialog));
    x_.xdotool({"type", c.typed});  // replaces the selected current count
    x_.xdotool({"key", "Return"});
    e2e::ProgramRun run = config.finish(5s);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(read_file(ini_file()), "[Config]\nBallCount=" + c.stored + "\n");
  }
}

TEST_F(Skiprock, AnEmptyAnswerLeavesTheFileAlone) {
  const std::string mine = "; kept by hand\r\n[Config]\r\nBallCount=25\r\n\r\n[Other]\r\nx=1\r\n";
  store(mine);
  e2e::Child config = start({"/c"});
  unsigned long dialog = x_.wait_for_window("Configuration");
  ASSERT_NE(dialog, 0u);
  ASSERT_TRUE(x_.wait_for_focus(dialog));
  x_.xdotool({"key", "BackSpace"});
  x_.xdotool({"key", "Return"});
  EXPECT_EQ(config.finish(5s).status, 0);
  EXPECT_EQ(read_file(ini_file()), mine);
}

TEST_F(Skiprock, StoredCountsAreHeldWithinOneToEighty) {
  struct Case {
    const char* stored;
    std::vector<std::string> words;
    size_t balls;
  };
  const Case cases[] = {
      {"500", {}, 80},
      {"0", {}, 1},
      {"80", {"--count", "3"}, 3},  // for this run only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    store(std::string("[Config]\nBallCount=") + c.stored + "\n");
    e2e::Child saver = start(c.words);
    saver_window();
    ASSERT_TRUE(wait_for_balls());
    EXPECT_EQ(balls_seen(0, c.balls + 1), c.balls);  // one more would show in ten seconds
    x_.xdotool({"key", "Escape"});
    EXPECT_EQ(saver.finish(2s).status, 0);
    EXPECT_EQ(read_file(ini_file()), std::string("[Config]\nBallCount=") + c.stored + "\n");
  }
}

TEST_F(Skiprock, PreviewDrawsInsideTheGivenWindow) {
  for (const bool hex : {false, true}) {
    SCOPED_TRACE(hex ? "hexadecimal id" : "decimal id");
    const unsigned long pane = make_window(40, 30, 200, 150);
    ASSERT_NE(pane, 0u);
    std::ostringstream id;
    if (hex) id << "0x" << std::hex;
    id << pane;
    e2e::Child saver = start({"/p", id.str()});
    ASSERT_TRUE(wait_for_balls(pane));
    EXPECT_EQ(child_size(pane), "200x150");
    EXPECT_LE(balls_seen(pane, 31, 2s), 30u);
    // Small balls near the top left, inside the pane.
    const e2e::Image shot = x_.capture(pane);
    EXPECT_EQ(shot.width, 200);
    EXPECT_LT(coloured_pixels(shot), shot.pixels.size() / 4);
    x_.xdotool({"mousemove", "300", "300"});  // the pointer does not end a preview
    x_.xdotool({"mousemove", "10", "10"});
    EXPECT_TRUE(saver.finish(500ms).timed_out);
  }
}

// How soon after a stop signal the window must be gone: the rest of the frame
// being drawn, leaving the loop, closing the window. A sanitizer build runs a
// frame several times slower, and the tests run two at a time.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kQuickEndMs = 250;
#else
constexpr long kQuickEndMs = 100;
#endif

TEST_F(Skiprock, UnderTheDaemonASignalEndsItCleanlyAndQuickly) {
  struct Case {
    const char* name;
    bool by_variable;  // --root with XSCREENSAVER_WINDOW, else -window-id
    const char* words;
    int signal;
    bool full_count;  // else a few balls: short frames, so that the time is the program's, not the load's
  };
  const Case cases[] = {
      {"--root, full count", true, "--root", SIGTERM, true},
      {"--root, SIGTERM", true, "--root --count 10", SIGTERM, false},
      {"-root, SIGINT", true, "-root --count 10", SIGINT, false},
      {"-window-id, SIGTERM", false, "--count 10 -window-id", SIGTERM, false},
      {"--window-id, SIGTERM", false, "--count 10 --window-id", SIGTERM, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned long daemon = make_window(0, 0, 320, 240);
    ASSERT_NE(daemon, 0u);
    const std::string id = std::to_string(daemon);
    pid_t pid = 0;
    e2e::Child saver = c.by_variable
                           ? start_noting_pid(c.words, "XSCREENSAVER_WINDOW=" + id, pid)
                           : start_noting_pid(std::string(c.words) + " " + id, "", pid);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(wait_for_balls(daemon));
    EXPECT_EQ(child_size(daemon), "320x240");
    if (c.full_count) {
      EXPECT_GT(balls_seen(daemon, 31), 30u);  // the full count, not the preview's
    }
    // The pointer belongs to the daemon: moving it changes nothing.
    x_.xdotool({"mousemove", "10", "10"});
    x_.xdotool({"mousemove", "200", "200"});
    std::this_thread::sleep_for(100ms);
    const auto sent = Clock::now();
    ASSERT_EQ(kill(pid, c.signal), 0);
    // The time that counts is the program's own way out: its window gone
    // (the script has left its loop, closed the window, unloaded the
    // plug-in). What follows is the runtime's exit, which in a sanitizer
    // build includes a leak scan of the whole heap.
    while (child_count(daemon) != 0 && Clock::now() - sent < 2s) std::this_thread::sleep_for(1ms);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
    e2e::ProgramRun run = saver.finish(2s);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    if (!c.full_count) {
      EXPECT_LT(took.count(), kQuickEndMs) << "ms from the signal to the window's end";
    }
    EXPECT_EQ(child_size(daemon), "0 children");  // its window is gone
  }
}

class SkiprockOnALargeScreen : public Skiprock {
 protected:
  SkiprockOnALargeScreen() : Skiprock(1024, 768) {}
};

TEST_F(SkiprockOnALargeScreen, AnOrdinaryWindowIgnoresThePointer) {
  for (const char* ending : {"Escape", "close box"}) {
    SCOPED_TRACE(ending);
    e2e::Child saver = start({"-window"});
    unsigned long w = saver_window(false);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(wait_for_balls(w));
    const e2e::Image shot = x_.capture(w);
    EXPECT_EQ(shot.width, 800);
    EXPECT_EQ(shot.height, 600);
    x_.xdotool({"mousemove", "300", "300"});
    std::this_thread::sleep_for(100ms);
    x_.xdotool({"mousemove", "400", "400"});  // a jump
    std::this_thread::sleep_for(200ms);
    ASSERT_NE(x_.wait_for_window("Korva Window", 100ms), 0u) << "the pointer closed it";
    if (std::string(ending) == "Escape") x_.xdotool({"key", "Escape"});
    else x_.close_window(w);
    EXPECT_EQ(saver.finish(1s).status, 0);
  }
}

}  // namespace
