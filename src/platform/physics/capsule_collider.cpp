/*
 * Reduces radius, total height and axis to a scaled radius and segment, from which both the world
 * box and the Bullet shape are made, so the two agree. The setters skip unchanged values because
 * shape_changed queues a rebuild.
 */
#include "platform/physics/capsule_collider.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace kick {

void CapsuleCollider::set_radius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  shape_changed();
}

void CapsuleCollider::set_height(float height) {
  if (height == height_) return;
  height_ = height;
  shape_changed();
}

void CapsuleCollider::set_direction(int axis) {
  axis = std::clamp(axis, kAxisX, kAxisZ);
  if (axis == direction_) return;
  direction_ = axis;
  shape_changed();
}

// For radius 0.5, height 2, scale (1, 2, 3) and the y axis, across is 3, so radius is 1.5 and
// segment is 2 * 2 - 3 = 1.
void CapsuleCollider::scaled(Vec3 scale, float& radius, float& segment) const {
  Vec3 s{std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)};
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != direction_) across = std::max(across, s[i]);
  radius = std::max(radius_ * across, 1e-4f);
  // Bullet measures a capsule between its end centres, so both ends come off; a height below the
  // diameter leaves a sphere.
  segment = std::max(height_ * s[direction_] - 2 * radius, 0.0f);
}

Bounds CapsuleCollider::bounds() const {
  const Transform& t = transform();
  float radius, segment;
  scaled(t.lossy_scale(), radius, segment);
  Vec3 axis{0};
  axis[direction_] = 1;
  Vec3 half = t.rotation() * axis * (segment * 0.5f);
  Vec3 extent = glm::abs(half) + Vec3{radius};
  return {t.transform_point(center()), extent * 2.0f};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::make_shape(Vec3 scale) const {
  float radius, segment;
  scaled(scale, radius, segment);
  switch (direction_) {
    case kAxisX:
      return std::make_unique<btCapsuleShapeX>(radius, segment);
    case kAxisZ:
      return std::make_unique<btCapsuleShapeZ>(radius, segment);
    default:
      return std::make_unique<btCapsuleShape>(radius, segment);
  }
}

}  // namespace kick
