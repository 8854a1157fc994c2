#pragma once
// Delayed calls and resumable routines. Each belongs to a behaviour and is
// dropped when that behaviour goes; all of them run on scaled game time, so a
// time scale of 0 holds them. Work added while a pass runs waits for the next one.

#include <functional>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace kick {

class Behaviour;
class Time;

class Scheduler {
 public:
  explicit Scheduler(const Time& time) : time_(time) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  double now() const;

  void invoke(Behaviour& owner, double seconds, std::function<void()> call);
  void start(Behaviour& owner, Routine routine);
  // Drops the owner's pending calls, or routines, or both.
  void cancel_calls(const Behaviour& owner);
  void cancel_routines(const Behaviour& owner);
  void cancel_all(const Behaviour& owner);
  bool has_pending(const Behaviour& owner) const;

  // One pass: runs the calls that are due and resumes the routines whose wait is over.
  void run_due();
  size_t pending_count() const { return calls_.size() + routines_.size() + added_calls_.size() + added_routines_.size(); }

 private:
  struct Call {
    const Behaviour* owner;
    Ref<Behaviour> owner_ref;
    double due;
    std::function<void()> call;
  };
  struct Running {
    const Behaviour* owner;
    Ref<Behaviour> owner_ref;
    Routine::Handle handle;
  };
  // Runs the body until its next wait; false once it has finished.
  bool resume(Running& r);

  const Time& time_;
  std::vector<Call> calls_;
  std::vector<Running> routines_;
  std::vector<Call> due_;                // being run by the current pass
  std::vector<Call> added_calls_;        // added during a pass
  std::vector<Running> added_routines_;  // started during a pass
  bool running_ = false;
};

}  // namespace kick
