/*
 * Collects work under a lock and runs it in batches outside the lock.
 */
#include "platform/ads/main_thread_executor.h"

#include <exception>

#include "platform/core/log.h"

namespace kick::ads {

void MainThreadExecutor::post(std::function<void()> work) {
  if (!work) return;
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

void MainThreadExecutor::run_queued() {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(mutex_);
    // Taking the whole batch frees the mutex before any work runs, so work that posts again does
    // not deadlock and lands in the next batch.
    due.swap(queue_);
  }
  for (auto& work : due) {
    try {
      work();
    } catch (const std::exception& e) {
      logf("exception in main-thread work: {}", e.what());
    } catch (...) {
      logf("exception in main-thread work: unknown exception");
    }
  }
}

size_t MainThreadExecutor::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace kick::ads
