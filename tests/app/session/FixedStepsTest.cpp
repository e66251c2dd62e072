// The front ends' clock on a fake one: a table of frame pacings and the steps each frame runs.

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "app/session/FixedSteps.h"

namespace {

using desktop::FixedSteps;

// The steps of each frame, for frames `wall` seconds apart.
std::vector<int> StepsOf(const std::vector<double>& wall) {
  FixedSteps steps;
  std::vector<int> out;
  for (double w : wall) out.push_back(steps.Advance(w));
  return out;
}

std::vector<double> Repeat(double seconds, int n) {
  return std::vector<double>(static_cast<std::size_t>(n), seconds);
}

TEST(FixedStepsTest, EachDisplayRateRunsTheStepsItsWallTimeOwes) {
  const struct {
    const char* display;
    std::vector<double> wall;
    std::vector<int> steps;
  } cases[] = {
      {"60 Hz", Repeat(1.0 / 60, 6), {1, 1, 1, 1, 1, 1}},
      {"120 Hz: a step every other frame", Repeat(1.0 / 120, 6), {0, 1, 0, 1, 0, 1}},
      {"30 Hz: two steps a frame", Repeat(1.0 / 30, 4), {2, 2, 2, 2}},
      {"20 Hz", Repeat(1.0 / 20, 3), {3, 3, 3}},
      {"10 Hz: six steps, still real time", Repeat(0.1, 3), {6, 6, 6}},
      {"5 Hz: six steps, the game slows", Repeat(0.2, 3), {6, 6, 6}},
      {"a two-second stall", {1.0 / 60, 2.0, 1.0 / 60}, {1, 6, 1}},
      {"a clock that runs backwards", {1.0 / 60, -1.0, 0.0, 1.0 / 60}, {1, 0, 0, 1}},
      {"45 Hz", Repeat(1.0 / 45, 6), {1, 1, 2, 1, 1, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(StepsOf(c.wall), c.steps) << c.display;
}

// Jitter around the display's beat never makes a frame of no step followed by one of two at 60 Hz,
// nor two steps in one frame at 120 Hz; over a minute the game time keeps up with the wall time.
TEST(FixedStepsTest, JitterNeitherSkipsNorDoublesAndTheGameKeepsTime) {
  const struct {
    const char* display;
    double period, jitter;
    int fewest, most;
  } cases[] = {
      {"60 Hz, 3 ms of jitter", 1.0 / 60, 0.003, 1, 1},
      {"120 Hz, 2 ms of jitter", 1.0 / 120, 0.002, 0, 1},
      {"144 Hz, 1 ms of jitter", 1.0 / 144, 0.001, 0, 1},
      {"30 Hz, 4 ms of jitter", 1.0 / 30, 0.004, 2, 2},
  };
  for (const auto& c : cases) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-c.jitter, c.jitter);
    FixedSteps steps;
    double wall = 0, late = 0;  // each frame is due on the beat, early or late by the noise
    long long total = 0;
    const int frames = static_cast<int>(60 / c.period);
    for (int i = 0; i < frames; ++i) {
      const double next = noise(random);
      const int n = steps.Advance(c.period + next - late);
      wall += c.period + next - late;
      late = next;
      total += n;
      ASSERT_GE(n, c.fewest) << c.display << " frame " << i;
      ASSERT_LE(n, c.most) << c.display << " frame " << i;
    }
    EXPECT_NEAR(static_cast<double>(total) * FixedSteps::kStepSeconds, wall, FixedSteps::kStepSeconds)
        << c.display;
  }
}

}  // namespace
