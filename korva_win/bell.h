// The bell: a sound file rung in up to four groups, like a ship's bell.
// `bellcode 2-1` rings twice, pauses, rings once, then waits before it ends.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sound.h"

namespace korva_win {

constexpr long kRingIntervalMs = 400;  // from one ring to the next
constexpr long kGroupPauseMs = 300;    // more after a group that rang
constexpr long kFinalPauseMs = 3500;   // after the last group, before the sound is stopped

using BellGroups = std::array<long, 4>;

// The group counts of a code: its words, split at any of "- ,./", read as
// integers; missing groups are 0.
BellGroups bell_groups(std::string_view code);

// What the bell plays through and waits with.
struct BellOutput {
  std::function<std::unique_ptr<platform::SoundPlayer>()> make_player;
  std::function<void(long ms)> wait;
};
// The process's bell output: the system's player and the pumping sleep, so
// the plug-in window keeps answering while the bell rings. Tests replace it.
BellOutput& bell_output();

// Rings a WAV image in its groups. One ringing at a time: a call while
// another is under way does nothing. When the sound cannot be played (no
// sound library or device, an image the device cannot play) the ringing ends
// at once, quietly.
void ring_bell(const BellGroups& groups, const std::string& wav, const BellOutput& output);

}  // namespace korva_win
