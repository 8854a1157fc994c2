#pragma once
// Resumable routines: C++20 coroutines owned by a behaviour and resumed by the
// engine's scheduler on scaled game time.
//
//   Routine Door::OpenLater() {
//     co_await wait_seconds(delay);
//     open = true;
//   }
//   ... start_routine(OpenLater());

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace kick {

class Scheduler;

class Routine {
 public:
  struct promise_type {
    Scheduler* scheduler = nullptr;    // set when the routine is started
    double wake_at = 0;                // game time at which a timed wait ends
    std::function<bool()> ready;       // a condition wait, polled once a frame
    std::exception_ptr error;          // what escaped the body

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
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
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

// Suspends until `seconds` of scaled game time have passed.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
inline WaitSeconds wait_seconds(double seconds) { return {seconds}; }

// Suspends until the next scheduler pass (the next frame).
inline WaitSeconds next_frame() { return {0.0}; }

// Suspends until `condition` returns true; checked once a frame.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) const { h.promise().ready = condition; }
  void await_resume() const noexcept {}
};
inline WaitUntil wait_until(std::function<bool()> condition) { return {std::move(condition)}; }

}  // namespace kick
