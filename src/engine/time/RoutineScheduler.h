#pragma once
// Runs the routines of a world's components on its game clock (see Routine.h): in the order they
// were started, each at most once a frame, and only while its owner's object is alive and active.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectRegistry.h"
#include "engine/scene/Routine.h"
#include "engine/time/GameClock.h"

namespace engine {

class RoutineScheduler {
 public:
  // Told of a routine that ended by throwing. The owner may have been destroyed in that last step;
  // its memory is kept until the frame ends, so it can still be named.
  using FailureReport = std::function<void(const Component& owner, const std::exception& e)>;

  // Owners are looked up in `registry`, so a routine ends once its owner is gone.
  RoutineScheduler(const ObjectRegistry& registry, const GameClock& clock, FailureReport report);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the first step at once; 0 when the routine is empty or the owner cannot run one (not
  // alive, inactive, or a template).
  RoutineId Start(Component& owner, Routine routine);
  void Stop(RoutineId id);
  void StopAllOf(Component& owner);
  // Resumes every routine that is due this frame, and ends those whose owner has gone.
  void RunDue();
  // Frees every routine, when the world ends.
  void Clear();
  std::size_t runningCount() const;

 private:
  struct Entry {
    Routine::HandleType coroutine;
    Component* owner;
    std::uint32_t ownerId;
    std::uint32_t ownerGeneration;
    RoutineId id;
    double wakeTime;
    std::uint64_t wakeFrame;
    bool cancelled;
    bool executing;  // inside its step now; freed only once it suspends
  };

  bool OwnerAlive(const Entry& e) const { return registry_.Resolve(e.ownerId, e.ownerGeneration) == e.owner; }
  void Resume(std::size_t index);
  void Kill(Entry& e);

  const ObjectRegistry& registry_;
  const GameClock& clock_;
  FailureReport report_;
  std::vector<Entry> entries_;
  RoutineId nextId_ = 1;
};

}  // namespace engine
