#pragma once
// The yes-or-no overlap test of a trigger pair: two convex shapes at their current
// placement, given as their Bullet objects and world boxes. A contact pair query would also
// work out points and depths, which a trigger has no use for and which cost far more.

#include "platform/core/math.h"

class btCollisionObject;

namespace kick::physics {

bool shapes_overlap(const btCollisionObject& a, Vec3 a_min, Vec3 a_max, const btCollisionObject& b,
                    Vec3 b_min, Vec3 b_max);

}  // namespace kick::physics
