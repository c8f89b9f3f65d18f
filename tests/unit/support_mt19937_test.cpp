#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>

#include "support/mt19937.h"

namespace korva {
namespace {

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// The published reference values for seed 5489: the first output, and the
// 10000th, which is only right if every twist of the state is right too.
TEST(Mt19937, ReferenceOutputsForSeed5489) {
  Mt19937 g(5489);
  EXPECT_EQ(g.next_u32(), 3499211612u);
  for (int i = 2; i < 10000; ++i) g.next_u32();
  EXPECT_EQ(g.next_u32(), 4123659995u);
}

// Other seeds against the standard library's engine, which has the same
// definition: catches seeding slips that seed 5489 alone could hide (seed 0,
// all-ones). 1500 draws cross the state refill twice.
TEST(Mt19937, MatchesStandardEngineForOtherSeeds) {
  for (uint32_t seed : {0u, 1u, 5489u, 0x12345678u, 0xFFFFFFFFu}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Mt19937 g(seed);
    std::mt19937 want(seed);
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(g.next_u32(), want()) << "draw " << i;
  }
}

TEST(Mt19937, UnseededUsesDefaultSeedAtFirstDraw) {
  Mt19937 lazy;
  Mt19937 fixed(5489);
  EXPECT_FALSE(lazy.seeded());
  EXPECT_TRUE(fixed.seeded());
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(lazy.next_u32(), fixed.next_u32()) << "draw " << i;
  EXPECT_TRUE(lazy.seeded());

  // A seed given before the first draw wins over the default.
  Mt19937 early;
  early.seed(7);
  EXPECT_TRUE(early.seeded());
  EXPECT_EQ(early.next_u32(), Mt19937(7).next_u32());

  // Every kind of draw seeds it, not just next_u32.
  Mt19937 by_unit, by_range;
  by_unit.next_unit();
  by_range.range(1, 6);
  EXPECT_TRUE(by_unit.seeded());
  EXPECT_TRUE(by_range.seeded());
}

TEST(Mt19937, ReseedingRestartsTheSequence) {
  Mt19937 g(42);
  for (int i = 0; i < 700; ++i) g.next_u32();  // past a refill, mid-block
  for (uint32_t seed : {5489u, 42u, 99u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    g.seed(seed);
    Mt19937 fresh(seed);
    for (int i = 0; i < 700; ++i) ASSERT_EQ(g.next_u32(), fresh.next_u32()) << "draw " << i;
  }
}

TEST(Mt19937, UnitIsTheScaledWord) {
  Mt19937 g(3), twin(3);
  for (int i = 0; i < 1000; ++i) {
    double u = g.next_unit();
    ASSERT_EQ(u, twin.next_u32() / 4294967296.0);
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

// Bounds are where off-by-one and overflow faults live: each case checks every
// draw lands in [lo, hi], and that the whole span is reached (every value for
// small spans, both halves for wide ones).
TEST(Mt19937, RangeStaysWithinBounds) {
  struct Case {
    int64_t lo, hi;
  };
  const Case cases[] = {
      {0, 1},
      {-3, 3},
      {kMin, kMin + 2},
      {kMax - 2, kMax},
      {kMin, kMax},
      {kMin, -1},
      {0, 0xFFFFFFFF},   // widest span drawn from one 32-bit word
      {0, 0x100000000},  // narrowest span that needs two
      {-0x100000000, 0x100000000},
  };
  Mt19937 g(2024);
  for (const auto& c : cases) {
    SCOPED_TRACE("[" + std::to_string(c.lo) + ", " + std::to_string(c.hi) + "]");
    uint64_t span = static_cast<uint64_t>(c.hi) - static_cast<uint64_t>(c.lo);
    std::set<uint64_t> offsets;
    bool low_half = false, high_half = false;
    for (int i = 0; i < 400; ++i) {
      int64_t v = g.range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LE(v, c.hi);
      uint64_t off = static_cast<uint64_t>(v) - static_cast<uint64_t>(c.lo);
      if (span < 8) offsets.insert(off);
      (off <= span / 2 ? low_half : high_half) = true;
    }
    if (span < 8) {
      EXPECT_EQ(offsets.size(), span + 1);
    }
    EXPECT_TRUE(low_half);
    EXPECT_TRUE(high_half);
  }
}

TEST(Mt19937, RangeTakesReversedBoundsAsTheSameInterval) {
  Mt19937 g(11), twin(11);
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(g.range(5, -5), twin.range(-5, 5));
    ASSERT_EQ(g.range(kMax, kMin), twin.range(kMin, kMax));
  }
  EXPECT_EQ(g.range(9, 9), 9);
  EXPECT_EQ(g.range(kMin, kMin), kMin);
}

// Spans of 3 * 2^30 and 3 * 2^62 values are where plain "draw mod count" is
// worst: the first third of the span would come up half the time instead of a
// third. Both the one-word and the two-word paths are checked.
TEST(Mt19937, RangeIsUnbiased) {
  struct Case {
    int64_t lo, hi;
    uint64_t third;  // the count of values in the first third of the span
  };
  const Case cases[] = {
      {0, 0xBFFFFFFF, uint64_t{1} << 30},
      {kMin, 0x3FFFFFFFFFFFFFFF, uint64_t{1} << 62},
  };
  Mt19937 g(77);
  for (const auto& c : cases) {
    SCOPED_TRACE("hi " + std::to_string(c.hi));
    const int draws = 3000;
    int in_first_third = 0;
    for (int i = 0; i < draws; ++i) {
      uint64_t off = static_cast<uint64_t>(g.range(c.lo, c.hi)) - static_cast<uint64_t>(c.lo);
      if (off < c.third) ++in_first_third;
    }
    double share = double(in_first_third) / draws;
    EXPECT_GT(share, 0.29);
    EXPECT_LT(share, 0.38);
  }
}

TEST(Mt19937, SharedInstanceIsOneGenerator) {
  Mt19937& a = shared_mt();
  EXPECT_EQ(&a, &shared_mt());
  a.seed(5489);
  EXPECT_EQ(shared_mt().next_u32(), 3499211612u);
}

}  // namespace
}  // namespace korva
