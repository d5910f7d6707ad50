// Task: a frame task, a C++20 coroutine that runs over several frames.
//
//   Task GlobalLike::blink() {
//     light->setActive(true);
//     co_await WaitSeconds{1.5f};
//     light->setActive(false);
//   }
//   startTask(blink());   // from a Component: the task now belongs to it
//
// A task starts eagerly: its body runs until its first wait inside the call that makes it.
// It then belongs to the component that adopts it (`Component::startTask`) and ends, without
// running its remaining steps, when that component's object is deactivated or destroyed.
// A Task that is never adopted is destroyed (its remaining steps never run) with the handle.
//
// Waits (one `co_await` per statement, coroutine parameters by value: GCC 12 needs both):
//   WaitSeconds{s}      s seconds of scaled game time; stands still while the time scale is 0
//   WaitRealSeconds{s}  s seconds of real time; runs during a pause
//   NextFrame{}         until after the next frame's updates
//   EndOfFrame{}        until the end of this frame, after every lateUpdate
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/tasks/coroutine.h"

namespace engine {

class Component;

enum class WaitKind { None, ScaledSeconds, RealSeconds, NextFrame, EndOfFrame };

// The frame number the loop is in; a wait started in frame n is first checked in frame n + 1
// (end-of-frame waits: in frame n itself, after the updates).
uint64_t currentTaskFrame();
void setCurrentTaskFrame(uint64_t frame);

class Task {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double remaining = 0;       // seconds left, for the timed waits
    uint64_t waitFrame = 0;     // frame in which the wait began
    bool cancelled = false;

    Task get_return_object() { return Task(CoroutineHandle<promise_type>::from_promise(*this)); }
    SuspendNever initial_suspend() noexcept { return {}; }
    SuspendAlways final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = CoroutineHandle<promise_type>;

  Task() = default;
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  // Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Task(Handle h) : handle_(h) {}
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
struct TimedWait {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept {
    h.promise().wait = kind;
    h.promise().remaining = seconds;
    h.promise().waitFrame = currentTaskFrame();
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitSeconds : detail::TimedWait {
  explicit WaitSeconds(double s) : TimedWait{WaitKind::ScaledSeconds, s} {}
};
struct WaitRealSeconds : detail::TimedWait {
  explicit WaitRealSeconds(double s) : TimedWait{WaitKind::RealSeconds, s} {}
};
struct NextFrame : detail::TimedWait {
  NextFrame() : TimedWait{WaitKind::NextFrame, 0} {}
};
struct EndOfFrame : detail::TimedWait {
  EndOfFrame() : TimedWait{WaitKind::EndOfFrame, 0} {}
};

}  // namespace engine
