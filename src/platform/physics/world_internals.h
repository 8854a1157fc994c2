#pragma once
// Shared by the physics world's own sources: how its Bullet objects are filtered and
// tagged, and the small helpers its build, sync, trigger and contact code have in common.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace kick::physics {

// Collision filter groups. Broadphase pairs come only from these masks: dynamic bodies meet
// every solid collider, kinematic and static ones meet only dynamic bodies, triggers meet
// nothing (they are tested apart, after each step) and rays see everything; a ray's own
// group must be in an object's mask for the ray to reach it.
inline constexpr int kStaticGroup = 1 << 0;
inline constexpr int kDynamicGroup = 1 << 1;
inline constexpr int kKinematicGroup = 1 << 2;
inline constexpr int kTriggerGroup = 1 << 3;
inline constexpr int kRayGroup = 1 << 4;
inline constexpr int kStaticMask = kDynamicGroup | kRayGroup;
inline constexpr int kDynamicMask = kStaticGroup | kDynamicGroup | kKinematicGroup | kRayGroup;
inline constexpr int kKinematicMask = kDynamicGroup | kRayGroup;
inline constexpr int kTriggerMask = kRayGroup;

// What a Bullet object's user pointer holds.
inline constexpr int kColliderTag = 1;
inline constexpr int kBodyTag = 2;

// Bullet damps by (1 - d)^dt; this d gives the game-style v *= 1 / (1 + drag * dt) at the
// fixed step.
inline float damping_for(float drag) {
  if (drag <= 0) return 0;
  float per_step = 1.0f / (1.0f + drag * PhysicsWorld::kStepSeconds);
  return std::clamp(1.0f - std::pow(per_step, 1.0f / PhysicsWorld::kStepSeconds), 0.0f, 1.0f);
}

// World placement of a collider's shape: its centre point, with the object's rotation.
inline void shape_placement(const Collider& c, Vec3& position, Quat& rotation) {
  const Transform& t = c.transform();
  position = t.transform_point(c.center());
  rotation = t.rotation();
}

inline bool near_same(Vec3 p, Quat q, Vec3 p0, Quat q0) {
  return glm::distance(p, p0) < 1e-5f && std::abs(glm::dot(q, q0)) > 1.0f - 1e-7f;
}

// True if an active, enabled behaviour on the object takes the callback.
inline bool listens(const GameObject& o, uint32_t bit) {
  for (auto& c : o.components())
    if ((c->callbacks() & bit) && c->is_active_and_enabled()) return true;
  return false;
}

// The same for a collider: its own object, or its body's object when that is another one.
inline bool listens(const Collider& c, uint32_t bit) {
  if (listens(c.game_object(), bit)) return true;
  RigidBody* body = c.attached_rigid_body();
  return body && &body->game_object() != &c.game_object() && listens(body->game_object(), bit);
}

}  // namespace kick::physics
