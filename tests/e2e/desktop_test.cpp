// msgbox and clipboard on a real X server: the message box's place, keys,
// mouse and close box; the clipboard set by one korva and read by another.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>

#include "x_server.h"

namespace {

using namespace std::chrono_literals;

const std::string kKorva = std::string(KORVA_BIN_DIR) + "/korva";

unsigned long shown(const e2e::XServer& x, const std::string& title) {
  unsigned long w = x.wait_for_window(title);
  EXPECT_NE(w, 0u) << "no window titled " << title;
  if (w) {
    EXPECT_TRUE(x.wait_for_focus(w)) << "the message box did not take the focus";
  }
  return w;
}

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

Geometry geometry(const e2e::XServer& x, unsigned long w) {
  std::string out = x.xdotool({"getwindowgeometry", std::to_string(w)}).out;
  std::smatch m;
  Geometry g;
  if (std::regex_search(out, m, std::regex(R"(Position: (\d+),(\d+).*\n\s*Geometry: (\d+)x(\d+))")))
    g = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
  return g;
}

TEST(MessageBox, KeysAnswerTheButtons) {
  e2e::XServer x(800, 600);
  ASSERT_TRUE(x.started()) << x.error();
  struct Case {
    const char* type;
    std::vector<std::string> keys;
    const char* answer;
  };
  const Case cases[] = {
      {"ok", {"Return"}, "ok"},
      {"okcancel", {"Return"}, "ok"},            // the first button has the focus
      {"okcancel", {"Tab", "Return"}, "cancel"},
      {"yesnocancel", {"Right", "space"}, "no"},
      {"yesno", {"Escape"}, "no"},               // Escape: the last button
      {"yesno", {"y"}, "yes"},                   // a button's first letter
      {"retrycancel", {"alt+c"}, "cancel"},
      {"abortretryignore", {"i"}, "ignore"},
  };
  for (const auto& c : cases) {
    e2e::Child k = x.start({kKorva, "-c", std::string("puts <[msgbox {Disk nearly full} Notice ") + c.type + "]>"});
    shown(x, "Notice");
    std::vector<std::string> args = {"key"};
    args.insert(args.end(), c.keys.begin(), c.keys.end());
    x.xdotool(args);
    e2e::ProgramRun r = k.finish();
    EXPECT_EQ(r.out, std::string("<") + c.answer + ">\n") << c.type << " " << r.err;
    EXPECT_EQ(r.status, 0);
  }
}

TEST(MessageBox, CentredAndAnsweredWithTheMouseOrTheCloseBox) {
  e2e::XServer x(1000, 700);
  ASSERT_TRUE(x.started()) << x.error();
  e2e::Child k = x.start({kKorva, "-c", "puts <[msgbox {Save the changes?} Editor yesno]>"});
  unsigned long w = shown(x, "Editor");
  Geometry g = geometry(x, w);
  EXPECT_EQ(g.x, (1000 - g.width) / 2);
  EXPECT_EQ(g.y, (700 - g.height) / 2);
  // Two buttons of 75 x 24, 8 apart, centred on a row 12 above the bottom:
  // the middle of "No".
  int no_x = (g.width - 158) / 2 + 83 + 37, no_y = g.height - 12 - 12;
  x.xdotool({"mousemove", "--window", std::to_string(w), std::to_string(no_x), std::to_string(no_y), "click", "1"});
  EXPECT_EQ(k.finish().out, "<no>\n");

  e2e::Child closed = x.start({kKorva, "-c", "puts <[msgbox {Really?} Closing okcancel]>; puts done"});
  w = shown(x, "Closing");
  x.close_window(w);
  EXPECT_EQ(closed.finish().out, "<cancel>\ndone\n");
}

// Whether any pixel of `image` inside `r` (x, y, w, h) has `colour`.
bool shows(const e2e::Image& image, int x, int y, int w, int h, uint32_t colour) {
  for (int py = y; py < y + h && py < image.height; ++py)
    for (int px = x; px < x + w && px < image.width; ++px)
      if (image.at(px, py) == colour) return true;
  return false;
}

TEST(MessageBox, DrawsItsLinesAndTheFocusedButton) {
  e2e::XServer x(800, 600);
  ASSERT_TRUE(x.started()) << x.error();
  Geometry heights[2];
  for (int lines = 1; lines <= 2; ++lines) {
    std::string text = lines == 1 ? "{First line}" : "\"First line\nSecond line\"";
    e2e::Child k = x.start({kKorva, "-c", "puts <[msgbox " + text + " Lines okcancel]>"});
    unsigned long w = shown(x, "Lines");
    Geometry g = geometry(x, w);
    heights[lines - 1] = g;
    e2e::Image image;
    for (int tries = 0; tries < 40 && !shows(image, 0, 0, g.width, g.height, 0x0078d7); ++tries) {
      std::this_thread::sleep_for(50ms);
      image = x.capture(w);
    }
    // Text in black from (12, 12), one row of 20 pixels a line.
    EXPECT_TRUE(shows(image, 12, 12, g.width - 24, 20, 0x000000)) << "no text on the first line";
    if (lines == 2) {
      EXPECT_TRUE(shows(image, 12, 32, g.width - 24, 20, 0x000000)) << "no text on the second line";
    }
    // OK, the first of two buttons, has the focus frame; Cancel has none.
    int row = 2 * 75 + 8, first = (g.width - row) / 2, top = g.height - 12 - 24;
    EXPECT_TRUE(shows(image, first, top, 75, 2, 0x0078d7));
    EXPECT_FALSE(shows(image, first + 83, top, 75, 24, 0x0078d7));
    x.xdotool({"key", "Return"});
    EXPECT_EQ(k.finish().out, "<ok>\n");
  }
  EXPECT_EQ(heights[1].height, heights[0].height + 20);
}

TEST(Clipboard, SetByOneProgramReadByAnother) {
  e2e::XServer x(640, 480);
  ASSERT_TRUE(x.started()) << x.error();
  EXPECT_EQ(x.run({kKorva, "-c", "puts <[clipboard]>"}).out, "<>\n");  // nobody holds it yet
  // The setter ends at once (its background holder keeps none of its
  // streams), and the text outlives it.
  e2e::ProgramRun set = x.run({kKorva, "-c", "puts [clipboard {Grüße, 1 + 1 = 2}]"}, 5s);
  EXPECT_FALSE(set.timed_out);
  EXPECT_EQ(set.out, "1\n") << set.err;
  EXPECT_EQ(x.run({kKorva, "-c", "puts <[clipboard]>"}).out, "<Grüße, 1 + 1 = 2>\n");
  // Setting again takes it over from the first holder.
  e2e::ProgramRun again = x.run({kKorva, "-c", "clipboard second; puts <[clipboard]>"});
  EXPECT_EQ(again.out, "<second>\n") << again.err;
  EXPECT_EQ(x.run({kKorva, "-c", "puts <[clipboard]>"}).out, "<second>\n");
}

}  // namespace
