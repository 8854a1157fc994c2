#pragma once
// A camera on its object's transform: it looks along the object's forward (+z)
// with the object's up as up, and ignores the object's scale. Screen points are
// pixels of engine().screen() from the bottom-left corner; their z is the depth
// along the camera's forward in world units.

#include <glm/mat4x4.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/physics/ray.h"

namespace kick {

class Engine;

class Camera : public Behaviour {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  // The enabled camera on the first active object tagged "MainCamera"; null if none.
  static Camera* main(Engine& engine);

  Vec3 world_to_screen_point(Vec3 world) const;
  Vec3 screen_to_world_point(Vec3 screen) const;
  // From the near plane through the pixel, away from the camera.
  Ray screen_point_to_ray(Vec2 screen) const;

  // World to eye space in the GL convention (looking down −z), and eye to clip space
  // (depth −1..1); projection() * view() * world lands on the same pixel as
  // world_to_screen_point. The flip of z reverses triangle winding: our world's
  // counter-clockwise faces come out clockwise.
  glm::mat4 view() const;
  glm::mat4 projection() const;

  float aspect() const;       // screen width / height
  float pixel_width() const;  // screen size the conversions use
  float pixel_height() const;

  float field_of_view = 60.0f;     // vertical, degrees (perspective)
  float near_clip = 0.3f;          // world units
  float far_clip = 1000.0f;        // world units
  bool orthographic = false;       // parallel projection, e.g. for flat menu scenes
  float orthographic_size = 5.0f;  // half the view's height in world units (orthographic)

 private:
  // World units per pixel at depth 1 (perspective) or at any depth (orthographic).
  float units_per_pixel(float depth) const;
};

}  // namespace kick
