#pragma once
// Vector maths of the game world. Conventions: metres, y up, an object's forward
// is its local +z and its right its local +x; angles are degrees unless a name
// says radians. A positive turn about the vertical axis swings forward toward right.

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace kick {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline const Quat kIdentity{1, 0, 0, 0};

// Rotation whose forward points along `direction` with its up as close to `up` as possible;
// the identity for a zero direction.
Quat look_rotation(Vec3 direction, Vec3 up = kUp);
// Rotation by `degrees` about `axis` (need not be normalized).
Quat angle_axis(float degrees, Vec3 axis);
// Euler angles in degrees, applied z, then x, then y (the order the scene tools use).
Quat from_euler(Vec3 degrees);
Vec3 to_euler(Quat q);  // each angle in [0, 360)
// Length-safe normalisation: vectors of length 1e-5 or less give zero.
Vec3 normalized(Vec3 v);
Vec2 normalized(Vec2 v);

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  // Left and bottom edges inside, right and top edges outside.
  bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

}  // namespace kick
