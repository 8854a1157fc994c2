#pragma once
// Placement of a scene object: local position, rotation and scale relative to
// its parent, and the ordered list of its children.

#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace kick {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& game_object() const { return owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  Transform* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  size_t child_count() const { return children_.size(); }
  Transform* find(std::string_view child_name) const;  // direct child by name
  Transform& root();

  // Re-parents keeping the world placement (or the local one with keep_world = false).
  void set_parent(Transform* parent, bool keep_world = true);
  // First among its parent's children: drawn before its siblings, behind them.
  void set_as_first_sibling();

  Vec3 local_position() const { return local_position_; }
  Quat local_rotation() const { return local_rotation_; }
  Vec3 local_scale() const { return local_scale_; }
  void set_local_position(Vec3 p) { local_position_ = p; }
  void set_local_rotation(Quat q) { local_rotation_ = glm::normalize(q); }
  void set_local_scale(Vec3 s) { local_scale_ = s; }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossy_scale() const;
  void set_position(Vec3 world);
  void set_rotation(Quat world);

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }
  // Sets the rotation so that forward points along `direction`.
  void set_forward(Vec3 direction);

  Vec3 transform_point(Vec3 local) const;          // local → world, with scale
  Vec3 inverse_transform_point(Vec3 world) const;  // world → local, with scale
  Vec3 transform_direction(Vec3 local) const { return rotation() * local; }
  Vec3 inverse_transform_direction(Vec3 world) const { return glm::inverse(rotation()) * world; }

  void translate(Vec3 world_offset) { set_position(position() + world_offset); }
  // Rotation about the object's own axes by Euler degrees (z, x, y order).
  void rotate(Vec3 euler_degrees) { set_local_rotation(local_rotation_ * from_euler(euler_degrees)); }
  // Rotation about a world-space axis through `point`, by `degrees`.
  void rotate_around(Vec3 point, Vec3 axis, float degrees);
  void look_at(Vec3 world_target, Vec3 world_up = kUp);

 private:
  friend class GameObject;
  friend class Engine;
  void detach_from_parent();

  GameObject& owner_;
  Transform* parent_ = nullptr;         // null for a root object
  std::vector<Transform*> children_;    // in order
  Vec3 local_position_{0};
  Quat local_rotation_{1, 0, 0, 0};
  Vec3 local_scale_{1};
};

}  // namespace kick
