// `screen` and `inputbox` without a display: their words and options, the
// dialog's size and place, the edit field's text rules, and the answers they
// give where nobody can be asked (0 and "", at once).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <optional>

#include "commands/builtins.h"
#include "commands/display_cmds.h"
#include "korva_test.h"
#include "platform/display.h"
#include "platform/x11/edit_line.h"

namespace {

// No display for the length of a test: DISPLAY unset, standard input
// replaced by `fd` (the original put back afterwards).
class NoDisplay {
 public:
  explicit NoDisplay(int fd) {
    if (const char* d = std::getenv("DISPLAY")) saved_display_ = d;
    unsetenv("DISPLAY");
    saved_stdin_ = dup(STDIN_FILENO);
    dup2(fd, STDIN_FILENO);
  }
  // Standard input is put back before the saved copy is closed. DISPLAY is set again only if it
  // had a value, so an unset DISPLAY stays unset.
  ~NoDisplay() {
    dup2(saved_stdin_, STDIN_FILENO);
    close(saved_stdin_);
    if (saved_display_) setenv("DISPLAY", saved_display_->c_str(), 1);
  }

 private:
  // An optional rather than a plain string, so an unset DISPLAY is told apart from an empty one.
  std::optional<std::string> saved_display_;
  int saved_stdin_ = -1;
};

// With /dev/null as standard input and no DISPLAY, screen answers 0 and inputbox answers ""
// without waiting. Unknown options and an option missing its number are errors.
TEST(Display, AnswersWithoutADisplay) {
  int null = open("/dev/null", O_RDONLY);
  NoDisplay guard(null);
  close(null);
  check_scripts({
      {"screen width", KORVA_OK, "0"},
      {"screen HEIGHT", KORVA_OK, "0"},
      {"screen", KORVA_STOP, nullptr},
      {"screen width height", KORVA_STOP, nullptr},
      {"inputbox", KORVA_OK, ""},
      {"inputbox {Balls:} Configuration 80 -password -x 5 -y 6 -w 300 -h 200", KORVA_OK, ""},
  });
  EXPECT_EQ(run_script("screen depth").err, "screen depth: Invalid subcommand at level 0 in root \n");
  EXPECT_EQ(run_script("inputbox a -q").err, "inputbox: Unknown option '-q' at level 0 in root \n");
  EXPECT_EQ(run_script("inputbox -X 5").err, "inputbox: Unknown option '-X' at level 0 in root \n");
  ScriptRun missing = run_script("inputbox a -w");
  EXPECT_EQ(missing.code, KORVA_ERROR);
  EXPECT_EQ(missing.err, "inputbox: Option '-w' needs a number at level 0 in root \n");
}

TEST(Display, LeftOutOfASandbox) {
  interp i;
  korvaInitInterp(&i);
  korvaRegisterBuiltins(&i, KORVA_BUILTINS_SANDBOX);
  // A sandbox registration leaves out both display commands entirely.
  EXPECT_EQ(korvaGetCommand(&i, "screen"), nullptr);
  EXPECT_EQ(korvaGetCommand(&i, "inputbox"), nullptr);
  korvaFreeInterp(&i);
  // Puts the global korvaOptions back to a default-constructed set, so no option state from this
  // interpreter reaches later tests.
  korvaOptions = korvaOptionSet{};
}

TEST(Display, TerminalFallbackDoesNotReadAPipe) {
  // Standard input is a pipe nobody writes to: reading it would wait for ever.
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  NoDisplay guard(p[0]);
  // Runs on its own thread so the test can time out instead of hanging if inputbox reads the pipe.
  auto answer = std::async(std::launch::async, [] { return run_script("inputbox Name: Title default").result; });
  bool answered = answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  close(p[1]);  // lets a reader that did wait go, so the test ends either way
  EXPECT_TRUE(answered);
  // get() returns at once only because the future is already ready or the write end has just been
  // closed.
  EXPECT_EQ(answer.get(), "");
  close(p[0]);
}

// Options may come before, between or after the positional words. The defaults are the prompt
// "Enter input:" and the title "Input", and -1 marks a position or size that was not given. Words
// after the third are ignored. A negative -x becomes 0, 0x10 reads as 16, and a non-number reads
// as 0.
TEST(Display, InputBoxWords) {
  struct Case {
    std::vector<const char*> words;
    const char* prompt;
    const char* title;
    const char* initial;
    bool password;
    int x, y, w, h;
  };
  const Case cases[] = {
      {{}, "Enter input:", "Input", "", false, -1, -1, -1, -1},
      {{"Name?"}, "Name?", "Input", "", false, -1, -1, -1, -1},
      {{"p", "t", "d", "ignored", "also"}, "p", "t", "d", false, -1, -1, -1, -1},
      {{"-password", "p", "-x", "-5", "t", "-w", "300"}, "p", "t", "", true, 0, -1, 300, -1},
      {{"-h", "2", "-y", "10", "", "t2"}, "", "t2", "", false, -1, 10, -1, 2},
      {{"-x", "0x10", "-w", "abc"}, "Enter input:", "Input", "", false, 16, -1, 0, -1},
  };
  for (const auto& c : cases) {
    // The parser is given the command name as argv[0], just as a script call would pass it.
    std::vector<char*> argv = {const_cast<char*>("inputbox")};
    for (const char* w : c.words) argv.push_back(const_cast<char*>(w));
    platform::InputBoxRequest r;
    std::string bad;
    bool missing = false;
    // Returns false on a bad word, naming it in bad, with missing set when an option lacks its
    // value.
    ASSERT_TRUE(korvaReadInputBoxWords(static_cast<int>(argv.size()), argv.data(), r, bad, missing)) << bad;
    EXPECT_EQ(r.prompt, c.prompt);
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(r.initial, c.initial);
    EXPECT_EQ(r.password, c.password);
    EXPECT_EQ(r.x, c.x);
    EXPECT_EQ(r.y, c.y);
    EXPECT_EQ(r.width, c.w);
    EXPECT_EQ(r.height, c.h) << c.prompt;
  }
}

// An unset size gives 300 by 130, and so does a size of 1, which the cases treat as unset. Other
// small sizes are raised to 250 by 120. An unset position centres the box on the desktop area,
// offset included. For example (1000-300)/2 = 350 and (800-130)/2 = 335, and on a desktop at
// 1920,100 this becomes 2270,435.
TEST(Display, InputBoxArea) {
  struct Case {
    int x, y, w, h;
    platform::ScreenArea desktop;
    platform::ScreenArea expected;
  };
  const platform::ScreenArea screen = {0, 0, 1000, 800};
  const Case cases[] = {
      {-1, -1, -1, -1, screen, {350, 335, 300, 130}},
      {-1, -1, 1, 1, screen, {350, 335, 300, 130}},
      {-1, -1, 2, 2, screen, {375, 340, 250, 120}},
      {-1, -1, 249, 119, screen, {375, 340, 250, 120}},
      {-1, -1, 250, 120, screen, {375, 340, 250, 120}},
      {-1, -1, 400, 200, screen, {300, 300, 400, 200}},
      {0, 0, -1, -1, screen, {0, 0, 300, 130}},
      {10, -1, -1, -1, screen, {10, 335, 300, 130}},
      // A primary monitor right of another: centred on it.
      {-1, -1, -1, -1, {1920, 100, 1000, 800}, {2270, 435, 300, 130}},
  };
  for (const auto& c : cases) {
    platform::InputBoxRequest r;
    r.x = c.x;
    r.y = c.y;
    r.width = c.w;
    r.height = c.h;
    platform::ScreenArea a = platform::input_box_area(r, c.desktop);
    EXPECT_EQ(a.x, c.expected.x) << c.x << " " << c.w;
    EXPECT_EQ(a.y, c.expected.y) << c.y << " " << c.h;
    EXPECT_EQ(a.width, c.expected.width) << c.w;
    EXPECT_EQ(a.height, c.expected.height) << c.h;
  }
}

TEST(Display, EditFieldText) {
  using korva_x11::EditLine;
  // The initial text starts fully selected, so the first insert replaces it and the second adds to
  // it.
  EditLine typed_over("80", 256);
  EXPECT_TRUE(typed_over.all_selected());
  typed_over.insert("1");
  typed_over.insert("2");
  EXPECT_EQ(typed_over.text(), "12");  // the initial text was selected: typing replaced it

  EditLine kept("80", 256);
  // Moving the caret to the end drops the selection, so the insert is added to the text.
  kept.end();
  kept.insert("5");
  EXPECT_EQ(kept.text(), "805");
  kept.home();
  kept.erase_forward();
  EXPECT_EQ(kept.text(), "05");

  // Backspace with everything selected removes all of the text, not just one character.
  EditLine cleared("abc", 256);
  cleared.backspace();
  EXPECT_EQ(cleared.text(), "");

  // Characters, not bytes: backspace, arrows and the limit keep UTF-8 whole.
  EditLine utf8("\xC3\xA9\xE2\x82\xAC", 256);  // é€
  // Backspace removes the whole last character. The caret counts in bytes, so stepping right over
  // the first character puts it at 2. shown(true) masks one asterisk per character.
  utf8.end();
  utf8.backspace();
  EXPECT_EQ(utf8.text(), "\xC3\xA9");
  utf8.left();
  EXPECT_EQ(utf8.caret(), 0u);
  utf8.right();
  EXPECT_EQ(utf8.caret(), 2u);
  EXPECT_EQ(utf8.shown(true), "*");

  // The limit counts characters: the initial text is cut to two of them, and further inserts are
  // dropped. After a backspace, only as much of "xyz" as fits is kept, which is "x".
  EditLine limited("\xC3\xA9\xC3\xA9\xC3\xA9", 2);
  EXPECT_EQ(limited.text(), "\xC3\xA9\xC3\xA9");
  limited.end();
  limited.insert("x");
  EXPECT_EQ(limited.text(), "\xC3\xA9\xC3\xA9");
  limited.backspace();
  limited.insert("xyz");
  EXPECT_EQ(limited.text(), "\xC3\xA9x");
  EXPECT_EQ(limited.shown(true), "**");
  EXPECT_EQ(limited.shown_before_caret(true), "**");
}

}  // namespace
