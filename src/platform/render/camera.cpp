#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"

namespace kick {

Camera* Camera::main(Engine& engine) {
  // Asked for several times a frame by many objects: remember the last answer while it holds.
  static Ref<Camera> cached;
  if (Camera* c = cached.get())
    if (&c->engine() == &engine && c->is_active_and_enabled() && c->game_object().compare_tag(kMainCameraTag))
      return c;
  for (GameObject* o : engine.find_all_with_tag(kMainCameraTag))
    for (Camera* c : o->get_components<Camera>())
      if (c->is_active_and_enabled()) {
        cached = c;
        return c;
      }
  return nullptr;
}

// A minimised window can report a zero size; one pixel keeps the maths finite.
float Camera::pixel_width() const {
  return static_cast<float>(std::max(engine().screen().width, 1));
}
float Camera::pixel_height() const {
  return static_cast<float>(std::max(engine().screen().height, 1));
}
float Camera::aspect() const {
  return pixel_width() / pixel_height();
}

float Camera::units_per_pixel(float depth) const {
  if (orthographic) return 2.0f * orthographic_size / pixel_height();
  return 2.0f * std::tan(glm::radians(field_of_view) * 0.5f) * depth / pixel_height();
}

Vec3 Camera::world_to_screen_point(Vec3 world) const {
  Vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
  // A point level with the camera has no image: the division gives inf or NaN, which
  // callers can test for.
  float k = units_per_pixel(local.z);
  return {pixel_width() * 0.5f + local.x / k, pixel_height() * 0.5f + local.y / k, local.z};
}

Vec3 Camera::screen_to_world_point(Vec3 screen) const {
  float k = units_per_pixel(screen.z);
  Vec3 local{(screen.x - pixel_width() * 0.5f) * k, (screen.y - pixel_height() * 0.5f) * k,
             screen.z};
  return transform().position() + transform().rotation() * local;
}

Ray Camera::screen_point_to_ray(Vec2 screen) const {
  Vec3 origin = screen_to_world_point({screen.x, screen.y, near_clip});
  Vec3 direction =
      orthographic ? transform().forward() : normalized(origin - transform().position());
  return {origin, direction};
}

glm::mat4 Camera::view() const {
  glm::mat4 camera_to_world = glm::translate(glm::mat4(1.0f), transform().position()) *
                              glm::mat4_cast(transform().rotation());
  return glm::scale(glm::mat4(1.0f), Vec3{1, 1, -1}) * glm::inverse(camera_to_world);
}

glm::mat4 Camera::projection() const {
  if (orthographic) {
    float h = orthographic_size, w = orthographic_size * aspect();
    return glm::ortho(-w, w, -h, h, near_clip, far_clip);
  }
  return glm::perspective(glm::radians(field_of_view), aspect(), near_clip, far_clip);
}

}  // namespace kick
