// The window rules of `win`: create and close, the events that end the
// screensaver, paint counting, snooze, preview, and the reports of bad calls.
#include <chrono>

#include "korva_win/plugin_state.h"
#include "korva_win/window.h"
#include "korva_win_win_test.h"

using korva_win::EventKind;
using korva_win::kKeyEscape;
using korva_win::kKeySpace;
using korva_win::window_state;

namespace {

// One queued event of a case, with the same defaults as push, so a row spells out only the fields
// its kind needs.
struct Ev {
  EventKind kind;
  int x = 0, y = 0;
  bool button = false;
  int key = 0;
};

// One rule of the event table: the options for win create, whether window 77 then becomes the
// preview parent, the events queued, and what the second win active should answer.
struct RuleCase {
  const char* name;
  const char* create;   // options of win create
  bool preview;         // win preview 77 after creating
  std::vector<Ev> events;
  const char* active;   // win active after one pump
};

}  // namespace

TEST_F(WinTest, EventsThatEndTheScreensaver) {
  // With -movequit, a move ends the screensaver once it is 20 pixels or more from the recorded
  // position on either axis, so 19-pixel steps keep it and 20 ends it. The first move only records
  // a position, and in preview mode moves, button moves and lost focus do not end it.
  const RuleCase cases[] = {
      {"19-pixel steps", "-movequit", false,
       {{EventKind::mouse_move, 5, 5}, {EventKind::mouse_move, 24, 5}, {EventKind::mouse_move, 43, 24},
        {EventKind::mouse_move, 62, 43}},
       "1"},
      {"20 pixels across", "-movequit", false, {{EventKind::mouse_move, 5, 5}, {EventKind::mouse_move, 25, 5}}, "0"},
      {"20 pixels down", "-movequit", false, {{EventKind::mouse_move, 5, 5}, {EventKind::mouse_move, 5, 25}}, "0"},
      {"20 pixels back", "-movequit", false, {{EventKind::mouse_move, 40, 40}, {EventKind::mouse_move, 20, 40}},
       "0"},
      {"first move only recorded", "-movequit", false, {{EventKind::mouse_move, 600, 400}}, "1"},
      {"jump without -movequit", "", false, {{EventKind::mouse_move, 5, 5}, {EventKind::mouse_move, 300, 5}}, "1"},
      {"button move", "", false, {{EventKind::mouse_move, 5, 5, true}}, "0"},
      {"button move in preview", "", true, {{EventKind::mouse_move, 5, 5, true}}, "1"},
      {"jump in preview", "-movequit", true, {{EventKind::mouse_move, 5, 5}, {EventKind::mouse_move, 300, 5}}, "1"},
      {"escape", "", false, {{EventKind::key_down, 0, 0, false, kKeyEscape}}, "0"},
      {"space", "", false, {{EventKind::key_down, 0, 0, false, kKeySpace}}, "0"},
      {"other key", "", false, {{EventKind::key_down, 0, 0, false, 'A'}}, "1"},
      {"lost focus", "-closeonlostfocus", false, {{EventKind::focus_lost}}, "0"},
      {"lost focus, not asked", "", false, {{EventKind::focus_lost}}, "1"},
      {"lost focus in preview", "-closeonlostfocus", true, {{EventKind::focus_lost}}, "1"},
      {"window manager's close", "", false, {{EventKind::close_request}}, "0"},
      {"parent went away", "", false, {{EventKind::destroyed}}, "0"},
      {"paint", "", false, {{EventKind::paint}}, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets the fixture without TearDown, so each row starts from fresh plug-in and window state
    // and a fresh factory.
    SetUp();
    ASSERT_EQ(win(std::string("create ") + c.create).code, 0);
    if (c.preview) {
      ASSERT_EQ(win("preview 77").code, 0);
    }
    for (const auto& e : c.events) push(e.kind, e.x, e.y, e.button, e.key);
    // The queued events are pumped during this call, so they only show in the next answer.
    EXPECT_EQ(win("active").result, "1");  // taken before the pump
    EXPECT_EQ(win("active").result, c.active);
    // The user's close keeps the window counted until win close.
    EXPECT_EQ(korva_win::state().window_count, 1);
    // The recording system still holds its window exactly when active answers 1, whatever ended
    // it.
    EXPECT_EQ(ws().has_window(), std::string(c.active) == "1");
  }
}

// Without -movequit, a jump of 295 pixels only shows the cursor. Because the jump is not recorded,
// the move to 24 is measured from (5, 5), a step of 19, and becomes the recorded position.
TEST_F(WinTest, JumpWithoutMoveQuitShowsTheCursorAndKeepsThePosition) {
  ASSERT_EQ(win("create").code, 0);
  win("cursor hide");
  win("cursor show");
  EXPECT_FALSE(ws().cursor_visible);  // the display counter: -2 + 1
  push(EventKind::mouse_move, 5, 5);
  push(EventKind::mouse_move, 300, 5);  // shows the cursor, not recorded
  push(EventKind::mouse_move, 24, 5);   // 19 from the recorded (5, 5)
  win("active");
  EXPECT_TRUE(ws().cursor_visible);
  EXPECT_EQ(window_state().last_mouse_x, 24);
}

// While a window is counted, a second create fails with an empty result. A window the user ended
// still counts, so only win close lets the third create succeed and return the new window's id.
TEST_F(WinTest, CreateTwiceUntilClosed) {
  ASSERT_EQ(win("create").code, 0);
  const WinRun again = win("create");
  EXPECT_EQ(again.code, 1);
  EXPECT_EQ(again.result, "");
  EXPECT_EQ(again.out, "win create: A window is already open\n");
  push(EventKind::key_down, 0, 0, false, kKeyEscape);
  win("active");
  EXPECT_EQ(win("create").code, 1);  // closed by the user, not yet by win close
  EXPECT_EQ(win("close").code, 0);
  EXPECT_EQ(korva_win::state().window_count, 0);
  const WinRun third = win("create");
  EXPECT_EQ(third.code, 0);
  EXPECT_EQ(third.result, std::to_string(ws().window_id()));
}

// Each row is checked against the first call the recording system logs. Sizes below 1 become 1 and
// negative positions become 0, and the later font option wins. An unknown option is ignored, and
// -fullscreen takes the 1024x768 display. -into takes the 320x240 parent whatever size was asked
// for, reading 0x4d as 77 and root as window 0.
TEST_F(WinTest, CreateOptions) {
  struct Case {
    const char* words;
    const char* created;
    int font_size;
  };
  const Case cases[] = {
      {"create", "create windowed 0,0 800x600", 20},
      {"create -w 0 -h -5 -x -3", "create windowed 0,0 1x1", 20},
      {"create -x 10 -y 20 -w 300 -h 200 -smallfont", "create windowed 10,20 300x200", 12},
      {"create -largefont -smallfont", "create windowed 0,0 800x600", 12},
      {"create -largefont -bogus", "create windowed 0,0 800x600", 88},
      {"create -fullscreen -w 5", "create fullscreen 0,0 1024x768", 20},
      {"create -into 77 -w 5", "create inside 77 320x240", 20},
      {"create -into 0x4d -fullscreen", "create inside 77 320x240", 20},
      {"create -into root", "create inside 0 1024x768", 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    SetUp();
    ASSERT_EQ(win(c.words).code, 0);
    ASSERT_FALSE(ws().calls.empty());
    EXPECT_EQ(ws().calls[0], c.created);
    EXPECT_EQ(window_state().font_size, c.font_size);
  }
  SetUp();
  win("create -fullscreen");
  EXPECT_EQ(window_state().class_name, "Korva");
  EXPECT_FALSE(window_state().windowed);
  EXPECT_EQ(win("width").result, "1024");
  EXPECT_EQ(win("height").result, "768");
}

// A parent that does not exist gives two report lines, the lookup's and create's own.
TEST_F(WinTest, IntoAWindowOfAnotherProgram) {
  ASSERT_EQ(win("create -into 77").code, 0);
  EXPECT_EQ(win("width").result, "320");
  EXPECT_EQ(win("height").result, "240");
  EXPECT_EQ(win("active").result, "1");
  win("close");
  const WinRun missing = win("create -into 12345");
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.out, "win create: No window 12345\nwin create: Failed to create a window\n");
}

// Centering on the 1024x768 display: (1024 - 200) / 2 = 412 and (768 - 100) / 2 = 334, logged
// after the window is made.
TEST_F(WinTest, CenterMovesTheWindow) {
  ASSERT_EQ(win("create -w 200 -h 100 -center").code, 0);
  EXPECT_EQ(ws().calls.back(), "move 412,334");
}

// Columns and rows depend on both the size and the font option, so each row creates in a fresh
// state.
TEST_F(WinTest, GridOfTheCreatedWindow) {
  struct Case {
    const char* words;
    const char* columns;
    const char* rows;
  };
  const Case cases[] = {
      {"create", "81", "34"},                              // 801/10+1, 601/18+1
      {"create -smallfont -w 639 -h 479", "81", "41"},      // 640/8+1, 480/12+1
      {"create -largefont -w 1160 -h 880", "20", "10"},    // 1161/58, 881/88
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    SetUp();
    win(c.words);
    EXPECT_EQ(win("columns").result, c.columns);
    EXPECT_EQ(win("rows").result, c.rows);
  }
}

// This factory makes systems whose create fails and does not set RecordingWindowSystem::last, so
// nothing in this test goes through ws().
TEST_F(WinTest, NoDisplay) {
  korva_win::set_window_system_factory([]() -> std::unique_ptr<korva_win::WindowSystem> {
    auto ws = std::make_unique<korva_win::RecordingWindowSystem>();
    ws->fail_create = true;
    return ws;
  });
  // Windowed and fullscreen requests fail alike: the result is 0, the output has the display
  // report and create's own line, and no window is counted.
  for (const char* words : {"create", "create -fullscreen"}) {
    const WinRun r = win(words);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.result, "0");
    EXPECT_EQ(r.out, "win create: Cannot open display ':99'\nwin create: Failed to create a window\n");
    EXPECT_EQ(korva_win::state().window_count, 0);
  }
  EXPECT_EQ(win("active").result, "0");
  EXPECT_EQ(win("circle 10 10 red 5").code, 0);  // nothing to draw on
}

// paint N answers 1 once N paint events have arrived since the last reset. An answer of 0 keeps
// the count, and -poll answers whether any arrived without resetting. Here two paints and then one
// more reach 3, and a threshold of 0 acts as 1.
TEST_F(WinTest, PaintCount) {
  ASSERT_EQ(win("create").code, 0);
  EXPECT_EQ(win("paint").result, "0");
  push(EventKind::paint);
  push(EventKind::paint);
  win("active");
  EXPECT_EQ(win("paint 3").result, "0");
  EXPECT_EQ(win("paint -poll 3").result, "1");  // something arrived; not reset
  push(EventKind::paint);
  win("active");
  EXPECT_EQ(win("paint 3").result, "1");
  EXPECT_EQ(win("paint 3").result, "0");  // counting starts again
  push(EventKind::paint);
  win("active");
  EXPECT_EQ(win("paint 0").result, "1");  // a threshold below 1 is 1
}

TEST_F(WinTest, Snooze) {
  ASSERT_EQ(win("create").code, 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(win("snooze 50").result, "0");
  // At least one round of 100 ms (less a little: the sleep counts whole
  // milliseconds of another clock).
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
  // With a space queued, the first round's pump ends the window, so snooze returns 1 well before
  // 5000 ms.
  push(EventKind::key_down, 0, 0, false, kKeySpace);
  const auto closing = std::chrono::steady_clock::now();
  EXPECT_EQ(win("snooze 5000").result, "1");  // the window closed during the first round
  EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::milliseconds(4000));
}

// The pump presents only when something was drawn since the last present, and any number of
// drawings share that one present.
TEST_F(WinTest, ThePumpShowsWhatWasDrawn) {
  ASSERT_EQ(win("create").code, 0);
  win("active");
  const int before = ws().presents;
  win("active");
  EXPECT_EQ(ws().presents, before);  // nothing new
  win("circle 10 10 red 5 -fill");
  win("circle 20 10 red 5 -fill");
  win("active");
  EXPECT_EQ(ws().presents, before + 1);  // one copy per frame
}

// Preview moves the window into the 320x240 parent and takes decimal or hex ids in either case. It
// switches off both move rules even though -movequit was given, and it titles the window Preview.
TEST_F(WinTest, Preview) {
  ASSERT_EQ(win("create -fullscreen -movequit").code, 0);
  for (const char* id : {"preview 77", "preview 0x4d", "preview 0X4D"}) {
    SCOPED_TRACE(id);
    const WinRun r = win(id);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.result, "");
    EXPECT_EQ(win("width").result, "320");
    EXPECT_EQ(win("height").result, "240");
  }
  EXPECT_FALSE(window_state().move_quits);
  EXPECT_FALSE(window_state().button_move_quits);
  EXPECT_EQ(ws().calls.back(), "title Preview");
  const WinRun missing = win("preview 12345");
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.out, "win preview: No window 12345\n");
  EXPECT_EQ(win("preview 0").code, 0);  // preview mode only
}

// After one hide, two shows are needed for the cursor to be visible; after close, width and active
// both read 0.
TEST_F(WinTest, CloseAndCursor) {
  EXPECT_EQ(win("close").code, 0);  // no window: succeeds all the same
  ASSERT_EQ(win("create").code, 0);
  win("cursor hide");
  EXPECT_FALSE(ws().cursor_visible);
  win("cursor show");
  win("cursor show");
  EXPECT_TRUE(ws().cursor_visible);
  EXPECT_EQ(win("close").result, "<unchanged>");
  EXPECT_EQ(win("width").result, "0");
  EXPECT_EQ(win("active").result, "0");
}

// Failing calls, a call with no subcommand and the asking call itself all count: 1 at first, then
// three more calls make 4.
TEST_F(WinTest, InstancesCountsEveryCall) {
  EXPECT_EQ(win("instances").result, "1");
  win("nosuch");
  win("");
  EXPECT_EQ(win("instances").result, "4");
}

// Each row pins the code, result and output exactly as the handler gives them. <unchanged> marks a
// handler that set no result, and some rows have an empty output or a code of 0.
TEST_F(WinTest, ReportsOfBadCalls) {
  const WinCase cases[] = {
      {"", 1, "", "win : Syntax is: win \n"},
      {"nosuch", 1, "<unchanged>", "win: Syntax error 'nosuch' (argc:2)\n"},
      {"Create", 1, "<unchanged>", "win: Syntax error 'Create' (argc:2)\n"},
      {"cursor", 1, "<unchanged>", "win: Syntax error 'cursor' (argc:2)\n"},
      {"cursor blink", 1, "<unchanged>", "win: Syntax error 'cursor' (argc:3)\n"},
      {"preview", 1, "korva_win: Unknown error", ""},
      {"circle 1", 1, "0", "win circle: Syntax error (argc:3)\n"},
      {"line 1 2 3", 1, "0", "win line: Syntax error (argc:5)\n"},
      {"moveto 1", 1, "0", "win moveto: Syntax error (argc:3)\n"},
      {"lineto", 1, "0", "win lineto: Syntax error (argc:2)\n"},
      {"rect 1 2 3", 1, "", "win rect: Syntax error (argc:5)\n"},
      {"para 1 2 3", 1, "<unchanged>", "win: Syntax error 'para' (argc:5)\n"},
      {"pset 1", 1, "<unchanged>", "win: Syntax error 'pset' (argc:3)\n"},
      {"ellipse 1 2 3", 1, "korva_win: Unknown error", ""},
      {"puts", 0, "", "win puts: Syntax error (argc:2)\n"},
      {"setpos 1", 1, "<unchanged>", "win: Syntax error 'setpos' (argc=3)\n"},
      {"font", 1, "0", "win font: Syntax error (argc:2)\n"},
      {"box 1 2 3", 1, "0", "win box: Syntax error (argc:5)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    SetUp();
    const WinRun r = win(c.words);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.out, c.out);
  }
}

// The replaced lookup, a captureless lambda that converts to the routine pointer, reports only
// eval as missing. Create stops at that check before any window is made or counted.
TEST_F(WinTest, LinkCheckComesFirst) {
  korva_win::state().routines.get_command = [](struct interp*, const char* name) -> struct Command* {
    static char record;
    return std::string(name) == "eval" ? nullptr : reinterpret_cast<struct Command*>(&record);
  };
  const WinRun r = win("create");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.result, "<unchanged>");
  EXPECT_NE(r.out.find("korva_init: eval not linked"), std::string::npos);
  EXPECT_EQ(korva_win::state().window_count, 0);
}

namespace {

// A window system whose drawing and cursor calls fail as an exhausted heap would.
class FailingWindowSystem : public korva_win::RecordingWindowSystem {
 public:
  // Both overrides throw as an allocation failure would, so drawing and cursor changes fail after
  // create has succeeded.
  void draw_line(int, int, int, int, const korva_win::Pen&) override { throw std::bad_alloc(); }
  void set_cursor_visible(bool) override { throw std::bad_alloc(); }
};

}  // namespace

// This factory sets last itself, so ws() and push still reach the failing system. A drawing fault
// gives code 1, a result and a report on standard output. A fault during the pump goes to standard
// error, and active still returns 0.
TEST_F(WinTest, FaultsAreReportedNotThrown) {
  korva_win::set_window_system_factory([]() -> std::unique_ptr<korva_win::WindowSystem> {
    auto ws = std::make_unique<FailingWindowSystem>();
    korva_win::RecordingWindowSystem::last = ws.get();
    return ws;
  });
  ASSERT_EQ(win("create").code, 0);
  const WinRun draw = win("circle 10 10 red 8 -fill");
  EXPECT_EQ(draw.code, 1);
  EXPECT_EQ(draw.result, "korva_win: Exception in korva_win.dll");
  EXPECT_EQ(draw.out, "korva_win: Exception near line 1201\n");
  // In the window rules the report goes to standard error and the pump goes on.
  push(EventKind::key_down, 0, 0, false, kKeyEscape);
  const WinRun pump = win("active");
  EXPECT_EQ(pump.code, 0);
  EXPECT_EQ(pump.err, "korva_win: Exception near line 1120\n");
}
