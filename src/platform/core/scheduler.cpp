/*
 * Runs delayed calls and coroutines for behaviours on scaled game time. Work enters through invoke
 * and start, waits in calls_ and routines_, and leaves when run_due finds it due or its owner
 * cancels it. While a pass is running, running_ diverts new work to the added_ lists, so the
 * vectors being walked never grow. Cancelling mid-pass empties routine slots instead of erasing
 * them, for the same reason.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace kick {
namespace {
// Game time is a sum of frame steps; a little slack keeps "1 s later" on the 60th frame.
constexpr double kSlack = 1e-7;
}  // namespace

void WaitSeconds::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  // run_due looks at ready before wake_at, so a condition left from an earlier wait_until would
  // override this timed wait.
  p.ready = nullptr;
  p.wake_at = p.scheduler->now() + seconds;
}

// start took the handles out of their Routine objects, so the scheduler must free the coroutine
// frames itself.
Scheduler::~Scheduler() {
  for (auto& r : routines_) r.handle.destroy();
  for (auto& r : added_routines_) r.handle.destroy();
}

double Scheduler::now() const { return time_.time(); }

void Scheduler::invoke(Behaviour& owner, double seconds, std::function<void()> call) {
  // The raw owner pointer is only compared for identity; the Ref is what gets dereferenced, after
  // a null check.
  Call c{&owner, Ref<Behaviour>(owner), now() + std::max(0.0, seconds), std::move(call)};
  (running_ ? added_calls_ : calls_).push_back(std::move(c));
}

void Scheduler::start(Behaviour& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return;
  h.promise().scheduler = this;
  Running r{&owner, Ref<Behaviour>(owner), h};
  // The body runs at once up to its first wait.
  if (!resume(r)) return;
  (running_ ? added_routines_ : routines_).push_back(r);
}

bool Scheduler::resume(Running& r) {
  r.handle.resume();
  auto& p = r.handle.promise();
  // The exception lives in the promise, so it has to be logged before destroy frees the frame.
  if (p.error) {
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
      if (auto* o = r.owner_ref.get()) log_callback_failure(*o, "routine", e.what());
    } catch (...) {
      if (auto* o = r.owner_ref.get()) log_callback_failure(*o, "routine", "unknown exception");
    }
  }
  if (r.handle.done()) {
    r.handle.destroy();
    return false;
  }
  return true;
}

void Scheduler::cancel_calls(const Behaviour& owner) {
  auto mine = [&](const Call& c) { return c.owner == &owner; };
  std::erase_if(calls_, mine);
  std::erase_if(added_calls_, mine);
  // run_due walks due_ by index, so entries are emptied here and skipped there.
  for (auto& c : due_)
    if (c.owner == &owner) c.call = nullptr;
}

void Scheduler::cancel_routines(const Behaviour& owner) {
  auto drop = [&](Running& r) {
    if (r.owner != &owner) return false;
    if (r.handle) r.handle.destroy();
    r.handle = {};
    return true;
  };
  if (running_) {
    // Mid-pass: leave the slots in place and let the pass sweep them.
    for (auto& r : routines_)
      if (r.owner == &owner && r.handle) {
        r.handle.destroy();
        r.handle = {};
      }
  } else {
    std::erase_if(routines_, drop);
  }
  std::erase_if(added_routines_, drop);
}

void Scheduler::cancel_all(const Behaviour& owner) {
  cancel_calls(owner);
  cancel_routines(owner);
}

bool Scheduler::has_pending(const Behaviour& owner) const {
  auto mine = [&](const auto& x) { return x.owner == &owner; };
  return std::any_of(calls_.begin(), calls_.end(), mine) ||
         std::any_of(added_calls_.begin(), added_calls_.end(), mine) ||
         std::any_of(routines_.begin(), routines_.end(), mine) ||
         std::any_of(added_routines_.begin(), added_routines_.end(), mine);
}

void Scheduler::run_due() {
  running_ = true;
  const double t = now();
  // Calls: take the due ones out first so a call may schedule or cancel others freely.
  due_.clear();
  for (auto it = calls_.begin(); it != calls_.end();) {
    if (it->due <= t + kSlack) {
      due_.push_back(std::move(*it));
      it = calls_.erase(it);
    } else {
      ++it;
    }
  }
  // Calls run in order of due time; the stable sort keeps calls with equal times in list order.
  std::stable_sort(due_.begin(), due_.end(), [](const Call& a, const Call& b) { return a.due < b.due; });
  for (size_t i = 0; i < due_.size(); ++i) {
    Behaviour* owner = due_[i].owner_ref.get();
    if (!owner || owner->destroyed() || !due_[i].call) continue;  // cancelled earlier in this pass
    // The call is moved out first, so cancelling its owner from inside it does not destroy the
    // function being run.
    auto call = std::move(due_[i].call);
    owner->engine().guarded(*owner, "delayed call", call);
  }
  due_.clear();
  for (size_t i = 0; i < routines_.size(); ++i) {
    // This reference stays valid across resume because routines_ neither grows nor shrinks during
    // the pass.
    Running& r = routines_[i];
    if (!r.handle) continue;
    Behaviour* owner = r.owner_ref.get();
    if (!owner || owner->destroyed()) continue;
    auto& p = r.handle.promise();
    bool wake = p.ready ? p.ready() : p.wake_at <= t + kSlack;
    // resume has already destroyed a finished frame; clearing the handle marks the slot for the
    // sweep below.
    if (wake && !resume(r)) r.handle = {};
  }
  std::erase_if(routines_, [](const Running& r) { return !r.handle; });
  running_ = false;
  // Merged only now, so even a call added with 0 seconds waits for the next pass.
  for (auto& c : added_calls_) calls_.push_back(std::move(c));
  added_calls_.clear();
  for (auto& r : added_routines_) routines_.push_back(r);
  added_routines_.clear();
}

}  // namespace kick
