// Sound: a WAV image held in memory, played without blocking the caller, the
// way the bell is rung. Behind an interface so a test can record the plays.
#pragma once

#include <memory>
#include <string>

namespace platform {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Prepares a WAV image for playing; false when there is no sound library
  // or device, or the image is not one the device can play.
  virtual bool load(const std::string& wav) = 0;
  // Starts the sound from its beginning and returns at once; a sound still
  // playing is cut off.
  virtual void play() = 0;
  // The same, the sound starting over each time it ends until stop() (or
  // the next play). A player that cannot repeat plays it once.
  virtual void play_looped() { play(); }
  // Stops the sound.
  virtual void stop() = 0;
  // Whether a sound is still going out to the device.
  virtual bool playing() { return false; }
};

// The system's player (ALSA's libasound.so.2, loaded when a sound is loaded).
std::unique_ptr<SoundPlayer> make_sound_player();

}  // namespace platform
