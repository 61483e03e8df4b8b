/*
 * Each factory fills in a WaitState, and co_await moves it into the coroutine's promise, where a
 * scheduler can read it.
 */
#include "engine/core/sequence.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace eng {

void Sequence::promise_type::unhandled_exception() noexcept {
  Log::error("A sequence ended with an unhandled exception");
}

void WaitAwaiter::await_suspend(Sequence::Handle h) {
  WaitState& w = h.promise().wait;
  w = std::move(state);
  // Stamped after the move, which overwrites the whole state; a delay becomes an absolute time
  // here, so wait(2) suspended at 10 is due at 12.
  w.frame = Time::frameCount();
  if (w.kind == WaitKind::Seconds) w.dueTime += Time::time();
}

WaitAwaiter wait(float seconds) {
  WaitAwaiter a;
  a.state.kind = WaitKind::Seconds;
  a.state.dueTime = seconds > 0 ? seconds : 0;
  return a;
}
WaitAwaiter nextFrame() {
  WaitAwaiter a;
  a.state.kind = WaitKind::NextFrame;
  return a;
}
WaitAwaiter endOfFrame() {
  WaitAwaiter a;
  a.state.kind = WaitKind::EndOfFrame;
  return a;
}
WaitAwaiter waitUntil(std::function<bool()> condition) {
  WaitAwaiter a;
  a.state.kind = WaitKind::Until;
  a.state.until = std::move(condition);
  return a;
}

}  // namespace eng
