// Placements in before a step (Transforms written by game code, forces) and out after it
// (dynamic bodies, and the world boxes the trigger tests start from).

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_internals.h"

namespace kick {
namespace {

float degrees_between(Quat a, Quat b) {
  float d = std::min(1.0f, std::abs(glm::dot(a, b)));
  return glm::degrees(2.0f * std::acos(d));
}

}  // namespace

void PhysicsWorld::sync() {
  for (Collider* c : colliders_)
    if (!c->dirty_ && c->game_object().parent() != c->built_parent_) mark_dirty(*c);
  if (structure_dirty_) rebuild();
  push_placements();
}

void PhysicsWorld::push_placements() {
  for (RigidBody* rb : bodies_) {
    RigidBody& b = *rb;
    if (!b.body_) continue;
    btRigidBody& body = *b.body_;
    const Transform& t = b.transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (p != b.written_position_ || q != b.written_rotation_) {
      btTransform placement = to_bt(p, q);
      if (b.is_kinematic_) {
        // Bullet derives the push from where the body was at the last step.
        body.setWorldTransform(placement);
        const btTransform& last = body.getInterpolationWorldTransform();
        if (glm::distance(to_vec(last.getOrigin()), p) > RigidBody::kTeleportDistance ||
            degrees_between(to_quat(last.getRotation()), q) > RigidBody::kTeleportDegrees)
          body.setInterpolationWorldTransform(placement);
      } else {
        body.setCenterOfMassTransform(placement);  // keeps the velocity
        body.activate(true);
      }
      b.written_position_ = p;
      b.written_rotation_ = q;
    }
    if (!b.descendant_parts_) continue;
    // Parts on descendants may have moved relative to the body.
    Quat inverse = glm::inverse(q);
    bool moved = false;
    for (Collider* c : b.parts_) {
      if (&c->game_object() == &b.game_object()) continue;
      Vec3 cp;
      Quat cq;
      physics::shape_placement(*c, cp, cq);
      Vec3 lp = inverse * (cp - p);
      Quat lq = glm::normalize(inverse * cq);
      if (physics::near_same(lp, lq, c->part_position_, c->part_rotation_)) continue;
      c->part_position_ = lp;
      c->part_rotation_ = lq;
      if (!b.compound_) {
        mark_dirty(b);  // a single part no longer centred: rebuilt as a compound
        moved = false;
        break;
      }
      b.compound_->updateChildTransform(c->part_index_, to_bt(lp, lq), false);
      moved = true;
    }
    if (moved) b.compound_->recalculateLocalAabb();
  }
  for (Collider* c : placed_) {
    Vec3 p;
    Quat q;
    physics::shape_placement(*c, p, q);
    if (p == c->placed_position_ && q == c->placed_rotation_) continue;
    place(*c, p, q);
  }
}

void PhysicsWorld::place(Collider& c, Vec3 position, Quat rotation) {
  c.placed_position_ = position;
  c.placed_rotation_ = rotation;
  c.object_->setWorldTransform(to_bt(position, rotation));
  btVector3 lo, hi;
  c.shape_->getAabb(c.object_->getWorldTransform(), lo, hi);
  c.aabb_min_ = to_vec(lo);
  c.aabb_max_ = to_vec(hi);
  // Solid colliders meet bodies in the broadphase at once; triggers are found there only by
  // rays, which refresh them first.
  if (!c.is_trigger_)
    world_->updateSingleAabb(c.object_.get());
  else if (!c.ray_stale_) {
    c.ray_stale_ = true;
    ray_stale_.push_back(&c);
  }
}

void PhysicsWorld::apply_forces() {
  for (RigidBody* b : bodies_) {
    if (!b->body_ || b->is_kinematic_ || b->pending_velocity_change_ == Vec3{0}) continue;
    b->body_->setLinearVelocity(b->body_->getLinearVelocity() + to_bt(b->pending_velocity_change_));
    b->body_->activate(true);
    b->pending_velocity_change_ = Vec3{0};
  }
}

void PhysicsWorld::write_back() {
  bool triggers = !triggers_.empty();
  for (RigidBody* rb : bodies_) {
    RigidBody& b = *rb;
    if (!b.body_) continue;
    btRigidBody& body = *b.body_;
    const btTransform& x = body.getWorldTransform();
    if (!b.is_kinematic_) {
      Transform& t = b.transform();
      t.set_position(to_vec(x.getOrigin()));
      t.set_rotation(to_quat(x.getRotation()));
      // What the Transform reports, so that only game code's writes count as teleports.
      b.written_position_ = t.position();
      b.written_rotation_ = t.rotation();
      b.velocity_ = to_vec(body.getLinearVelocity());
      b.angular_velocity_ = to_vec(body.getAngularVelocity());
    }
    if (!triggers) continue;
    btVector3 lo, hi;
    body.getCollisionShape()->getAabb(x, lo, hi);
    b.aabb_min_ = to_vec(lo);
    b.aabb_max_ = to_vec(hi);
    for (Collider* c : b.parts_) {
      btTransform w = b.compound_ ? x * b.compound_->getChildTransform(c->part_index_) : x;
      c->object_->setWorldTransform(w);
      c->shape_->getAabb(w, lo, hi);
      c->aabb_min_ = to_vec(lo);
      c->aabb_max_ = to_vec(hi);
    }
  }
  // Triggers riding on dynamic bodies moved with them.
  for (Collider* c : triggers_) {
    if (!c->body_ || c->body_->is_kinematic_ || !c->object_) continue;
    Vec3 p;
    Quat q;
    physics::shape_placement(*c, p, q);
    place(*c, p, q);
  }
}

}  // namespace kick
