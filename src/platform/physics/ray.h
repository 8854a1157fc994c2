#pragma once
// A half-line in world space, for picking and ray casts.

#include "platform/core/math.h"

namespace kick {

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 point_at(float distance) const { return origin + direction * distance; }
};

}  // namespace kick
