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

// However the sleeps turn out, the wait is slept: a few clock reads a frame, never a spin, and the
// frames stay on the beat, a late wake-up delaying only its own frame.
TEST(FramePacerTest, TheWaitIsSleptNotSpunAndKeepsTheBeatWhateverTheSleeps) {
  struct Case {
    const char* name;
    double early;  // the share of the asked sleep that is cut short
    double late;   // seconds a sleep overshoots
  };
  const Case cases[] = {
      {"exact sleeps", 0, 0},
      {"sleeps that wake at half time", 0.5, 0},
      {"sleeps that overshoot by 1.5 ms", 0, 0.0015},
      {"sleeps that wake early or late by turns", 0.3, 0.0008},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double now = 10;
    int reads = 0, sleeps = 0;
    desktop::FramePacer pacer([&] { return ++reads, now += 1e-7; },
                              [&](double s) {
                                ++sleeps;
                                now += sleeps % 2 ? s * (1 - c.early) : s + c.late;
                              });
    pacer.WaitForNextFrame(60);
    const double start = now;
    reads = 0;
    for (int i = 1; i <= 120; ++i) {
      now += 0.004;  // a frame's work
      pacer.WaitForNextFrame(60);
    }
    EXPECT_LE(reads, 120 * 6) << "a few reads a frame: the pacer sleeps instead of spinning";
    EXPECT_GE(now - start, 2.0 - desktop::FramePacer::kEarlySeconds);
    EXPECT_LE(now - start, 2.0 + c.late + 1e-5) << "120 frames take two seconds, give or take one wake-up";
  }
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
