#include "support/mt19937.h"

namespace korva {

namespace {

constexpr int kN = Mt19937::kStateWords;
constexpr int kM = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;  // the one bit of a word that joins the recurrence
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;

// Constant-initialised, so no start-up order question and no guard on each call.
constinit Mt19937 g_shared;

}  // namespace

Mt19937::Mt19937(uint32_t seed) noexcept { this->seed(seed); }

void Mt19937::seed(uint32_t s) noexcept {
  state_[0] = s;
  for (int i = 1; i < kN; ++i) {
    uint32_t prev = state_[i - 1];
    // Unsigned arithmetic wraps mod 2^32, which is exactly what the recurrence wants.
    state_[i] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<uint32_t>(i);
  }
  index_ = kN;
}

void Mt19937::twist() noexcept {
  for (int i = 0; i < kN; ++i) {
    int next = i + 1 < kN ? i + 1 : 0;
    int far = i + kM < kN ? i + kM : i + kM - kN;
    uint32_t y = (state_[i] & kUpperMask) | (state_[next] & kLowerMask);
    state_[i] = state_[far] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
  }
  index_ = 0;
}

uint32_t Mt19937::next_u32() noexcept {
  if (index_ >= kN) {
    if (index_ > kN) seed(kDefaultSeed);
    twist();
  }
  uint32_t y = state_[index_++];
  // Tempering: the raw state words are poorly spread across the output bits; this
  // bijection evens them out without touching the period.
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

double Mt19937::next_unit() noexcept { return next_u32() * (1.0 / 4294967296.0); }

int64_t Mt19937::range(int64_t lo, int64_t hi) noexcept {
  if (lo > hi) {
    int64_t t = lo;
    lo = hi;
    hi = t;
  }
  // Work in unsigned so INT64_MIN..INT64_MAX neither overflows nor needs a
  // wider type; span is the count of values minus one.
  uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo);
  uint64_t offset;
  if (span == 0) {
    return lo;
  } else if (span <= 0xFFFFFFFFull) {
    uint64_t n = span + 1;  // up to 2^32
    // Draws below 2^32 mod n are the surplus that would favour small results.
    uint64_t reject_below = ((uint64_t{1} << 32) - n) % n;
    uint64_t x;
    do {
      x = next_u32();
    } while (x < reject_below);
    offset = x % n;
  } else {
    auto draw64 = [this] {
      uint64_t high = next_u32();
      return (high << 32) | next_u32();
    };
    if (span == UINT64_MAX) {
      offset = draw64();  // every 64-bit pattern is a value: nothing to reject
    } else {
      uint64_t n = span + 1;
      uint64_t reject_below = (0 - n) % n;  // 2^64 mod n
      uint64_t x;
      do {
        x = draw64();
      } while (x < reject_below);
      offset = x % n;
    }
  }
  // The conversion back wraps mod 2^64 (well defined since C++20), landing in [lo, hi].
  return static_cast<int64_t>(static_cast<uint64_t>(lo) + offset);
}

Mt19937& shared_mt() noexcept { return g_shared; }

}  // namespace korva
