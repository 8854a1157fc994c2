#pragma once
// The thread an ads backend completes its work on, as a real SDK completes loads on its
// own threads. Tasks run in the order they fall due; the worker stops, dropping what has
// not run, when it is destroyed.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace kick::ads {

class AdWorker {
 public:
  using Clock = std::chrono::steady_clock;

  AdWorker();
  ~AdWorker();
  AdWorker(const AdWorker&) = delete;
  AdWorker& operator=(const AdWorker&) = delete;

  // Runs `task` on the worker once `delay` has passed.
  void post(std::chrono::milliseconds delay, std::function<void()> task);
  // Blocks until every task posted so far has run (tests).
  void wait_idle();
  std::thread::id id() const { return thread_.get_id(); }

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::multimap<std::pair<Clock::time_point, uint64_t>, std::function<void()>> tasks_;  // by due
  uint64_t next_sequence_ = 0;  // keeps tasks due at once in posting order
  bool busy_ = false;           // a task is running
  bool stopping_ = false;
#ifdef __EMSCRIPTEN__
  void run_due();
  void arm();
  long timer_ = 0;  // a page has no threads: the browser's timeout for the first task due
#endif
  std::thread thread_;  // last: starts once the rest exists
};

}  // namespace kick::ads
