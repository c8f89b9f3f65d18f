// The bell: its code, its rhythm (recorded, no sound card needed), its
// messages, and the WAV images the player accepts.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <new>

#include "korva_win/bell.h"
#include "korva_win/handlers.h"
#include "korva_win_test.h"
#include "support/wav.h"

namespace fs = std::filesystem;

namespace {

using korva_win::BellGroups;

// The rows pin the parsing. Any of - , . / or a space separates words, and empty words between
// separators are skipped ("--3"). A word without leading digits counts as 0 ("x-2"), and digits
// stop at the first other character ("4y"). Words after the fourth are dropped, and an empty code
// gives four zeros.
TEST(BellCode, GroupsAreTheFirstFourWords) {
  const std::pair<const char*, BellGroups> cases[] = {
      {"2-1", {2, 1, 0, 0}},         {"1,2.3/4 5", {1, 2, 3, 4}}, {"", {0, 0, 0, 0}},
      {"--3", {3, 0, 0, 0}},         {"x-2", {0, 2, 0, 0}},       {"4y", {4, 0, 0, 0}},
      {" 1 , 2 ", {1, 2, 0, 0}},
  };
  for (const auto& [code, groups] : cases) EXPECT_EQ(korva_win::bell_groups(code), groups) << code;
}

// Everything the bell did, in order: plays, waits, stops.
struct Recording {
  std::vector<std::string> events;
  bool device = true;  // false: the player cannot load the sound
  // Called after each recorded wait, so a test can act in the middle of a ringing.
  std::function<void()> during_wait;
};

class RecordingPlayer : public platform::SoundPlayer {
 public:
  explicit RecordingPlayer(Recording& r) : r_(r) {}
  // load answers with the device flag; when it is false, the bell is expected to record no play,
  // wait or stop at all.
  bool load(const std::string&) override { return r_.device; }
  void play() override { r_.events.push_back("play"); }
  void stop() override { r_.events.push_back("stop"); }

 private:
  Recording& r_;
};

class Bell : public PluginHandlers {
 protected:
  void SetUp() override {
    PluginHandlers::SetUp();
    // bell_output() is assigned through as a shared reference, so it is saved here for TearDown to
    // restore; otherwise later tests would see the recorder.
    saved_ = korva_win::bell_output();
    // The replacement builds a RecordingPlayer on rec_ and turns every wait into a "wait N" event,
    // so the rhythm is checked without any real delay.
    korva_win::bell_output() = {[this] { return std::make_unique<RecordingPlayer>(rec_); },
                                [this](long ms) {
                                  rec_.events.push_back("wait " + std::to_string(ms));
                                  if (rec_.during_wait) rec_.during_wait();
                                }};
    // The process id keeps this folder apart from other test processes sharing TempDir; leftovers
    // from an earlier run are removed first.
    dir_ = testing::TempDir() + "korva_bell_" + std::to_string(getpid());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    sound_ = dir_ + "/ding.wav";
    // RecordingPlayer::load ignores its argument, so these bytes are never decoded as sound in
    // these tests.
    std::ofstream(sound_, std::ios::binary) << "RIFF....WAVE";
  }
  void TearDown() override {
    korva_win::bell_output() = saved_;
    fs::remove_all(dir_);
    PluginHandlers::TearDown();
  }

  Recording rec_;
  korva_win::BellOutput saved_;
  std::string dir_, sound_;
};

// Trace for 2-1: each ring is a play followed by 400, each group ends with a further 300, and the
// whole code ends with 3500 and one stop. The result 1 reports that a ringing happened.
TEST_F(Bell, TwoThenOneRingsTwicePausesRingsOnceAndWaits) {
  HandlerRun r = call(naksoCommandBellcode, {"bellcode", "2-1", sound_});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.result, "1");
  EXPECT_EQ(rec_.events, (std::vector<std::string>{"play", "wait 400", "play", "wait 400", "wait 300", "play",
                                                   "wait 400", "wait 300", "wait 3500", "stop"}));
}

TEST_F(Bell, WithoutASoundDeviceTheRingingEndsQuietly) {
  rec_.device = false;
  HandlerRun r = call(naksoCommandBellcode, {"bellcode", "3", sound_});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.result, "1");
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(rec_.events.empty());
}

// during_wait starts a second ringing inside the first wait of the first one. The inner_code check
// lets the lambda act only once. The nested call must add no events, and the outer ringing must
// finish exactly as a lone "1" would.
TEST_F(Bell, OneRingingAtATime) {
  int inner_code = -1;
  rec_.during_wait = [&] {
    if (inner_code != -1) return;
    inner_code = 0;
    std::vector<std::string> before = rec_.events;
    korva_win::ring_bell({5, 0, 0, 0}, "sound", korva_win::bell_output());
    EXPECT_EQ(rec_.events, before);  // the call during the ringing did nothing
  };
  call(naksoCommandBellcode, {"bellcode", "1", sound_});
  EXPECT_EQ(rec_.events, (std::vector<std::string>{"play", "wait 400", "wait 300", "wait 3500", "stop"}));
}

TEST_F(Bell, MessagesForMissingWordsAndFiles) {
  struct Case {
    std::vector<std::string> words;
    int code;
    std::string result, out;
  };
  const Case cases[] = {
      {{"bellcode"}, 1, "", "bellcode : Syntax is: bellcode \n"},
      {{"bellcode", "1", dir_ + "/none.wav"}, 1, "bellcode: File '" + dir_ + "/none.wav' not found",
       "bellcode: File '" + dir_ + "/none.wav' not found\n"},
      {{"bellcode", "1", dir_ + "/none.wav", "-nocomplain"}, 0, "0", ""},
      {{"bellcode", "1", "-nocomplain"}, 0, "0", ""},  // the second word is the file, whatever it says
      {{"bellcode", "1", dir_}, 0, "1", ""},           // found, but nothing to ring
  };
  for (const auto& c : cases) {
    HandlerRun r = call(naksoCommandBellcode, c.words);
    EXPECT_EQ(r.code, c.code) << c.words.size();
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.out, c.out);
  }
  EXPECT_TRUE(rec_.events.empty());
}

// The exception thrown from the wait must be caught and reported both in output and in the result.
// It must also release whatever stops a second ringing; the later call recording events again
// shows that it did.
TEST_F(Bell, AnExceptionWhileRingingIsReportedAndEndsTheRinging) {
  rec_.during_wait = [] { throw std::bad_alloc(); };
  HandlerRun r = call(naksoCommandBellcode, {"bellcode", "1", sound_});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.result, "bellcode: Exception in korva_win.dll");
  EXPECT_EQ(r.out.rfind("korva_win: Exception near line ", 0), 0u) << r.out;
  rec_.during_wait = nullptr;
  rec_.events.clear();
  call(naksoCommandBellcode, {"bellcode", "1", sound_});
  EXPECT_FALSE(rec_.events.empty());  // the next ringing is not blocked
}

// A WAV image: RIFF header, a format chunk, optional extra chunk, data.
std::string wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data,
                bool extra_chunk = false) {
  // le writes v low byte first and keeps only the requested number of bytes.
  auto le = [](uint32_t v, int bytes) {
    std::string s;
    for (int n = 0; n < bytes; ++n) s += static_cast<char>((v >> (8 * n)) & 0xff);
    return s;
  };
  // Byte rate and block align come from the arguments. For example, 2 channels of 16 bits at 44100
  // give 176400 bytes per second and 4-byte frames.
  std::string fmt = le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * channels * bits / 8, 4) +
                    le(channels * bits / 8, 2) + le(bits, 2);
  std::string body = "WAVEfmt " + le(static_cast<uint32_t>(fmt.size()), 4) + fmt;
  // The extra chunk has a three-byte body plus one pad byte, so a reader must use the declared
  // size and the even-length padding to reach data.
  if (extra_chunk) body += "LIST" + le(3, 4) + "abc" + std::string(1, '\0');
  body += "data" + le(static_cast<uint32_t>(data.size()), 4) + data;
  return "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body;
}

TEST(WavLayout, PlayableImagesAndTheRest) {
  korva::WavLayout l;
  ASSERT_TRUE(korva::read_wav_layout(wav(1, 2, 44100, 16, std::string(400, 'x'), true), l));
  EXPECT_EQ(l.samples, korva::WavSamples::s16le);
  EXPECT_EQ(l.channels, 2u);
  EXPECT_EQ(l.rate, 44100u);
  EXPECT_EQ(l.frame_bytes, 4u);
  EXPECT_EQ(l.data_size, 400u);
  // A cut-off image plays its whole frames.
  std::string cut = wav(1, 1, 8000, 24, std::string(30, 'x'));
  // Cutting 10 bytes leaves 20 of the 30 declared data bytes. With 3-byte mono frames only 6 whole
  // frames fit, so data_size is 18.
  ASSERT_TRUE(korva::read_wav_layout(cut.substr(0, cut.size() - 10), l));
  EXPECT_EQ(l.samples, korva::WavSamples::s24le_packed);
  EXPECT_EQ(l.data_size, 18u);
  EXPECT_TRUE(korva::read_wav_layout(wav(3, 1, 48000, 32, std::string(8, 'x')), l));
  EXPECT_EQ(l.samples, korva::WavSamples::float32le);
  // Each image differs from a playable one in one way: empty, no chunks at all, format tag 2 with
  // 4-bit samples, zero channels, no data, 12-bit samples, or a RIFX header.
  const std::string refused[] = {
      "", "RIFF....WAVE", wav(2, 1, 8000, 4, "xxxx"), wav(1, 0, 8000, 16, "xxxx"), wav(1, 1, 8000, 16, ""),
      wav(1, 1, 8000, 12, "xxxx"), "RIFX" + wav(1, 1, 8000, 16, "xx").substr(4),
  };
  for (const auto& image : refused) EXPECT_FALSE(korva::read_wav_layout(image, l)) << image.size();
}

}  // namespace
