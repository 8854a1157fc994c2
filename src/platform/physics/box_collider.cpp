#include "platform/physics/box_collider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_math.h"

namespace kick {

void BoxCollider::set_size(Vec3 size) {
  if (size == size_) return;
  size_ = size;
  shape_changed();
}

Bounds BoxCollider::bounds() const {
  const Transform& t = transform();
  Vec3 half = glm::abs(size_ * t.lossy_scale()) * 0.5f;
  glm::mat3 r = glm::mat3_cast(t.rotation());
  // Each world axis gathers the projections of the three rotated half edges.
  Vec3 extent = glm::abs(r[0]) * half.x + glm::abs(r[1]) * half.y + glm::abs(r[2]) * half.z;
  return {t.transform_point(center()), extent * 2.0f};
}

std::unique_ptr<btCollisionShape> BoxCollider::make_shape(Vec3 scale) const {
  Vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, Vec3{1e-4f});
  auto box = std::make_unique<btBoxShape>(to_bt(half));
  // The margin lies inside the box; keep it well below the thinnest side.
  float thinnest = std::min({half.x, half.y, half.z});
  box->setMargin(std::min(box->getMargin(), thinnest * 0.25f));
  return box;
}

}  // namespace kick
