/*
 * Sizes a ball by its local radius times the largest scale axis, both for the reported bounds and
 * for the Bullet shape.
 */
#include "platform/physics/sphere_collider.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace kick {

namespace {
float largest(Vec3 s) {
  // Absolute values let a mirrored axis count by its size: scale (1, -3, 2) gives 3.
  return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}
}  // namespace

void SphereCollider::set_radius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  shape_changed();
}

Bounds SphereCollider::bounds() const {
  const Transform& t = transform();
  float r = radius_ * largest(t.lossy_scale());
  return {t.transform_point(center()), Vec3{2 * r}};
}

std::unique_ptr<btCollisionShape> SphereCollider::make_shape(Vec3 scale) const {
  // The floor keeps a zero radius or scale from making an empty shape.
  return std::make_unique<btSphereShape>(std::max(radius_ * largest(scale), 1e-4f));
}

}  // namespace kick
