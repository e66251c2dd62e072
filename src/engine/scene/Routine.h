#pragma once
// Resumable routines on the game clock. A routine is a coroutine returning Routine; a component
// starts it with StartRoutine, which runs its first step at once. Inside, `co_await Wait(seconds)`
// resumes in the first frame at which that much game time has passed, and `co_await NextFrame()`
// in the next frame. A routine ends with its owner's object (destroyed or deactivated).

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/Coroutine.h"

namespace engine {

class Routine {
 public:
  struct promise_type {
    enum class Kind : std::uint8_t { None, Seconds, Frame };
    Kind wait = Kind::None;
    double seconds = 0;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using HandleType = coro::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  // Hands the coroutine over to the scheduler.
  HandleType Release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(HandleType h) : h_(h) {}
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  HandleType h_;
};

// co_await Wait(seconds): resume once that many seconds of game time have passed.
struct Wait {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) const noexcept {
    h.promise().wait = Routine::promise_type::Kind::Seconds;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

// co_await NextFrame(): resume in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) const noexcept {
    h.promise().wait = Routine::promise_type::Kind::Frame;
  }
  void await_resume() const noexcept {}
};

// Identifies a started routine so that it can be stopped; 0 is none.
using RoutineId = std::uint64_t;

}  // namespace engine
