// The pacer's schedule on a clock the test moves by hand: nothing here waits for real.

#include <gtest/gtest.h>

#include <vector>

#include "app/desktop/FramePacer.h"

namespace {

struct FakeClock {
  double now = 10;
  double work = 1e-7;  // added on every read: time passes while the pacer spins
  std::vector<double> sleeps;
};

desktop::FramePacer PacerOn(FakeClock& c) {
  return desktop::FramePacer([&c] { return c.now += c.work, c.now; },
                             [&c](double s) {
                               c.sleeps.push_back(s);
                               c.now += s;
                             });
}

TEST(FramePacerTest, FramesStartOnASixtiethOfASecondBeatWithoutDrift) {
  FakeClock clock;
  auto pacer = PacerOn(clock);
  pacer.WaitForNextFrame(60);
  const double start = clock.now;
  for (int i = 1; i <= 120; ++i) {
    clock.now += 0.004;  // a frame's work
    const double dt = pacer.WaitForNextFrame(60);
    EXPECT_NEAR(dt, 1.0 / 60, 1e-5);
  }
  EXPECT_NEAR(clock.now - start, 2.0, 1e-5) << "120 frames take two seconds, not a little more";
}

TEST(FramePacerTest, ASlowFrameIsFollowedByAShortWaitNotAnExtraFrame) {
  FakeClock clock;
  auto pacer = PacerOn(clock);
  pacer.WaitForNextFrame(60);
  clock.now += 0.025;  // past its slot, but less than a frame behind
  EXPECT_NEAR(pacer.WaitForNextFrame(60), 0.025, 1e-5);
  clock.now += 0.001;
  EXPECT_NEAR(pacer.WaitForNextFrame(60), 2.0 / 60 - 0.025, 1e-5) << "the beat catches up";
}

TEST(FramePacerTest, AfterAStallTheGameSeesAtMostATenthOfASecondAndTheBeatStartsAfresh) {
  FakeClock clock;
  auto pacer = PacerOn(clock);
  pacer.WaitForNextFrame(60);
  clock.now += 3;
  EXPECT_DOUBLE_EQ(pacer.WaitForNextFrame(60), desktop::FramePacer::kMaxFrameSeconds);
  const double resumed = clock.now;
  clock.now += 0.001;
  pacer.WaitForNextFrame(60);
  EXPECT_NEAR(clock.now - resumed, 1.0 / 60, 1e-5) << "no burst of frames to make up the stall";
}

TEST(FramePacerTest, SleepsStopShortOfTheDueTimeAndTheRestIsSpun) {
  FakeClock clock;
  auto pacer = PacerOn(clock);
  pacer.WaitForNextFrame(60);
  clock.work = 0.0001;
  pacer.WaitForNextFrame(60);
  ASSERT_FALSE(clock.sleeps.empty());
  EXPECT_LE(clock.sleeps.front(), 1.0 / 60 - desktop::FramePacer::kSpinSeconds + 1e-5);
}

TEST(FramePacerTest, NoRateMeansNoWaiting) {
  FakeClock clock;
  auto pacer = PacerOn(clock);
  pacer.WaitForNextFrame(0);
  clock.now += 0.003;
  EXPECT_NEAR(pacer.WaitForNextFrame(0), 0.003, 1e-5);
  EXPECT_TRUE(clock.sleeps.empty());
}

}  // namespace
