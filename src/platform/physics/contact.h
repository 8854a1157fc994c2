#pragma once
// What a contact callback is told about a body touching this object. The pointers are
// valid for the duration of the callback only.

#include <array>

#include "platform/core/math.h"

namespace kick {

class Collider;
class RigidBody;

struct ContactPoint {
  Vec3 point{0};         // world position, midway between the two surfaces
  Vec3 normal{0, 1, 0};  // unit, from the other collider toward this one
  float separation = 0;  // negative while the surfaces overlap
};

struct Contact {
  static constexpr int kMaxPoints = 4;

  Collider* collider = nullptr;       // the other collider
  RigidBody* body = nullptr;          // the other collider's body; null for a static one
  Collider* this_collider = nullptr;  // the collider of this object that is touched
  std::array<ContactPoint, kMaxPoints> points{};
  int point_count = 0;
  Vec3 normal{0, 1, 0};       // of the first point
  Vec3 relative_velocity{0};  // the other body's velocity minus this one's

  const ContactPoint& point(int index) const { return points[index]; }
};

}  // namespace kick
