/*
 * Queues the trigger and contact events of a step, then hands them to the behaviours on both
 * sides. Contact data lies in a second list that the event points into by index. Dispatch walks
 * the queue in order, checks before each side that both colliders are still in the world, and
 * calls the collider's own object before its body's object. Collecting must be finished before
 * dispatch starts, since dispatch holds references into both lists.
 */
#include "platform/physics/step_events.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace kick::physics {
namespace {

template <class F>
void deliver(GameObject& o, uint32_t bit, const char* what, F& call) {
  // Components added by a callback join in the next step.
  const auto& components = o.components();
  size_t count = components.size();
  // Indexing afresh each round copes with a list that grows during a callback, and the second test
  // stops the loop if it shrinks.
  for (size_t i = 0; i < count && i < components.size(); ++i) {
    Behaviour* b = components[i].get();
    // Checked right before the call, so a behaviour switched off by an earlier callback is
    // skipped.
    if (!(b->callbacks() & bit) || !b->is_active_and_enabled()) continue;
    o.engine().guarded(*b, what, [&] { call(*b); });
  }
}

// To the collider's own object, and to its body's object when that is another one.
template <class F>
void deliver_to(Collider& c, uint32_t bit, const char* what, F call) {
  GameObject& own = c.game_object();
  deliver(own, bit, what, call);
  // Comparing the objects keeps a collider that sits beside its body from being told twice.
  RigidBody* body = c.attached_rigid_body();
  if (body && &body->game_object() != &own) deliver(body->game_object(), bit, what, call);
}

}  // namespace

StepEvents::StepEvents() {
  // Clearing a vector keeps its capacity, so steps within these sizes need no allocation.
  events_.reserve(64);
  contacts_.reserve(32);
}

void StepEvents::clear() {
  events_.clear();
  contacts_.clear();
}

void StepEvents::add_trigger(Kind kind, Collider* a, Collider* b) {
  events_.push_back({kind, a, b, -1});
}

void StepEvents::add_contact(Collider* a, Collider* b, const PendingContact& contact) {
  contacts_.push_back(contact);
  // The contact was stored just before, so its index is the new size minus one, 0 for the first.
  events_.push_back({Kind::Contact, a, b, static_cast<int>(contacts_.size()) - 1});
}

void StepEvents::dispatch() {
  // Callbacks may switch colliders off, or destroy objects (freed at the end of the frame);
  // an event whose colliders have left the world since is dropped.
  auto live = [](Collider* a, Collider* b) { return a && b && a->in_world() && b->in_world(); };
  for (size_t i = 0; i < events_.size(); ++i) {
    const Pending& e = events_[i];
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!live(a, b)) continue;
    if (e.kind == Kind::Contact) {
      const PendingContact& pc = contacts_[e.contact];
      Contact seen_by_a;
      seen_by_a.collider = b;
      seen_by_a.body = b->attached_rigid_body();
      seen_by_a.this_collider = a;
      seen_by_a.points = pc.points;
      seen_by_a.point_count = pc.point_count;
      // Reads the first point without a check, so a contact must be added with at least one point.
      seen_by_a.normal = pc.points[0].normal;
      // The other side's velocity as seen from a: with a moving at (2, 0, 0) and b at rest this is
      // (-2, 0, 0).
      seen_by_a.relative_velocity = pc.velocity_b - pc.velocity_a;
      deliver_to(*a, kContactStayBit, "contact stay",
                 [&](Behaviour& r) { r.contact_stay(seen_by_a); });
      // The callbacks on a's side may have taken either collider out of the world; b's side then
      // hears nothing.
      if (!live(a, b)) continue;
      Contact seen_by_b = seen_by_a;
      seen_by_b.collider = a;
      seen_by_b.body = a->attached_rigid_body();
      seen_by_b.this_collider = b;
      // The copy already has a's normals, which point toward a; b needs them reversed, and only
      // the points in use are touched.
      for (int k = 0; k < pc.point_count; ++k) seen_by_b.points[k].normal = -pc.points[k].normal;
      seen_by_b.normal = -seen_by_a.normal;
      seen_by_b.relative_velocity = -seen_by_a.relative_velocity;
      deliver_to(*b, kContactStayBit, "contact stay",
                 [&](Behaviour& r) { r.contact_stay(seen_by_b); });
      continue;
    }
    uint32_t bit = e.kind == Kind::Enter  ? kTriggerEnterBit
                   : e.kind == Kind::Stay ? kTriggerStayBit
                                          : kTriggerLeaveBit;
    const char* what = e.kind == Kind::Enter  ? "trigger enter"
                       : e.kind == Kind::Stay ? "trigger stay"
                                              : "trigger leave";
    auto call = [&](Behaviour& r, Collider& other) {
      if (e.kind == Kind::Enter)
        r.trigger_enter(other);
      else if (e.kind == Kind::Stay)
        r.trigger_stay(other);
      else
        r.trigger_leave(other);
    };
    deliver_to(*a, bit, what, [&](Behaviour& r) { call(r, *b); });
    if (!live(a, b)) continue;
    deliver_to(*b, bit, what, [&](Behaviour& r) { call(r, *a); });
  }
}

}  // namespace kick::physics
