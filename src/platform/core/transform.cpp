/*
 * Stores placement relative to the parent and derives world values by recursing up the parent
 * chain on each call; nothing is cached. The world setters convert back through the parent into
 * local values. Parent pointers and child lists mirror each other, so set_parent and
 * detach_from_parent change both together.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace kick {

Transform* Transform::find(std::string_view child_name) const {
  for (auto* c : children_)
    if (c->game_object().name() == child_name) return c;
  return nullptr;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::detach_from_parent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

void Transform::set_parent(Transform* parent, bool keep_world) {
  // Setting the same parent again changes nothing, not even the place among siblings.
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // World values depend on the parent chain, so they must be read before the parent changes.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossy_scale();
  detach_from_parent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keep_world) {
    set_position(wp);
    set_rotation(wr);
    Vec3 ps = parent_ ? parent_->lossy_scale() : Vec3{1};
    // A world scale of 2 under a parent scale of 4 becomes a local 0.5. On an axis where the
    // parent's scale is 0, the world value is stored as it is.
    local_scale_ = Vec3{ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                        ps.z != 0 ? ws.z / ps.z : ws.z};
  }
  owner_.hierarchy_changed();
}

void Transform::set_as_first_sibling() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end() || it == siblings.begin()) return;
  siblings.erase(it);
  siblings.insert(siblings.begin(), this);
}

Vec3 Transform::position() const {
  return parent_ ? parent_->transform_point(local_position_) : local_position_;
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_;
}

Vec3 Transform::lossy_scale() const {
  return parent_ ? parent_->lossy_scale() * local_scale_ : local_scale_;
}

void Transform::set_position(Vec3 world) {
  local_position_ = parent_ ? parent_->inverse_transform_point(world) : world;
}

void Transform::set_rotation(Quat world) {
  world = glm::normalize(world);
  // Solves parent * local = world for local; normalizing keeps rounding errors from building up in
  // the quaternion.
  local_rotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
}

void Transform::set_forward(Vec3 direction) { set_rotation(look_rotation(direction)); }

Vec3 Transform::transform_point(Vec3 local) const {
  // Scale, then rotation, then offset: with scale 2, no rotation and position (5,0,0), the point
  // (1,0,0) becomes (7,0,0) in the parent's space.
  Vec3 p = local_rotation_ * (local * local_scale_) + local_position_;
  return parent_ ? parent_->transform_point(p) : p;
}

Vec3 Transform::inverse_transform_point(Vec3 world) const {
  // Undoes transform_point in reverse, outermost ancestor first. An axis with scale 0 cannot be
  // inverted and gives 0.
  Vec3 p = parent_ ? parent_->inverse_transform_point(world) : world;
  p = glm::inverse(local_rotation_) * (p - local_position_);
  auto safe_div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safe_div(p.x, local_scale_.x), safe_div(p.y, local_scale_.y), safe_div(p.z, local_scale_.z)};
}

void Transform::rotate_around(Vec3 point, Vec3 axis, float degrees) {
  Quat q = angle_axis(degrees, axis);
  Vec3 p = position();
  // Swings the offset from the pivot: pivot (1,0,0), position (3,0,0) and 180 degrees about y give
  // (-1,0,0). The next line turns the object by the same rotation.
  set_position(point + q * (p - point));
  set_rotation(q * rotation());
}

void Transform::look_at(Vec3 world_target, Vec3 world_up) {
  Vec3 dir = world_target - position();
  // A target this close gives no usable direction, so the rotation stays as it was.
  if (glm::length(dir) <= 1e-6f) return;
  set_rotation(look_rotation(dir, world_up));
}

}  // namespace kick
