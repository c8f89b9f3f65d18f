// The ALSA player, on a configuration of its own whose default device writes
// the samples to a file: what was played can be read back, no sound card needed.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/sound.h"

namespace fs = std::filesystem;

namespace {

std::string le(uint32_t v, int bytes) {
  std::string s;
  for (int n = 0; n < bytes; ++n) s += static_cast<char>((v >> (8 * n)) & 0xff);
  return s;
}

// 16-bit mono samples at 8000 Hz in a WAV image.
std::string wav_of(const std::string& samples) {
  std::string fmt = le(1, 2) + le(1, 2) + le(8000, 4) + le(16000, 4) + le(2, 2) + le(16, 2);
  std::string body = "WAVEfmt " + le(16, 4) + fmt + "data" + le(static_cast<uint32_t>(samples.size()), 4) + samples;
  return "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body;
}

class AlsaPlayer : public testing::Test {
 protected:
  void SetUp() override {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) GTEST_SKIP() << "no libasound.so.2 here";
    dlclose(alsa);
    const char* home = std::getenv("HOME");
    saved_home_ = home ? std::optional<std::string>(home) : std::nullopt;
    dir_ = testing::TempDir() + "korva_sound_" + std::to_string(getpid());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ + "/.asoundrc") << "pcm.!default { type file slave.pcm \"null\" file \"" << dir_
                                       << "/played.raw\" format \"raw\" }\n";
    setenv("HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (saved_home_) setenv("HOME", saved_home_->c_str(), 1);
    fs::remove_all(dir_);
  }
  std::string played() {
    std::ifstream in(dir_ + "/played.raw", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::optional<std::string> saved_home_;
  std::string dir_;
};

TEST_F(AlsaPlayer, PlaysTheSamplesOfTheImageWithoutWaiting) {
  std::string samples;
  for (int n = 0; n < 1600; ++n) samples += le(static_cast<uint32_t>(n * 37) & 0xffff, 2);
  auto player = platform::make_sound_player();
  ASSERT_TRUE(player->load(wav_of(samples)));
  player->play();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (player->playing() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  player.reset();  // the device writes its file out when it is closed
  EXPECT_EQ(played(), samples);
}

TEST_F(AlsaPlayer, ImagesItCannotPlayAreRefused) {
  auto player = platform::make_sound_player();
  EXPECT_FALSE(player->load("RIFF....WAVE"));
  EXPECT_FALSE(player->load(""));
  player->play();  // nothing loaded: nothing happens
  player->stop();
}

}  // namespace
