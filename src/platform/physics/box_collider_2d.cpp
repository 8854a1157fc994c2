/*
 * Keeps the box registered with the engine's PhysicsWorld while enabled and answers point queries
 * from the current transform.
 */
#include "platform/physics/box_collider_2d.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"

namespace kick {

BoxCollider2D::~BoxCollider2D() {
  if (world_) world_->remove(*this);
}

void BoxCollider2D::on_enable() {
  PhysicsWorld::of(engine()).add(*this);
}

void BoxCollider2D::on_disable() {
  if (world_) world_->remove(*this);
}

bool BoxCollider2D::overlap_point(Vec2 point) const {
  const Transform& t = transform();
  // Testing in local space accounts for turn and scale: with size.x 2 and offset.x 1, local x from
  // 0 to 2 is inside.
  Vec3 local = t.inverse_transform_point(Vec3{point, t.position().z});
  return std::abs(local.x - offset.x) <= std::abs(size.x) * 0.5f &&
         std::abs(local.y - offset.y) <= std::abs(size.y) * 0.5f;
}

}  // namespace kick
