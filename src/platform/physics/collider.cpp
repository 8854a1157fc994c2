/*
 * Registers the collider with the engine's PhysicsWorld while it is enabled and reports changes to
 * it. Setters store the value, then shape_changed queues a rebuild instead of touching Bullet at
 * once.
 */
#include "platform/physics/collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "platform/physics/physics_world.h"

namespace kick {

Collider::Collider() = default;

Collider::~Collider() {
  // remove clears world_, so this acts only if the collider is still registered; the world's lists
  // hold raw pointers.
  if (world_) world_->remove(*this);
}

void Collider::on_enable() {
  PhysicsWorld::of(engine()).add(*this);
}

void Collider::on_disable() {
  if (world_) world_->remove(*this);
}

void Collider::set_is_trigger(bool trigger) {
  if (trigger == is_trigger_) return;
  is_trigger_ = trigger;
  shape_changed();
}

void Collider::set_center(Vec3 center) {
  if (center == center_) return;
  center_ = center;
  shape_changed();
}

void Collider::set_friction(float friction) {
  if (friction == friction_) return;
  friction_ = friction;
  shape_changed();
}

void Collider::set_bounciness(float bounciness) {
  if (bounciness == bounciness_) return;
  bounciness_ = bounciness;
  shape_changed();
}

void Collider::shape_changed() {
  // Out of the world nothing is queued; add marks the collider dirty when it joins.
  if (world_) world_->mark_dirty(*this);
}

}  // namespace kick
