// Mt19937: the 32-bit Mersenne Twister (MT19937). We carry our own rather than
// use std::mt19937 so the state lives inline in a plain class (no heap, no
// exceptions) and so range() is defined here: the standard distributions are
// free to differ between library versions, and a script seeded with the same
// number must draw the same values on every build.
#pragma once

#include <cstdint>

namespace korva {

class Mt19937 {
 public:
  static constexpr int kStateWords = 624;
  static constexpr uint32_t kDefaultSeed = 5489;

  // Unseeded; the first draw seeds with kDefaultSeed. constexpr so the shared
  // instance is set up at compile time and is usable from any static
  // initialiser, in the programs and in the plug-in alike.
  constexpr Mt19937() noexcept = default;
  explicit Mt19937(uint32_t seed) noexcept;

  // Restarts the sequence; the same seed always gives the same outputs.
  void seed(uint32_t s) noexcept;
  // False until seed() or the first draw.
  bool seeded() const noexcept { return index_ <= kStateWords; }

  uint32_t next_u32() noexcept;
  // In [0, 1): one 32-bit draw scaled by 2^-32, so never exactly 1.
  double next_unit() noexcept;
  // Uniform in [lo, hi], both ends included; lo > hi is taken as [hi, lo].
  // Rejection sampling keeps every value equally likely. Spans of up to 2^32
  // values cost one 32-bit draw per attempt, wider ones two (high word first).
  // lo == hi returns lo without drawing.
  int64_t range(int64_t lo, int64_t hi) noexcept;

 private:
  void twist() noexcept;

  uint32_t state_[kStateWords] = {};
  // Next state word to temper; kStateWords means "twist first", and one past
  // that marks a generator nobody has seeded yet.
  int index_ = kStateWords + 1;
};

// The one generator the interpreter's `rnd` and the plug-in draw from, so a
// script that seeds it fixes everything drawn after. Not synchronised: callers
// draw from the interpreter's thread only.
Mt19937& shared_mt() noexcept;

}  // namespace korva
