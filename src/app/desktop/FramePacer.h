#pragma once
// Keeps frames on a steady beat (the game asks for 60 a second). Each frame is due one period after
// the last one was due, so small lateness doesn't add up; after a long stall (a dragged window, a
// debugger) the beat starts afresh rather than rushing to catch up.

#include <functional>

namespace desktop {

class FramePacer {
 public:
  // `now` reads a clock in seconds; `sleep` waits about that many seconds (it may wake early or late).
  FramePacer(std::function<double()> now, std::function<void(double)> sleep);

  // Waits until the next frame is due at `framesPerSecond` (none when it is 0 or less), and returns
  // the seconds since the previous frame started, at most kMaxFrameSeconds.
  double WaitForNextFrame(int framesPerSecond);

  // The longest frame duration handed to the game: a stall must not make units jump across roads.
  static constexpr double kMaxFrameSeconds = 0.1;
  // A frame this close to being due starts at once rather than after one more short sleep. The
  // wait is slept, never spun: a sleep that overshoots makes one frame start a little late, and the
  // next is still due on the beat.
  static constexpr double kEarlySeconds = 0.0002;

 private:
  std::function<double()> now_;
  std::function<void(double)> sleep_;
  double due_ = 0;
  double lastStart_ = 0;
  bool started_ = false;
};

}  // namespace desktop
