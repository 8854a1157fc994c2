#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace kick {

Quat look_rotation(Vec3 direction, Vec3 up) {
  if (glm::length(direction) <= 1e-6f) return kIdentity;
  Vec3 f = glm::normalize(direction);
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) <= 1e-6f) {
    // Looking straight up or down: any right that is perpendicular will do.
    r = glm::cross(Vec3{0, 0, 1}, f);
    if (glm::length(r) <= 1e-6f) r = glm::cross(Vec3{1, 0, 0}, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: where local x, y and z end up
  return glm::normalize(glm::quat_cast(m));
}

Quat angle_axis(float degrees, Vec3 axis) {
  if (glm::length(axis) <= 1e-6f) return kIdentity;
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat from_euler(Vec3 d) {
  return angle_axis(d.y, kUp) * angle_axis(d.x, kRight) * angle_axis(d.z, kForward);
}

Vec3 to_euler(Quat q) {
  // Inverse of from_euler: R = Ry * Rx * Rz.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]
  float sx = -m[2][1];
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold all of the turn about the vertical into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float rad) {
    float deg = glm::degrees(rad);
    deg = std::fmod(deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    return deg;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Vec3 normalized(Vec3 v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3{0};
}
Vec2 normalized(Vec2 v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec2{0};
}

}  // namespace kick
