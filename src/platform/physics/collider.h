#pragma once
// Base of the 3D colliders. A collider on an object with a RigidBody, or on a descendant
// of one, is a part of that body's shape and moves with it; a collider with no body up the
// chain is static and follows its transform. A trigger blocks nothing: it reports the
// colliders that enter, stay in and leave it. Disabled colliders and colliders on
// inactive objects take no part in the world.
//
// Shapes take the object's lossy scale when they are built (when the collider joins the
// world or one of its properties changes); a later change of scale alone is not noticed.

#include <cstdint>
#include <memory>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/physics/bounds.h"

class btCollisionShape;
class btCollisionObject;

namespace kick {

class PhysicsWorld;
class RigidBody;

class Collider : public Behaviour {
 public:
  static constexpr float kDefaultFriction = 0.6f;

  Collider();
  ~Collider() override;

  void on_enable() override;
  void on_disable() override;

  bool is_trigger() const { return is_trigger_; }
  void set_is_trigger(bool trigger);
  Vec3 center() const { return center_; }  // in the object's local frame
  void set_center(Vec3 center);
  // Surface material; two touching colliders use the average of their values.
  float friction() const { return friction_; }
  void set_friction(float friction);
  float bounciness() const { return bounciness_; }
  void set_bounciness(float bounciness);

  // World-space box around the shape at the object's current placement.
  virtual Bounds bounds() const = 0;
  // The body this collider moves with; null while it is static or out of the world.
  RigidBody* attached_rigid_body() const { return body_; }
  // True while the collider takes part in the world.
  bool in_world() const { return world_ != nullptr; }

 protected:
  // Subclasses call this when a shape property changes.
  void shape_changed();
  // The shape at the given scale, centred on the origin (the center offset is applied apart).
  virtual std::unique_ptr<btCollisionShape> make_shape(Vec3 scale) const = 0;

 private:
  friend class PhysicsWorld;

  bool is_trigger_ = false;                    // reports overlaps instead of blocking
  Vec3 center_{0};                             // shape offset in the object's frame
  float friction_ = kDefaultFriction;          // surface friction
  float bounciness_ = 0;                       // restitution, 0..1
  PhysicsWorld* world_ = nullptr;              // set while registered
  uint32_t id_ = 0;                            // registration order, names trigger pairs
  size_t slot_ = 0;                            // index in the world's collider list
  RigidBody* body_ = nullptr;                  // the body it is a part of (or a trigger on)
  int part_index_ = -1;                        // child index in the body's compound shape
  bool dirty_ = false;                         // queued for a rebuild
  bool ray_stale_ = false;                     // trigger moved since rays last refreshed it
  GameObject* built_parent_ = nullptr;         // parent when built, to notice re-parenting
  std::unique_ptr<btCollisionShape> shape_;    // built shape
  std::unique_ptr<btCollisionObject> object_;  // own world object, or a body part's query proxy
  Vec3 placed_position_{0};                    // shape placement last pushed to the world
  Quat placed_rotation_{1, 0, 0, 0};
  Vec3 part_position_{0};  // body part: shape placement in the body's frame
  Quat part_rotation_{1, 0, 0, 0};
  bool hears_triggers_ = false;  // a behaviour here takes trigger callbacks, as of hears_step_
  int64_t hears_step_ = -1;
  Vec3 aabb_min_{0};  // world box used by the trigger tests
  Vec3 aabb_max_{0};
};

}  // namespace kick
