#pragma once
// Destruction asked for later: at the end of the frame, or once game time reaches a due time.
// Targets are held by handle, so one destroyed meanwhile is skipped.

#include <cstddef>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/time/GameClock.h"

namespace engine {

class DeferredDestroys {
 public:
  void AtFrameEnd(const Object& target) { atFrameEnd_.emplace_back(&target); }
  void AtTime(const Object& target, double due) { timed_.push_back({HandleBase(&target), due}); }

  // Hands `destroy` every target whose time has come, those for the end of the frame first, each
  // group in the order asked; null for a target already gone. `destroy` may ask for more: what it
  // asks for the frame's end while those run, and what falls due at once, runs in this call too.
  template <class F>
  void RunDue(const GameClock& clock, F&& destroy) {
    // Index loops, since the lists may grow while they are walked.
    for (std::size_t i = 0; i < atFrameEnd_.size(); ++i) destroy(atFrameEnd_[i].GetObject());
    atFrameEnd_.clear();
    if (timed_.empty()) return;
    for (std::size_t i = 0; i < timed_.size(); ++i) {
      if (clock.Reached(timed_[i].due)) {
        Object* target = timed_[i].target.GetObject();
        timed_[i].target.Reset();
        destroy(target);
      }
    }
    std::erase_if(timed_, [](const Timed& t) { return t.target.id() == 0; });
  }

 private:
  struct Timed {
    HandleBase target;
    double due;
  };
  std::vector<HandleBase> atFrameEnd_;
  std::vector<Timed> timed_;
};

}  // namespace engine
