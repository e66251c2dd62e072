#include "engine/time/RoutineScheduler.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/scene/GameObject.h"

namespace engine {

RoutineScheduler::RoutineScheduler(const ObjectRegistry& registry, const GameClock& clock,
                                   FailureReport report)
    : registry_(registry), clock_(clock), report_(std::move(report)) {
  entries_.reserve(256);
}

RoutineScheduler::~RoutineScheduler() {
  Clear();
}

void RoutineScheduler::Clear() {
  for (Entry& e : entries_)
    if (e.coroutine) e.coroutine.destroy();
  entries_.clear();
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::HandleType h = routine.Release();
  if (!h) return 0;
  if (!owner.alive() || !owner.gameObject().activeInHierarchy() || owner.gameObject().isTemplate()) {
    h.destroy();  // a routine cannot start on an inactive object
    return 0;
  }
  const RoutineId id = nextId_++;
  entries_.push_back({h, &owner, owner.id(), owner.generation(), id, 0, 0, false, false});
  ++owner.runningRoutines_;
  Resume(entries_.size() - 1);
  return id;
}

// By index: the list may grow while the routine runs, but an entry keeps its index until RunDue
// compacts the list, which is never during a step; a search by id would cost a frame O(n^2).
void RoutineScheduler::Resume(std::size_t index) {
  Routine::HandleType h = entries_[index].coroutine;
  h.promise().wait = Routine::promise_type::Kind::None;
  entries_[index].executing = true;
  h.resume();
  Entry& e = entries_[index];
  e.executing = false;
  if (e.cancelled || h.done()) {
    if (h.done() && h.promise().error) {
      try {
        std::rethrow_exception(h.promise().error);
      } catch (const std::exception& ex) {
        report_(*e.owner, ex);
      } catch (...) {
        report_(*e.owner, std::runtime_error("an unknown error"));
      }
    }
    Kill(e);
    return;
  }
  const auto& p = h.promise();
  e.wakeFrame = clock_.frameCount() + 1;
  e.wakeTime = p.wait == Routine::promise_type::Kind::Seconds ? clock_.time() + p.seconds : -1.0;
}

void RoutineScheduler::Kill(Entry& e) {
  if (!e.coroutine) return;
  if (!e.cancelled) {
    e.cancelled = true;
    // Counted off now, not when freed: a routine stopped inside its own step is freed after it
    // suspends, by which time its owner may have started new ones.
    if (OwnerAlive(e) && e.owner->runningRoutines_ > 0) --e.owner->runningRoutines_;
  }
  // A routine that is running right now is freed once it suspends.
  if (e.executing) return;
  e.coroutine.destroy();
  e.coroutine = {};
}

void RoutineScheduler::Stop(RoutineId id) {
  for (Entry& e : entries_)
    if (e.id == id) Kill(e);
}

void RoutineScheduler::StopAllOf(Component& owner) {
  if (owner.runningRoutines_ == 0) return;
  for (Entry& e : entries_)
    if (e.coroutine && e.owner == &owner && e.ownerId == owner.id()) Kill(e);
  owner.runningRoutines_ = 0;
}

std::size_t RoutineScheduler::runningCount() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                [](const Entry& e) { return e.coroutine && !e.cancelled; }));
}

void RoutineScheduler::RunDue() {
  // Routines started during this pass wait for the next frame.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = entries_[i];
    if (!e.coroutine || e.cancelled) continue;
    if (!OwnerAlive(e) || !e.owner->gameObject().activeInHierarchy()) {
      Kill(e);
      continue;
    }
    if (clock_.frameCount() < e.wakeFrame || !clock_.Reached(e.wakeTime)) continue;
    Resume(i);
  }
  std::erase_if(entries_, [](const Entry& e) { return !e.coroutine; });
}

}  // namespace engine
