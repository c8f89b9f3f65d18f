// `screen` and `inputbox` on a real X server: the server's size, the dialog's
// place and size, typed text (UTF-8 too), the selected initial text, Escape,
// the close box, the mouse, and where the display module is looked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

#include "x_server.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kBin = KORVA_BIN_DIR;
const std::string kKorva = kBin + "/korva";

// The colour the edit field marks selected text with.
constexpr uint32_t kSelection = 0x0078d7;

e2e::Child ask(const e2e::XServer& x, const std::string& script) { return x.start({kKorva, "-c", script}); }

// Waits for the dialog titled `title` and for it to take the keyboard focus.
unsigned long dialog(const e2e::XServer& x, const std::string& title) {
  unsigned long w = x.wait_for_window(title);
  EXPECT_NE(w, 0u) << "no window titled " << title;
  if (w) {
    EXPECT_TRUE(x.wait_for_focus(w)) << "the dialog did not take the focus";
  }
  return w;
}

// Position and size as xdotool reports them: "x,y wxh".
std::string geometry(const e2e::XServer& x, unsigned long w) {
  std::string out = x.xdotool({"getwindowgeometry", std::to_string(w)}).out;
  std::smatch m;
  if (!std::regex_search(out, m, std::regex(R"(Position: (\d+,\d+).*\n\s*Geometry: (\d+x\d+))"))) return out;
  return m[1].str() + " " + m[2].str();
}

// The window once it has stopped changing (the dialog redraws after each
// key xdotool sent): two captures in a row alike.
e2e::Image settled(const e2e::XServer& x, unsigned long w) {
  e2e::Image last = x.capture(w);
  for (int tries = 0; tries < 40; ++tries) {
    std::this_thread::sleep_for(50ms);
    e2e::Image now = x.capture(w);
    if (now.pixels == last.pixels) return now;
    last = std::move(now);
  }
  return last;
}

// Whether the inside of the edit field (at (5, 29), width - 20 by 24, less
// its frame) shows `colour` anywhere.
bool field_shows(const e2e::Image& image, uint32_t colour) {
  for (int y = 29 + 2; y < 29 + 24 - 2; ++y)
    for (int px = 5 + 2; px < image.width - 15 - 2; ++px)
      if (image.at(px, y) == colour) return true;
  return false;
}

TEST(Screen, IsTheServersSize) {
  e2e::XServer x(1000, 700);
  ASSERT_TRUE(x.started()) << x.error();
  e2e::ProgramRun r = x.run({kKorva, "-c", "puts \"[screen width] [screen Height]\""});
  EXPECT_EQ(r.out, "1000 700\n") << r.err;
  EXPECT_EQ(r.status, 0);
}

// The module is looked for beside the program, then in ../lib/korva/; where
// it is found nowhere the answers are those for no display.
TEST(Screen, WhereTheModuleIsLookedFor) {
  e2e::XServer x(640, 480);
  ASSERT_TRUE(x.started()) << x.error();
  fs::path root = fs::path(testing::TempDir()) / ("korva_display_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "bin");
  fs::create_directories(root / "lib/korva");
  fs::copy_file(kKorva, root / "bin/korva");
  const std::string script = "puts [screen width]";
  EXPECT_EQ(x.run({(root / "bin/korva").string(), "-c", script}).out, "0\n");
  fs::copy_file(kBin + "/korva_display.so", root / "lib/korva/korva_display.so");
  EXPECT_EQ(x.run({(root / "bin/korva").string(), "-c", script}).out, "640\n");
  fs::remove_all(root);
}

TEST(InputBox, ReturnsTypedText) {
  e2e::XServer x(1000, 700);
  ASSERT_TRUE(x.started()) << x.error();
  ASSERT_TRUE(x.add_keys({"ediaeresis", "EuroSign"}));
  e2e::Child c = ask(x, "puts <[inputbox {Your name:} Greeting]>");
  unsigned long w = dialog(x, "Greeting");
  EXPECT_EQ(geometry(x, w), "350,285 300x130");  // 30% of the width, 130 high, centred
  x.xdotool({"type", "--delay", "20", "Zoë 42 €"});
  x.xdotool({"key", "Return"});
  e2e::ProgramRun r = c.finish();
  EXPECT_EQ(r.out, "<Zoë 42 €>\n") << r.err;
  EXPECT_EQ(r.status, 0);
}

TEST(InputBox, InitialTextIsSelectedAndTypingReplacesIt) {
  e2e::XServer x(800, 600);
  ASSERT_TRUE(x.started()) << x.error();
  e2e::Child c = ask(x, "puts <[inputbox {Number of balls:} Configuration 80 -x 10 -y 20 -w 300 -h 150]>");
  unsigned long w = dialog(x, "Configuration");
  EXPECT_EQ(geometry(x, w), "10,20 300x150");
  EXPECT_TRUE(field_shows(settled(x, w), kSelection)) << "the initial text is not shown selected";
  x.xdotool({"type", "12"});
  EXPECT_FALSE(field_shows(settled(x, w), kSelection));
  x.xdotool({"key", "Return"});
  EXPECT_EQ(c.finish().out, "<12>\n");
}

TEST(InputBox, InitialTextKeptWhenConfirmed) {
  e2e::XServer x(800, 600);
  ASSERT_TRUE(x.started()) << x.error();
  e2e::Child c = ask(x, "puts <[inputbox Balls: Configuration 80]>");
  dialog(x, "Configuration");
  x.xdotool({"key", "End", "5", "Return"});
  EXPECT_EQ(c.finish().out, "<805>\n");
}

TEST(InputBox, CancelledIsEmpty) {
  e2e::XServer x(800, 600);
  ASSERT_TRUE(x.started()) << x.error();
  struct Way {
    const char* name;
    std::function<void(unsigned long)> cancel;
  };
  const Way ways[] = {
      {"Escape", [&](unsigned long) { x.xdotool({"type", "abc"}), x.xdotool({"key", "Escape"}); }},
      {"close box", [&](unsigned long w) { x.xdotool({"type", "abc"}), x.close_window(w); }},
      {"Tab to Cancel, Enter", [&](unsigned long) { x.xdotool({"key", "Tab", "Tab", "Return"}); }},
      {"Alt+C", [&](unsigned long) { x.xdotool({"key", "alt+c"}); }},
  };
  for (const auto& way : ways) {
    e2e::Child c = ask(x, "puts <[inputbox Name: Input default]>; puts done");
    unsigned long w = dialog(x, "Input");
    way.cancel(w);
    e2e::ProgramRun r = c.finish();
    EXPECT_EQ(r.out, "<>\ndone\n") << way.name;
    EXPECT_EQ(r.status, 0) << way.name;
  }
}

TEST(InputBox, OkWithTheMouse) {
  e2e::XServer x(800, 600);
  ASSERT_TRUE(x.started()) << x.error();
  e2e::Child c = ask(x, "puts <[inputbox Name: Mouse text -w 300 -h 150]>");
  unsigned long w = dialog(x, "Mouse");
  // Ok is 75 x 24 at (width/2 - 105, height - 60).
  x.xdotool({"mousemove", "--window", std::to_string(w), "90", "100", "click", "1"});
  EXPECT_EQ(c.finish().out, "<text>\n");
}

TEST(InputBox, PasswordShowsStars) {
  e2e::XServer x(800, 600);
  ASSERT_TRUE(x.started()) << x.error();
  // The same text typed into a plain field and a password field must look
  // different, and the password field must answer the text itself.
  e2e::Image plain, hidden;
  for (bool password : {false, true}) {
    e2e::Child c = ask(x, std::string("puts <[inputbox Secret: Login") + (password ? " -password" : "") + "]>");
    unsigned long w = dialog(x, "Login");
    x.xdotool({"type", "iiii"});
    (password ? hidden : plain) = settled(x, w);
    x.xdotool({"key", "Return"});
    EXPECT_EQ(c.finish().out, "<iiii>\n");
  }
  ASSERT_EQ(plain.width, hidden.width);
  EXPECT_NE(plain.pixels, hidden.pixels);
}

}  // namespace
