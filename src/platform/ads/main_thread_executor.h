#pragma once
// Work handed from any thread to the main thread. The engine runs the queue at one fixed
// point of each frame (before the start steps), so what an ads SDK completes on its own
// threads reaches the game inside a frame, never in the middle of one.

#include <functional>
#include <mutex>
#include <vector>

namespace kick::ads {

class MainThreadExecutor {
 public:
  // From any thread.
  void post(std::function<void()> work);
  // Main thread: runs what was queued before this call, in order; work queued meanwhile
  // waits for the next call. An exception escaping one piece of work is logged.
  void run_queued();
  size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;  // guarded by mutex_
};

}  // namespace kick::ads
