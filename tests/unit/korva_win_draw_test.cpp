// The drawing and text subcommands of `win`: the calls they make on the
// window system (shapes, colours, bounds, cells) and their colour rules.
#include <vector>

#include "korva_win/colours.h"
#include "korva_win/window.h"
#include "korva_win_win_test.h"

namespace {

// A drawing row: the words given to win, the window-system calls expected, and the expected result
// text.
struct DrawCase {
  const char* words;
  std::vector<std::string> calls;  // recorded after create
  const char* result;
};

}  // namespace

// Colours reach the window system with red in the low byte. #ff0000 becomes 0x0000ff, and #fff is
// read as the number 0xfff, not expanded, so it becomes 0xff0f00. A -round rect without a number
// gets radius 10, while -4 gives 0.
TEST_F(WinTest, Shapes) {
  const DrawCase cases[] = {
      // The script's ball: one wide zero-length line.
      {"circle 100 50 0 20 -fill", {"line 100,50-100,50 solid/20/0x000000"}, "1"},
      {"circle 100 50 #ff0000 20 -fill", {"line 100,50-100,50 solid/20/0x0000ff"}, "1"},
      {"circle 100 50 #fff 9", {"ellipse 96,46-105,55 solid/1/0xff0f00 fill hollow"}, "1"},
      {"circle 100 50 red 20 -fill #00ff00", {"ellipse 90,40-110,60 solid/1/0x0000ff fill 0x00ff00"}, "1"},
      {"circle 100 50 red 20 -fill green", {"ellipse 90,40-110,60 solid/1/0x0000ff fill 0x00ff00"}, "1"},
      {"circle 100 50 red 1", {"ellipse 99,49-101,51 solid/1/0x0000ff fill hollow"}, "1"},
      {"circle -5 -5 red 4", {"ellipse -2,-2-2,2 solid/1/0x0000ff fill hollow"}, "1"},
      {"circle 10 10", {"ellipse 10,10-11,11 solid/1/0xa9a9a9 fill hollow"}, "1"},
      {"circle 10 10 -dot 6", {"ellipse 7,7-13,13 dot/1/0xa9a9a9 fill hollow"}, "1"},
      // The word after -fill is read as the fill colour too: palette index 6.
      {"circle 10 11 -fill 6", {"ellipse 7,8-13,14 solid/1/0xa9a9a9 fill 0x0045ff"}, "1"},
      {"line 1 2 30 40", {"line 1,2-30,40 solid/0/0x000000"}, "1"},
      {"line -1 2 30 40 white 3 -dash", {"line 0,2-30,40 dash/3/0xffffff"}, "1"},
      {"line 1 2 30 40 -dotdash", {"line 1,2-30,40 dashdot/0/0x000000"}, "1"},
      // Four edges; the far corner stays out as the lines leave out their end points.
      {"rect 1 1 0 0",
       {"line 1,1-2,1 solid/0/0x000000", "line 1,1-1,2 solid/0/0x000000", "line 1,2-2,2 solid/0/0x000000",
        "line 2,1-2,2 solid/0/0x000000"},
       "<unchanged>"},
      {"rect 10 10 5 3 red 0 -fill", {"fill 10,10-15,13 0x0000ff"}, "<unchanged>"},
      {"rect 10 10 5 3 red 0 -fill #00ff00", {"fill 10,10-15,13 0x00ff00"}, "<unchanged>"},
      {"rect 10 10 50 30 red 2 -round", {"roundrect 10,10-60,40 r10 solid/2/0x0000ff fill 0x0000ff"}, "<unchanged>"},
      {"rect 10 10 50 30 red 2 -round -4", {"roundrect 10,10-60,40 r0 solid/2/0x0000ff fill 0x0000ff"},
       "<unchanged>"},
      {"ellipse 10 20 30 40", {"ellipse 10,20-40,60 solid/1/0xff0000 fill 0xff0000"}, "<unchanged>"},
      {"ellipse 10 20 0 40 red 3 -fill yellow -dash", {"ellipse 10,20-11,60 dash/3/0x0000ff fill 0x00ffff"},
       "<unchanged>"},
      {"para 10 10 20 30 0 90",
       {"line 10,10-30,10 solid/1/0x000000", "line 30,10-30,40 solid/1/0x000000",
        "line 30,40-10,40 solid/1/0x000000", "line 10,10-10,40 solid/1/0x000000"},
       "<unchanged>"},
      {"pset 0 -4", {"pixel 1,1 0xa9a9a9"}, "1"},
      {"pset 5 6 #123456", {"pixel 5,6 0x563412"}, "1"},
      {"cls", {"fill 0,0-800,600 0x000000"}, "<unchanged>"},
      {"cls blue", {"fill 0,0-800,600 0xff0000"}, "<unchanged>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    // SetUp runs again for each row, so every case starts from a fresh window and an empty
    // recording.
    SetUp();
    ASSERT_EQ(win("create").code, 0);
    // create's own calls are cleared so that only the row's drawing is compared.
    ws().calls.clear();
    const WinRun r = win(c.words);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(ws().calls, c.calls);
  }
}

// moveto stores 40,-3, which the calls show as 40,0. Each lineto draws from its own point to that
// stored point, and the stored point does not move.
TEST_F(WinTest, LinetoDrawsToTheStoredPosition) {
  ASSERT_EQ(win("create").code, 0);
  EXPECT_EQ(win("moveto 40 -3").result, "1");
  ws().calls.clear();
  win("lineto 5 6 red 2");
  win("lineto 7 8");
  EXPECT_EQ(ws().calls, (std::vector<std::string>{"line 5,6-40,0 solid/2/0x0000ff", "line 7,8-40,0 solid/0/0x000000"}));
}

// Fixed bounds make the random answer predictable and pin how odd bounds are treated; the
// unbounded call is checked only for its #rrggbb shape.
TEST_F(WinTest, RndColor) {
  struct Case {
    const char* words;
    const char* result;
  };
  for (const Case& c : {Case{"rndcolor 5 5", "#000005"}, Case{"rndcolor 0 -7", "#000001"},
                        Case{"rndcolor - 1", "#000001"}, Case{"rndcolor 16777215 -", "#ffffff"}}) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(win(c.words).result, c.result);
  }
  const std::string any = win("rndcolor").result;
  ASSERT_EQ(any.size(), 7u);
  EXPECT_EQ(any[0], '#');
}

// Names match without regard to case, and both gray spellings are accepted. A decimal word is the
// index itself. An unknown name or one with trailing text gives 7, and an empty name or null gives
// 0. Indices outside 0..15 answer the same colour as index 5.
TEST_F(WinTest, ColourNames) {
  struct Case {
    const char* name;
    long index;
  };
  const Case cases[] = {{"", 0},        {"CyAn", 11},     {"cyan", 11},  {"darkgray", 8}, {"DarkGrey", 8},
                        {"gray", 7},    {"white", 15},    {"orange", 7}, {"12", 12},      {"DARKMAGENTA", 5},
                        {"black", 0},   {"darkyellow", 6}, {"-3", -3},   {"1x", 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(korva_win::colour_index(c.name), c.index);
  }
  EXPECT_EQ(korva_win::colour_index(nullptr), 0);
  EXPECT_EQ(korva_win::palette_colour(5), 0x808080u);
  EXPECT_EQ(korva_win::palette_colour(16), 0x808080u);
  EXPECT_EQ(korva_win::palette_colour(-1), 0x808080u);
  EXPECT_EQ(korva_win::palette_colour(6), 0x0045FFu);
}

// A # word is read as hex after blanks and a 0x or &h prefix, stops at the first non-hex
// character, and is stored with its byte order reversed. #12zz reads 0x12 and is stored as
// 0x120000. #11223344 keeps its low three bytes, giving 0x443322.
TEST_F(WinTest, ColourWords) {
  struct Case {
    const char* word;
    korva_win::Colour value;
  };
  const Case cases[] = {
      {"#ff0000", 0x0000FF},   {"#fff", 0xFF0F00},          {"# \t0xFF", 0xFF0000},    {"#&h00ff00", 0x00FF00},
      {"#0X0000ff", 0xFF0000}, {"#12zz", 0x120000},         {"#", 0x000000},           {"#11223344", 0x443322},
      {"#00000000000000001", 0},  // 17 digits
      {"red", 0x0000FF},       {"268", 0x0000FF},  // only the low 8 bits of an index count: 12
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(korva_win::colour_word(c.word), c.value);
  }
}

// gotoxy counts cells from 1: cell 3,2 with a 10x18 cell starts at 20,18. xpos 3 answers 30 by the
// same cell width.
TEST_F(WinTest, TextAtTheGridCell) {
  ASSERT_EQ(win("create").code, 0);
  win("textcolor white red");
  win("gotoxy 3 2");
  ws().calls.clear();
  EXPECT_EQ(win("puts Hi").result, "<unchanged>");
  win("setpos 3 2");
  win("puts Hi");
  win("gotoxy 3 2 -t");
  win("puts Hi");
  win("font -bold -underline -name Serif");
  win("gotoxy 1 1");
  win("puts Hi -rot 90 -size 30");
  win("font -clear");
  win("textcolor");
  win("puts Hi");
  EXPECT_EQ(ws().calls,
            (std::vector<std::string>{
                "text 20,18 \"Hi\" face=- size=20 cell=10x18 rot=0 0xffffff on 0x0000ff",
                "text 2,1 \"Hi\" face=- size=20 cell=10x18 rot=0 0xffffff on 0x0000ff",
                "text 20,18 \"Hi\" face=- size=20 cell=10x18 rot=0 0xffffff on 0x0000ff",
                "text 0,0 \"Hi\" face=Serif size=30 cell=0x0 bold underline rot=90 0xffffff on 0x0000ff",
                "text 0,0 \"Hi\" face=- size=20 cell=10x18 underline rot=0 0xa9a9a9 on 0x000000",
            }));
  EXPECT_EQ(win("wherex").result, "0");
  EXPECT_EQ(win("xpos 3").result, "30");
  EXPECT_EQ(win("ypos").result, "18");
  win("font -size 2");
  // A requested size of 2 is raised to 4.
  EXPECT_EQ(korva_win::window_state().font_size, 4);
  EXPECT_EQ(win("xpos 3").result, "0");  // no grid at this size
}

// -t counts in the text cells of each font size. With plain create, cell 3,3 lands at 20,36, two
// 10x18 cells in; the other sizes imply 8x12 and 58x88 cells.
TEST_F(WinTest, GotoxyConvertsCellsForEachSize) {
  struct Case {
    const char* create;
    const char* x;
    const char* y;
  };
  for (const Case& c : {Case{"create", "20", "36"}, Case{"create -smallfont", "16", "24"},
                        Case{"create -largefont", "116", "176"}}) {
    SCOPED_TRACE(c.create);
    SetUp();
    win(c.create);
    win("gotoxy 3 3 -t");
    EXPECT_EQ(win("wherex").result, c.x);
    EXPECT_EQ(win("wherey").result, c.y);
  }
}

// Each frame row is one text call at its cell's pixel position. -nofill sends the two sides of a
// middle row as separate texts, leaving the inside undrawn, and -solid repeats a single block
// character on each row.
TEST_F(WinTest, BoxFrames) {
  ASSERT_EQ(win("create").code, 0);
  ws().calls.clear();
  EXPECT_EQ(win("box 2 1 4 3 white blue -single").result, "1");
  win("box 1 1 3 3 -nofill");
  win("box 1 5 1 2 -solid");
  const std::string s = " face=- size=20 cell=10x18 rot=0 0xffffff on 0xff0000";
  const std::string d = " face=- size=20 cell=10x18 rot=0 0xa9a9a9 on 0x000000";
  EXPECT_EQ(ws().calls, (std::vector<std::string>{
                            "text 10,0 \"<250C><2500><2500><2510>\"" + s,
                            "text 10,18 \"<2502>  <2502>\"" + s,
                            "text 10,36 \"<2514><2500><2500><2518>\"" + s,
                            "text 0,0 \"<2554><2550><2557>\"" + d,
                            "text 0,18 \"<2551>\"" + d,
                            "text 20,18 \"<2551>\"" + d,
                            "text 0,36 \"<255A><2550><255D>\"" + d,
                            "text 0,72 \"<2588>\"" + d,
                            "text 0,90 \"<2588>\"" + d,
                        }));
}

// The first word is valid UTF-8 and decodes to a single code point. The second is not valid UTF-8,
// so each of its bytes is read as a code page 437 character.
TEST_F(WinTest, TextIsUtf8OrCodePage437) {
  ASSERT_EQ(win("create").code, 0);
  ws().calls.clear();
  win("puts \xC3\xA9");  // UTF-8 e acute
  win("puts \xC9\xCD");  // code page 437 frame bytes
  ASSERT_EQ(ws().calls.size(), 2u);
  EXPECT_EQ(ws().calls[0].substr(0, 16), "text 0,0 \"<00E9>");
  EXPECT_EQ(ws().calls[1].substr(0, 22), "text 0,0 \"<2554><2550>");
}
