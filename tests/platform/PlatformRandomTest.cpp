// The process's random draws: 15 bits on every system, and a seed names one sequence.
#include "platform/PlatformRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The portable generator of the C standard's example, from seed 1.
TEST(PlatformRandom, ASeedNamesTheExampleSequence) {
  platformSeedRandom(1);
  std::vector<int> draws;
  for (int i = 0; i < 5; ++i) draws.push_back(platformRandom());
  EXPECT_EQ(draws, (std::vector<int>{16838, 5758, 10113, 17515, 31051}));
  PlatformRandom15 twin(1);
  EXPECT_EQ(twin.next(), 16838);
}

TEST(PlatformRandom, DrawsStayWithinFifteenBits) {
  platformSeedRandom(0xFFFFFFFFu);
  int lowest = kPlatformRandomMax;
  int highest = 0;
  for (int i = 0; i < 200000; ++i) {
    const int draw = platformRandom();
    ASSERT_GE(draw, 0);
    ASSERT_LE(draw, kPlatformRandomMax);
    lowest = std::min(lowest, draw);
    highest = std::max(highest, draw);
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, kPlatformRandomMax);
}

// What others must not guess follows no seed: the same seed twice gives other bytes each time.
TEST(PlatformRandom, UnpredictableBytesFollowNoSeed) {
  std::array<unsigned char, 16> first{};
  std::array<unsigned char, 16> second{};
  platformSeedRandom(1);
  ASSERT_TRUE(platformUnpredictableBytes(first.data(), first.size()));
  platformSeedRandom(1);
  ASSERT_TRUE(platformUnpredictableBytes(second.data(), second.size()));
  EXPECT_NE(first, second);
}

}  // namespace
