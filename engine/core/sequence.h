#pragma once
// Sequences: C++20 coroutines that run across frames under a component's lifetime.
//
//   eng::Sequence Blink(Lamp* self) {
//     for (;;) {
//       self->toggle();
//       co_await eng::wait(0.5f);        // scaled game time; frozen while time scale is 0
//     }
//   }
//   ... startSequence(Blink(this));     // the first step runs at once
//
// Waits: wait(seconds), nextFrame(), endOfFrame(), waitUntil(predicate). A sequence resumes
// at most once per frame.
#include <coroutine>
#include <functional>
#include <utility>

namespace eng {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double dueTime = 0;   // for Seconds: scaled game time to resume at
  long long frame = 0;  // frame in which the wait was set
  std::function<bool()> until;
};

class Sequence {
 public:
  struct promise_type {
    WaitState wait;
    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Sequence() { destroy(); }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  void destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Awaitables. They record what the sequence waits for in its promise; the scheduler decides
// when to resume.
struct WaitAwaiter {
  WaitState state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

WaitAwaiter wait(float seconds);
WaitAwaiter nextFrame();
WaitAwaiter endOfFrame();
WaitAwaiter waitUntil(std::function<bool()> condition);

}  // namespace eng
