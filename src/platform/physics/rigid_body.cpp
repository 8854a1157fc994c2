/*
 * Holds a body's settings and motion as plain values and, while the body is registered, tells the
 * world which kind of update a change needs. Mass, gravity use and the kinematic switch queue a
 * rebuild, while velocity and drag go through the world's own calls for them. Outside a world the
 * setters just store, and the stored values are read when the body is next built. Forces gather
 * into one pending velocity change until a step takes it.
 */
#include "platform/physics/rigid_body.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world.h"

namespace kick {

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
  if (world_) world_->remove(*this);
}

void RigidBody::on_enable() {
  PhysicsWorld::of(engine()).add(*this);
}

void RigidBody::on_disable() {
  if (world_) world_->remove(*this);
}

void RigidBody::set_mass(float mass) {
  if (mass == mass_) return;
  mass_ = mass;
  if (world_) world_->mark_dirty(*this);
}

void RigidBody::set_drag(float drag) {
  drag_ = drag;
  if (world_) world_->drag_set(*this);
}

void RigidBody::set_angular_drag(float drag) {
  angular_drag_ = drag;
  if (world_) world_->drag_set(*this);
}

void RigidBody::set_use_gravity(bool use) {
  if (use == use_gravity_) return;
  use_gravity_ = use;
  if (world_) world_->mark_dirty(*this);
}

void RigidBody::set_is_kinematic(bool kinematic) {
  if (kinematic == is_kinematic_) return;
  is_kinematic_ = kinematic;
  // Cleared before the rebuild is queued, because build_body copies these velocities into a
  // dynamic body. Forces gathered before the switch are dropped too.
  velocity_ = Vec3{0};
  angular_velocity_ = Vec3{0};
  pending_velocity_change_ = Vec3{0};
  if (world_) world_->mark_dirty(*this);
}

void RigidBody::set_velocity(Vec3 velocity) {
  velocity_ = velocity;
  if (world_) world_->velocity_set(*this);
}

void RigidBody::set_angular_velocity(Vec3 velocity) {
  angular_velocity_ = velocity;
  if (world_) world_->velocity_set(*this);
}

void RigidBody::add_force(Vec3 force, ForceMode mode) {
  if (is_kinematic_) return;
  float step = PhysicsWorld::kStepSeconds;
  // A mass of zero or less makes Force and Impulse add nothing, while the two modes that ignore
  // mass still act.
  float inverse_mass = mass_ > 0 ? 1.0f / mass_ : 0.0f;
  switch (mode) {
    case ForceMode::Force:
      // A force of 100 on 2 kg adds 100 * 0.02 / 2 = 1 m/s.
      pending_velocity_change_ += force * (step * inverse_mass);
      break;
    case ForceMode::Acceleration:
      pending_velocity_change_ += force * step;
      break;
    case ForceMode::Impulse:
      pending_velocity_change_ += force * inverse_mass;
      break;
    case ForceMode::VelocityChange:
      pending_velocity_change_ += force;
      break;
  }
}

Vec3 RigidBody::position() const {
  return transform().position();
}
void RigidBody::set_position(Vec3 position) {
  transform().set_position(position);
}
Quat RigidBody::rotation() const {
  return transform().rotation();
}
void RigidBody::set_rotation(Quat rotation) {
  transform().set_rotation(rotation);
}

}  // namespace kick
