#pragma once
// Conversions between the game's vectors and Bullet's, for the physics sources only.

#include <LinearMath/btTransform.h>

#include "platform/core/math.h"

namespace kick {

inline btVector3 to_bt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion to_bt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline btTransform to_bt(Vec3 position, Quat rotation) {
  return btTransform(to_bt(rotation), to_bt(position));
}
inline Vec3 to_vec(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline Quat to_quat(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}

}  // namespace kick
