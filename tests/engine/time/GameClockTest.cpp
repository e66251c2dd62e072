// The game clock on its own: scaled and unscaled time, fixed steps, and the tolerance of its sums.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/time/GameClock.h"
#include "support/FixedFrame.h"

using engine::GameClock;

namespace {
using support::kSixtieth;
}  // namespace

// Drives a clock by hand and compares its sums with the same figures worked out directly. A frame
// begins with a real time step, which the clock scales into game time; from that it gives out
// whole fixed steps and answers whether a due time is reached. The scale has to be set before the
// frame it should affect. Sums of many small steps are compared within a tolerance, values of a
// single frame exactly or nearly so.
TEST(GameClock, GameTimeIsRealTimeScaledFrameByFrame) {
  struct Case {
    double dt;
    double scale;
  };
  const Case cases[] = {{kSixtieth, 1}, {kSixtieth, 0.5}, {0.1, 2}, {0.033, 0}, {0.25, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "dt " << c.dt << " scale " << c.scale);
    GameClock clock;
    clock.SetTimeScale(c.scale);
    for (int i = 0; i < 90; ++i) clock.BeginFrame(c.dt);
    EXPECT_EQ(clock.frameCount(), 90u);
    EXPECT_NEAR(clock.time(), 90 * c.dt * c.scale, 1e-9);
    EXPECT_NEAR(clock.unscaledTime(), 90 * c.dt, 1e-9);
    EXPECT_DOUBLE_EQ(clock.deltaTime(), c.dt * c.scale);
    EXPECT_DOUBLE_EQ(clock.unscaledDeltaTime(), c.dt);
  }
}

TEST(GameClock, ANewScaleCountsFromTheNextFrameAndIsNeverBelowZero) {
  GameClock clock;
  clock.BeginFrame(0.1);
  clock.SetTimeScale(3);
  // The scale is taken up when a frame begins, so a change in the middle of one cannot alter its
  // length.
  EXPECT_DOUBLE_EQ(clock.deltaTime(), 0.1) << "the frame under way keeps the scale it began with";
  clock.BeginFrame(0.1);
  EXPECT_NEAR(clock.deltaTime(), 0.3, 1e-12);
  clock.SetTimeScale(-2);
  EXPECT_EQ(clock.timeScale(), 0);
  // Adding a step of zero leaves the sum bit for bit the same, hence the exact comparison below.
  const double stopped = clock.time();
  clock.BeginFrame(0.1);
  EXPECT_EQ(clock.time(), stopped);
  EXPECT_NEAR(clock.unscaledTime(), 0.3, 1e-12);
}

TEST(GameClock, FixedStepsKeepPaceWithGameTimeAndNeverRunAhead) {
  struct Case {
    double dt;
    double scale;
  };
  // The mix covers frames of different lengths, slowed and hastened time, and stopped time, where
  // no step may be given out at all.
  const Case cases[] = {{kSixtieth, 1}, {0.02, 1}, {0.05, 1}, {kSixtieth, 0.25}, {0.1, 3}, {0.3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "dt " << c.dt << " scale " << c.scale);
    GameClock clock;
    clock.SetTimeScale(c.scale);
    std::int64_t steps = 0;
    for (int frame = 1; frame <= 600; ++frame) {
      clock.BeginFrame(c.dt);
      steps += clock.TakeFixedSteps();
      const double stepped = static_cast<double>(steps) * clock.fixedDeltaTime();
      ASSERT_LE(stepped, clock.time() + GameClock::kTimeEpsilon) << "frame " << frame;
      // Together with the check above, this pins the steps from both sides: they never pass game
      // time, and less than one whole step is left owing after a frame.
      ASSERT_GT(stepped + clock.fixedDeltaTime(), clock.time() + GameClock::kTimeEpsilon)
          << "frame " << frame;
    }
    EXPECT_EQ(steps, std::llround(600 * c.dt * c.scale / clock.fixedDeltaTime()));
  }
}

TEST(GameClock, DeltaTimeReadsTheFixedStepOnlyWhileStepsRun) {
  GameClock clock;
  clock.BeginFrame(kSixtieth);
  // The caller marks the span in which fixed steps run; the unscaled step is unaffected by the
  // mark.
  clock.SetInFixedStep(true);
  EXPECT_EQ(clock.deltaTime(), clock.fixedDeltaTime());
  EXPECT_EQ(clock.unscaledDeltaTime(), kSixtieth);
  clock.SetInFixedStep(false);
  EXPECT_EQ(clock.deltaTime(), kSixtieth);
}

TEST(GameClock, ATimeIsReachedDespiteTheRoundingOfFrameSums) {
  struct Case {
    double dt;
    double due;
    int frames;  // the first frame at which the due time counts as reached
  };
  // 0.55 s at 60 frames a second sums to a hair under 0.55 on frame 33.
  const Case cases[] = {{kSixtieth, 0.55, 33}, {kSixtieth, 0.5, 30}, {0.1, 0.3, 3}, {0.02, 0.05, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "dt " << c.dt << " due " << c.due);
    GameClock clock;
    // Stops one frame short of the expected one. With 0.02 s frames and 0.05 s due, two frames
    // give 0.04 and are too few, and the third gives 0.06.
    for (int i = 1; i < c.frames; ++i) clock.BeginFrame(c.dt);
    EXPECT_FALSE(clock.Reached(c.due));
    clock.BeginFrame(c.dt);
    EXPECT_TRUE(clock.Reached(c.due));
  }
}
