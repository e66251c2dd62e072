#include "app/desktop/FramePacer.h"

#include <algorithm>

namespace desktop {

FramePacer::FramePacer(std::function<double()> now, std::function<void(double)> sleep)
    : now_(std::move(now)), sleep_(std::move(sleep)) {}

double FramePacer::WaitForNextFrame(int framesPerSecond) {
  double t = now_();
  if (!started_) {
    started_ = true;
    lastStart_ = due_ = t;
    return framesPerSecond > 0 ? 1.0 / framesPerSecond : 1.0 / 60;
  }
  if (framesPerSecond > 0) {
    const double period = 1.0 / framesPerSecond;
    due_ += period;
    // More than a frame behind: drop the debt and keep the beat from here.
    if (t - due_ > period) due_ = t;
    while (due_ - t > kEarlySeconds) {
      sleep_(due_ - t);
      t = now_();
    }
  } else {
    due_ = t;
  }
  const double elapsed = std::clamp(t - lastStart_, 0.0, kMaxFrameSeconds);
  lastStart_ = t;
  return elapsed;
}

}  // namespace desktop
