#pragma once
// The one clock of every front end: the game runs in fixed steps of 1/60 s of game time, as the
// runner does, whatever the display's rate. Each displayed frame runs the steps its wall time
// owes, so a 120 Hz display runs a step every other frame and a 30 Hz one two a frame. A frame
// owes at most kMaxSteps: below 10 frames a second the game slows down rather than jumps.

namespace desktop {

class FixedSteps {
 public:
  static constexpr double kStepSeconds = 1.0 / 60.0;
  static constexpr int kMaxSteps = 6;  // 0.1 s of game time a frame
  // A frame this close to owing one more step runs it now and owes the rest to the next: the
  // display's jitter around 60 Hz never turns into frames of no step and then two.
  static constexpr double kEarlySteps = 0.25;

  // The steps to run for a displayed frame that started `wallSeconds` after the one before.
  int Advance(double wallSeconds);
  // Steps owed but not run, in steps (from -kEarlySteps to below 1 - kEarlySteps).
  double owed() const { return owed_; }

 private:
  double owed_ = 0;
};

}  // namespace desktop
