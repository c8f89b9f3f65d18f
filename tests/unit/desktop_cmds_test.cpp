// The desktop commands without a display or sound card: the message box's
// button sets, the errors, the sandbox, and play_wav on an ALSA
// configuration whose default device writes to a file.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "commands/desktop_cmds.h"
#include "host/common/interpreter.h"
#include "korva_test.h"

namespace fs = std::filesystem;

namespace {

// No test here may reach a display (a dialog would wait for a person).
class NoDisplay : public testing::Test {
 protected:
  // The display variable is saved and removed, so any code that looks for a window system finds
  // none.
  void SetUp() override {
    if (const char* d = std::getenv("DISPLAY")) saved_ = d;
    unsetenv("DISPLAY");
  }
  void TearDown() override {
    // The optional tells unset apart from set-but-empty. An unset variable stays unset after the
    // test.
    if (saved_) setenv("DISPLAY", saved_->c_str(), 1);
  }
  std::optional<std::string> saved_;
};

TEST(MessageBoxButtons, NamesAndWindowsNumbers) {
  // `escape` is the index of the button that Escape picks. An empty `buttons` means the type is
  // refused.
  struct Case {
    const char* type;
    std::vector<std::string> buttons;  // empty: refused
    size_t escape;
  };
  // Types are matched by name regardless of case, or by number in decimal or `0x` hex (`0x13` is
  // 19). In every accepted set here, Escape picks the last button.
  const Case cases[] = {
      {"ok", {"OK"}, 0},
      {"OKCancel", {"OK", "Cancel"}, 1},
      {"abortretryignore", {"Abort", "Retry", "Ignore"}, 2},
      {"yesnocancel", {"Yes", "No", "Cancel"}, 2},
      {"yesno", {"Yes", "No"}, 1},
      {"retrycancel", {"Retry", "Cancel"}, 1},
      {"0", {"OK"}, 0},
      {"4", {"Yes", "No"}, 1},
      {"36", {"Yes", "No"}, 1},  // a question icon (32) with yes/no: the icon bits are ignored
      {"0x13", {"Yes", "No", "Cancel"}, 2},
      {"6", {}, 0},
      {"15", {}, 0},
      {"maybe", {}, 0},
      {"-1", {}, 0},
      {"", {}, 0},
  };
  for (const auto& c : cases) {
    platform::MessageBoxRequest r;
    bool known = korvaMessageBoxButtons(c.type, r);
    EXPECT_EQ(known, !c.buttons.empty()) << c.type;
    // A refused type leaves the request unchecked.
    if (!known) continue;
    EXPECT_EQ(r.buttons, c.buttons) << c.type;
    EXPECT_EQ(r.escape_button, c.escape) << c.type;
  }
}

TEST_F(NoDisplay, ErrorsAndAnswersWithoutDisplayOrSound) {
  // The process id keeps parallel test runs from sharing the file.
  std::string junk = testing::TempDir() + "korva_not_a_wav_" + std::to_string(getpid()) + ".wav";
  // The text has no RIFF header, so it is a readable file that holds no sound.
  std::ofstream(junk) << "this is no RIFF image";
  check_scripts({
      {"msgbox hello title maybe", KORVA_ERROR,
       "msgbox: Unknown type 'maybe' (ok, okcancel, abortretryignore, yesnocancel, yesno, retrycancel) at level 0 "
       "in root\r\n"},
      {"clipboard", KORVA_ERROR, "clipboard: No display: the clipboard lives in the window system at level 0 in root\r\n"},
      {"clipboard text", KORVA_ERROR,
       "clipboard: No display: the clipboard lives in the window system at level 0 in root\r\n"},
      {"play_wav /nonexistent/bell.wav", KORVA_ERROR,
       "play_wav: File '/nonexistent/bell.wav' not found at level 0 in root\r\n"},
      {("play_wav " + junk + " -forever").c_str(), KORVA_ERROR,
       "play_wav: Unknown option '-forever' at level 0 in root\r\n"},
      {("play_wav " + junk).c_str(), KORVA_OK, "0"},  // not a sound: nothing plays
      {"stop_wav", KORVA_OK, "0"},
      {"doevents", KORVA_OK, ""},
  });
  fs::remove(junk);
}

TEST(DesktopCommands, NamesWithoutACounterpartSayNotAvailable) {
  // Each name fails the same way whatever its arguments, with the message as the result.
  for (const char* name : {"get_fileopen", "get_filesave", "get_folder", "get_win_error", "win_error", "http",
                           "decrypt", "encrypt"}) {
    ScriptRun r = run_script(std::string(name) + " x");
    EXPECT_EQ(r.code, KORVA_ERROR) << name;
    EXPECT_EQ(r.result, std::string(name) + ": not available in this build at level 0 in root\r\n");
  }
}

TEST(DesktopCommands, SandboxHasNone) {
  // A sandbox interpreter registers none of the desktop commands, so looking any of them up yields
  // null.
  korva::Interpreter sandbox(korva::Interpreter::Kind::sandbox);
  for (const char* name : {"msgbox", "clipboard", "play_wav", "stop_wav", "doevents"})
    EXPECT_EQ(korvaGetCommand(sandbox.get(), name), nullptr) << name;
}

// Writes the low `bytes` bytes of `v`, least significant first. For example, `le(8000, 4)` is
// 0x40, 0x1F, 0, 0.
std::string le(uint32_t v, int bytes) {
  std::string s;
  for (int n = 0; n < bytes; ++n) s += static_cast<char>((v >> (8 * n)) & 0xff);
  return s;
}

// 16-bit mono samples at 8000 Hz in a WAV image.
std::string wav_of(const std::string& samples) {
  // The format chunk: PCM (1), one channel, 8000 Hz, 16000 bytes per second (8000 × 2), 2-byte
  // frames, 16 bits.
  std::string fmt = le(1, 2) + le(1, 2) + le(8000, 4) + le(16000, 4) + le(2, 2) + le(16, 2);
  // The data chunk's size field is the sample byte count.
  std::string body = "WAVEfmt " + le(16, 4) + fmt + "data" + le(static_cast<uint32_t>(samples.size()), 4) + samples;
  // The RIFF size counts everything after the size field itself, starting at `WAVE`.
  return "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body;
}

class PlayWav : public testing::Test {
 protected:
  void SetUp() override {
    // The library is only probed and released; without it the test is skipped rather than failed.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) GTEST_SKIP() << "no libasound.so.2 here";
    dlclose(alsa);
    if (const char* home = std::getenv("HOME")) saved_home_ = home;
    dir_ = testing::TempDir() + "korva_play_wav_" + std::to_string(getpid());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The config replaces the default ALSA device with the file plugin. It writes every frame raw
    // to `played.raw` and hands the sound to the null device, so nothing is heard.
    std::ofstream(dir_ + "/.asoundrc") << "pcm.!default { type file slave.pcm \"null\" file \"" << dir_
                                       << "/played.raw\" format \"raw\" }\n";
    // ALSA reads `.asoundrc` from the home folder, so HOME points at the test folder. TearDown
    // puts the old value back.
    setenv("HOME", dir_.c_str(), 1);
    // 800 samples of 2 bytes each, 0.1 s at 8000 Hz. `n * 91` masked to 16 bits gives changing
    // values, so a dropped or reordered byte shows up in the comparison.
    for (int n = 0; n < 800; ++n) samples_ += le(static_cast<uint32_t>(n * 91) & 0xffff, 2);
    std::ofstream(dir_ + "/tick.wav", std::ios::binary) << wav_of(samples_);
  }
  void TearDown() override {
    if (saved_home_) setenv("HOME", saved_home_->c_str(), 1);
    fs::remove_all(dir_);
  }
  std::string played() {
    // Missing file: an empty string.
    std::ifstream in(dir_ + "/played.raw", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::optional<std::string> saved_home_;
  std::string dir_;
  std::string samples_;
};

TEST_F(PlayWav, PlaysOnceOrOverAndOverUntilStopped) {
  {
    TestInterp t;  // the device writes its file when the interpreter lets it go
    ScriptRun r = t.eval("play_wav " + dir_ + "/tick.wav");
    // `1` means playback started.
    EXPECT_EQ(r.result, "1") << r.err;
    t.eval("sleep 300");  // the file device takes samples as fast as they come
    // `0` means nothing is left playing.
    EXPECT_EQ(t.eval("stop_wav").result, "0");  // played out by now
  }
  // The device must have written exactly the sample bytes: no header, no padding.
  EXPECT_EQ(played(), samples_);
  // The file is removed so the looping run starts from an empty file.
  fs::remove(dir_ + "/played.raw");
  {
    TestInterp t;
    EXPECT_EQ(t.eval("play_wav " + dir_ + "/tick.wav -loop").result, "1");
    // Unpaced, the rounds follow each other at once: a moment is many of them.
    t.eval("sleep 20");
    // `1` means the loop was still playing when stopped.
    EXPECT_EQ(t.eval("stop_wav").result, "1");
  }
  std::string looped = played();
  // At least two full rounds, the first two each identical to the samples.
  ASSERT_GE(looped.size(), 2 * samples_.size());
  EXPECT_EQ(looped.substr(0, samples_.size()), samples_);
  EXPECT_EQ(looped.substr(samples_.size(), samples_.size()), samples_);
}

}  // namespace
