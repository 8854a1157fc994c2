/*
 * Finds the trigger pairs that overlap in this step and compares them with those of the step
 * before to produce enter, stay and leave events. Triggers are tested against the solid parts of
 * bodies, then against each other, with cheap box tests ahead of the exact shape test. Each hit is
 * stored under a key made from the two collider ids, and end_step merges the sorted keys with the
 * previous list. The boxes and built objects must be up to date before detection runs.
 */
#include "platform/physics/trigger_detection.h"

#include <algorithm>

#include "platform/physics/physics_world.h"
#include "platform/physics/shape_overlap.h"
#include "platform/physics/step_events.h"
#include "platform/physics/world_internals.h"

namespace kick {
namespace {

bool boxes_overlap(Vec3 amin, Vec3 amax, Vec3 bmin, Vec3 bmax) {
  // Boxes that merely share a face count as overlapping, leaving the decision to the shape test.
  return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y &&
         amin.z <= bmax.z && amax.z >= bmin.z;
}

constexpr uint32_t kTriggerBits = kTriggerEnterBit | kTriggerStayBit | kTriggerLeaveBit;

}  // namespace

namespace physics {

TriggerPairs::TriggerPairs() {
  pairs_.reserve(64);
  found_.reserve(64);
}

void TriggerPairs::end_step(StepEvents& events) {
  std::sort(found_.begin(), found_.end(),
            [](const Pair& x, const Pair& y) { return x.key < y.key; });
  size_t i = 0, j = 0;
  // Merges two lists in key order; pairs_ is sorted already, being an earlier found_ list. With
  // old keys 3 and 5 and new keys 5 and 8, the events are leave 3, stay 5, enter 8.
  while (i < found_.size() || j < pairs_.size()) {
    if (j == pairs_.size() || (i < found_.size() && found_[i].key < pairs_[j].key)) {
      events.add_trigger(StepEvents::Kind::Enter, found_[i].a, found_[i].b);
      ++i;
    } else if (i == found_.size() || pairs_[j].key < found_[i].key) {
      events.add_trigger(StepEvents::Kind::Leave, pairs_[j].a, pairs_[j].b);
      ++j;
    } else {
      events.add_trigger(StepEvents::Kind::Stay, found_[i].a, found_[i].b);
      ++i;
      ++j;
    }
  }
  // Swapping reuses both buffers; the old pairs left in found_ are cleared by begin_step.
  std::swap(pairs_, found_);
}

void TriggerPairs::forget(const Collider& c) {
  std::erase_if(pairs_, [&](const Pair& p) { return p.a == &c || p.b == &c; });
}

}  // namespace physics

bool PhysicsWorld::touching(const Collider& a, const Collider& b) {
  return physics::shapes_overlap(*a.object_, a.aabb_min_, a.aabb_max_, *b.object_, b.aabb_min_,
                                 b.aabb_max_);
}

bool PhysicsWorld::hears_triggers(Collider& c) {
  // The answer is kept for the current step number, so a collider in many pairs has its behaviours
  // looked up once per step.
  if (c.hears_step_ != steps_) {
    c.hears_step_ = steps_;
    c.hears_triggers_ = physics::listens(c, kTriggerBits);
  }
  return c.hears_triggers_;
}

void PhysicsWorld::add_pair(Collider* x, Collider* y) {
  // Ordering by id gives a pair the same key whichever way round it was found: ids 7 and 3 become
  // a = 3, b = 7. Without that, a lasting overlap could look like a leave and an enter.
  Collider* a = x->id_ < y->id_ ? x : y;
  Collider* b = a == x ? y : x;
  trigger_pairs_.found((uint64_t{a->id_} << 32) | b->id_, a, b);
}

void PhysicsWorld::detect_triggers() {
  // Each pair is tested at its current placement, so an overlap ends in the first step
  // without it (a broadphase pair cache would report that steps late). Pairs where nobody
  // on either side listens are not tested.
  trigger_pairs_.begin_step();
  // With no triggers left but old pairs remaining, the pass still runs so that end_step can report
  // them as ended.
  if (triggers_.empty() && trigger_pairs_.empty()) return;
  trigger_boxes_.clear();
  for (Collider* t : triggers_)
    if (t->object_) trigger_boxes_.push_back({t->aabb_min_, t->aabb_max_, t});
  // Every trigger against the solid parts of every body but its own.
  for (RigidBody* b : bodies_) {
    if (!b->body_ || b->parts_.empty()) continue;
    for (const physics::TriggerBox& box : trigger_boxes_) {
      if (!boxes_overlap(box.min, box.max, b->aabb_min_, b->aabb_max_) || box.trigger->body_ == b)
        continue;
      Collider* t = box.trigger;
      for (Collider* part : b->parts_)
        if (boxes_overlap(box.min, box.max, part->aabb_min_, part->aabb_max_) &&
            (hears_triggers(*t) || hears_triggers(*part)) && touching(*t, *part))
          add_pair(t, part);
    }
  }
  // Triggers against triggers, when at least one rides on a body; each pair once.
  for (const physics::TriggerBox& mine : trigger_boxes_) {
    Collider* t = mine.trigger;
    // A trigger without a body is still met in the inner loop, as the other side of one that has a
    // body.
    if (!t->body_) continue;
    for (const physics::TriggerBox& box : trigger_boxes_) {
      if (!boxes_overlap(mine.min, mine.max, box.min, box.max)) continue;
      Collider* u = box.trigger;
      // Two triggers on different bodies meet twice, and the turn of the lower id is kept: 4 and 9
      // pair up when t is 4, not when t is 9. If u has no body the pair comes up once, so its ids
      // don't matter.
      if (u == t || u->body_ == t->body_ || (u->body_ && u->id_ < t->id_)) continue;
      if ((hears_triggers(*t) || hears_triggers(*u)) && touching(*t, *u)) add_pair(t, u);
    }
  }
  trigger_pairs_.end_step(events_);
}

}  // namespace kick
