// The game's random stream: ranges, empty ranges, the same draws from the same seed, and a fair
// spread.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/EngineProbe.h"
#include "engine/world/GameRandom.h"
#include "engine/world/World.h"

namespace GameRandom = engine::GameRandom;

namespace {

engine::WorldServices Seeded(engine::LogSink& log, std::uint64_t seed) {
  engine::WorldServices services;
  services.log = &log;
  services.seed = seed;
  return services;
}

// The first `count` draws of Range(0, 1000) of a fresh world of that seed; `engineDraws` draws of
// the engine's own stream are taken between them.
std::vector<std::int32_t> Draws(std::uint64_t seed, int count, int engineDraws = 0) {
  support::CapturingLog log;
  engine::World world(Seeded(log, seed));
  std::vector<std::int32_t> out;
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < engineDraws; ++k) world.engineRandom().NextU32();
    out.push_back(GameRandom::Range(0, 1000));
  }
  return out;
}

using GameRandomTest = enginetest::EngineTest;

}  // namespace

TEST_F(GameRandomTest, IntegersStayInTheirRangeAndNeverReachTheTop) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    std::int32_t min, max;
  };
  const Case cases[] = {{0, 10}, {-5, 5},      {7, 8},           {-3, -1},
                        {0, 2},  {kMin, kMax}, {kMax - 3, kMax}, {kMin, kMin + 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + " to " + std::to_string(c.max));
    std::vector<std::int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
      const std::int32_t v = GameRandom::Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      seen.push_back(v);
    }
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    const std::int64_t span = static_cast<std::int64_t>(c.max) - c.min;
    if (span <= 10) {
      EXPECT_EQ(static_cast<std::int64_t>(seen.size()), span) << "every value of a small range comes up";
    } else {
      EXPECT_GT(seen.size(), 1900u) << "a wide range rarely repeats";
    }
  }
}

TEST_F(GameRandomTest, AnEmptyRangeGivesItsMinimum) {
  EXPECT_EQ(GameRandom::Range(5, 5), 5);
  EXPECT_EQ(GameRandom::Range(5, 3), 5);
  EXPECT_EQ(GameRandom::Range(-2, -7), -2);
  EXPECT_EQ(GameRandom::Range(3.5f, 3.5f), 3.5f);
}

TEST(GameRandomSeedTest, TheSameSeedGivesTheSameDrawsAndAnotherSeedOthers) {
  const std::vector<std::int32_t> first = Draws(42, 100);
  EXPECT_EQ(Draws(42, 100), first);
  int same = 0;
  const std::vector<std::int32_t> other = Draws(43, 100);
  for (std::size_t i = 0; i < first.size(); ++i) same += first[i] == other[i] ? 1 : 0;
  EXPECT_LT(same, 10) << "of 100 draws from 0 to 999";
  // The engine's stream is apart: a shake more or less never changes the game's draws.
  EXPECT_EQ(Draws(42, 100, 3), first);
}

TEST_F(GameRandomTest, DrawsSpreadEvenlyOverTheRange) {
  // 6,000 draws of six faces: about 1,000 each, give or take 29; a bound of five times that
  // catches a bias without failing by chance.
  std::vector<int> faces(6, 0);
  for (int i = 0; i < 6000; ++i) ++faces[static_cast<std::size_t>(GameRandom::Range(1, 7) - 1)];
  for (int f = 0; f < 6; ++f) EXPECT_NEAR(faces[static_cast<std::size_t>(f)], 1000, 150) << "face " << f + 1;

  // Floats over [-2, 6]: a tenth of the range should hold a tenth of the draws.
  std::vector<int> tenths(10, 0);
  double sum = 0;
  for (int i = 0; i < 5000; ++i) {
    const float v = GameRandom::Range(-2.0f, 6.0f);
    ASSERT_GE(v, -2.0f);
    ASSERT_LE(v, 6.0f);
    sum += v;
    ++tenths[std::min<std::size_t>(9, static_cast<std::size_t>((v + 2) / 0.8f))];
  }
  for (int t = 0; t < 10; ++t) EXPECT_NEAR(tenths[static_cast<std::size_t>(t)], 500, 110) << "tenth " << t;
  EXPECT_NEAR(sum / 5000, 2, 0.15);
}

TEST_F(GameRandomTest, FloatsStayWithinTheirEndsWhateverTheRange) {
  constexpr float kBig = std::numeric_limits<float>::max();
  struct Case {
    float a, b;
  };
  const Case cases[] = {{0.1f, 0.7f}, {-kBig, kBig}, {5, 2}, {-1e-30f, 1e-30f}, {1e30f, 3e30f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " to " + std::to_string(c.b));
    const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    for (int i = 0; i < 1000; ++i) {
      const float v = GameRandom::Range(c.a, c.b);
      ASSERT_TRUE(v >= lo && v <= hi) << v;
    }
  }
}
