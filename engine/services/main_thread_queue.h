#pragma once
// Work handed to the main thread by other threads (the ad SDK's callbacks, downloads, the
// file chooser). post() may be called from any thread; drain() runs on the main thread once
// per frame, before the game's updates, and runs what was posted before it started, in order.
// Work posted while draining waits for the next frame, so a callback that posts again cannot
// keep a frame from ending.
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
 public:
  using Task = std::function<void()>;

  // The queue the frame loop drains.
  static MainThreadQueue& main();

  void post(Task task);
  // Runs the queued tasks; returns how many ran.
  int drain();
  bool empty() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Task> pending_;
  std::vector<Task> running_;  // reused between drains to keep the frame free of allocation
  bool draining_ = false;      // main thread only: a task that drains again gets nothing
};

}  // namespace eng
