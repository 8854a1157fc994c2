#include "platform/ads/ad_worker.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>

#include <algorithm>
#endif

namespace kick::ads {

#ifdef __EMSCRIPTEN__
// In a page the tasks run on the main thread, between frames, from a browser timeout: as
// a real SDK's completions do, they reach the game only through the main-thread queue.
AdWorker::AdWorker() = default;

AdWorker::~AdWorker() {
  stopping_ = true;
  if (timer_) emscripten_clear_timeout(timer_);
}

void AdWorker::post(std::chrono::milliseconds delay, std::function<void()> task) {
  tasks_.emplace(std::make_pair(Clock::now() + delay, next_sequence_++), std::move(task));
  arm();
}

void AdWorker::arm() {
  if (timer_) emscripten_clear_timeout(timer_);
  timer_ = 0;
  if (tasks_.empty() || stopping_) return;
  const auto wait =
      std::chrono::duration<double, std::milli>(tasks_.begin()->first.first - Clock::now());
  timer_ = emscripten_set_timeout(
      [](void* worker) {
        auto* self = static_cast<AdWorker*>(worker);
        self->timer_ = 0;
        self->run_due();
      },
      std::max(0.0, wait.count()), this);
}

void AdWorker::run_due() {
  while (!tasks_.empty() && !stopping_ && tasks_.begin()->first.first <= Clock::now()) {
    auto task = std::move(tasks_.begin()->second);
    tasks_.erase(tasks_.begin());
    busy_ = true;
    task();
    busy_ = false;
  }
  arm();
}

// Nothing else can run while a test waits here: the tasks run in place as they fall due.
void AdWorker::wait_idle() {
  while (!tasks_.empty() && !stopping_) {
    while (tasks_.begin()->first.first > Clock::now()) {
    }
    run_due();
  }
}

void AdWorker::run() {}
#else

AdWorker::AdWorker() : thread_([this] { run(); }) {}

AdWorker::~AdWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void AdWorker::post(std::chrono::milliseconds delay, std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.emplace(std::make_pair(Clock::now() + delay, next_sequence_++), std::move(task));
  }
  changed_.notify_all();
}

void AdWorker::wait_idle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return (tasks_.empty() && !busy_) || stopping_; });
}

void AdWorker::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (tasks_.empty()) {
      changed_.wait(lock);
      continue;
    }
    auto first = tasks_.begin();
    if (first->first.first > Clock::now()) {
      changed_.wait_until(lock, first->first.first);
      continue;
    }
    auto task = std::move(first->second);
    tasks_.erase(first);
    busy_ = true;
    lock.unlock();
    task();
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

#endif  // __EMSCRIPTEN__

}  // namespace kick::ads
