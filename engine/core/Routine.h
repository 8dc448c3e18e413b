#pragma once
// Waiting routines as C++20 coroutines. A routine belongs to a behaviour: it stops when the
// behaviour's object is deactivated or destroyed. It runs its first step inside the call
// that starts it and is resumed by the engine's frame clock.
// Waits resume after the updates and before the late updates (end-of-frame waits after
// rendering); an error escaping a routine is logged and ends that routine only.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/Pool.h"

namespace engine {

struct WaitState {
  enum class Kind { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, Until };
  Kind kind = Kind::None;
  double seconds = 0;
  int64_t frame = 0;  // frame in which the wait began
  double start = 0;   // clock value at which counting began (set lazily)
  bool started = false;
  std::function<bool()> until;
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    std::exception_ptr exception;
    // A routine's frame is pooled: routines start and end all through a run.
    LANERUNNER_POOLED_NEW
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  explicit operator bool() const { return bool(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

// Identifies a started routine; stays harmless after the routine ended.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
int64_t CurrentFrame();
template <WaitState::Kind K>
struct BasicWait {
  double seconds = 0;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    WaitState& w = h.promise().wait;
    w.kind = K;
    w.seconds = seconds;
    w.frame = CurrentFrame();
    w.started = false;
    w.until = std::move(until);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits N seconds of game time (scaled); counting starts at the end of the current frame.
inline auto WaitForSeconds(double seconds) {
  return detail::BasicWait<WaitState::Kind::ScaledSeconds>{seconds, {}};
}
// Waits N seconds of real time, whatever the time scale.
inline auto WaitForSecondsRealtime(double seconds) {
  return detail::BasicWait<WaitState::Kind::RealSeconds>{seconds, {}};
}
// Resumes in the next frame, after the updates.
inline auto NextFrame() { return detail::BasicWait<WaitState::Kind::NextFrame>{}; }
// Resumes after this frame has been rendered.
inline auto WaitForEndOfFrame() { return detail::BasicWait<WaitState::Kind::EndOfFrame>{}; }
// Resumes in the first later frame in which the condition holds (checked after the updates).
inline auto WaitUntil(std::function<bool()> condition) {
  return detail::BasicWait<WaitState::Kind::Until>{0, std::move(condition)};
}

}  // namespace engine
