/*
 * Collects tasks from other threads under a mutex and runs them in batches: drain() swaps the
 * pending list out and calls each task without holding the lock.
 */
#include "engine/services/main_thread_queue.h"

#include <exception>

#include "engine/core/log.h"

namespace eng {

MainThreadQueue& MainThreadQueue::main() {
  static MainThreadQueue queue;
  return queue;
}

void MainThreadQueue::post(Task task) {
  if (!task) return;
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(task));
}

int MainThreadQueue::drain() {
  if (draining_) return 0;
  {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) return 0;
    // running_ is empty here, so the swap also gives pending_ an empty list with its earlier
    // capacity. Tasks can then post() without deadlock.
    running_.swap(pending_);
  }
  draining_ = true;
  int ran = 0;
  for (Task& task : running_) {
    // A throwing callback must not take the frame loop down or drop the tasks after it.
    try {
      task();
    } catch (const std::exception& e) {
      Log::error(std::string("Main-thread task failed: ") + e.what());
    } catch (...) {
      Log::error("Main-thread task failed with an unknown exception");
    }
    // Tasks that threw are counted too.
    ++ran;
  }
  running_.clear();
  draining_ = false;
  return ran;
}

bool MainThreadQueue::empty() const {
  std::lock_guard lock(mutex_);
  return pending_.empty();
}

// Tasks already moved to running_ by a drain still run.
void MainThreadQueue::clear() {
  std::lock_guard lock(mutex_);
  pending_.clear();
}

}  // namespace eng
