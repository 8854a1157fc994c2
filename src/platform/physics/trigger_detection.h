#pragma once
// The trigger side of a physics step: the boxes the overlap test starts from, and the pairs
// that overlap from one step to the next, turned into enter, stay and leave events.

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace kick {

class Collider;

namespace physics {

class StepEvents;

struct TriggerBox {
  Vec3 min;
  Vec3 max;
  Collider* trigger;
};

class TriggerPairs {
 public:
  TriggerPairs();

  // Starts this step's list of overlapping pairs.
  void begin_step() { found_.clear(); }
  // key orders the pairs: the lower collider id in the high half, a the lower one.
  void found(uint64_t key, Collider* a, Collider* b) { found_.push_back({key, a, b}); }
  // Enter for a pair new in this step, stay for one seen before, leave for one gone, in the
  // order of their keys; this step's pairs then become the ones seen before.
  void end_step(StepEvents& events);
  // Drops the collider's pairs without events, for a collider leaving the world.
  void forget(const Collider& c);
  bool empty() const { return pairs_.empty(); }

 private:
  struct Pair {
    uint64_t key;
    Collider* a;
    Collider* b;
  };

  std::vector<Pair> pairs_;  // overlapping in the last step, by key
  std::vector<Pair> found_;  // being found in this step
};

}  // namespace physics
}  // namespace kick
