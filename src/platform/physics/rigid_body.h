#pragma once
// A rigid body: the colliders on its object and on its descendants form its shape.
//
// A dynamic body moves under gravity, forces and contacts, and writes its placement back to
// its Transform after every physics step; game code that writes the Transform in between
// teleports it there, keeping its velocity. A kinematic body follows its Transform: the
// world moves it there at every step and it pushes dynamic bodies on the way. A jump of
// more than kTeleportDistance or a turn of more than kTeleportDegrees within one step
// counts as a teleport and pushes nothing.
//
// Drag works like the usual game-engine linear drag, each step v *= 1 / (1 + drag * step);
// angular drag likewise. Angular velocities are in radians per second. The inertia follows
// the shape, with the centre of mass at the object's origin; friction and bounciness come
// from the body's first collider. A disabled body takes no part: its colliders act as
// static ones.

#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace kick {

class Collider;
class PhysicsWorld;

enum class ForceMode {
  Force,           // velocity change = force * step / mass over the next step
  Acceleration,    // velocity change = force * step
  Impulse,         // velocity change = force / mass
  VelocityChange,  // velocity change = force
};

class RigidBody final : public Behaviour {
 public:
  static constexpr float kDefaultAngularDrag = 0.05f;
  static constexpr float kTeleportDistance = 1.0f;  // per step
  static constexpr float kTeleportDegrees = 90.0f;  // per step

  RigidBody();
  ~RigidBody() override;

  void on_enable() override;
  void on_disable() override;

  float mass() const { return mass_; }
  void set_mass(float mass);
  float drag() const { return drag_; }
  void set_drag(float drag);
  float angular_drag() const { return angular_drag_; }
  void set_angular_drag(float drag);
  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool use);
  // Switching either way keeps the placement; a body that stops being kinematic starts at
  // rest unless a velocity is set after the switch.
  bool is_kinematic() const { return is_kinematic_; }
  void set_is_kinematic(bool kinematic);

  // Setting takes effect at once and carries into the next step. A kinematic body reports
  // the velocity last set on it (zero after the switch); contacts see the speed it moves at.
  Vec3 velocity() const { return velocity_; }
  void set_velocity(Vec3 velocity);
  Vec3 angular_velocity() const { return angular_velocity_; }
  void set_angular_velocity(Vec3 velocity);
  // Applied in the next step; ignored while kinematic.
  void add_force(Vec3 force, ForceMode mode = ForceMode::Force);

  // Through the Transform; the world picks the change up before the next step.
  Vec3 position() const;
  void set_position(Vec3 position);
  Quat rotation() const;
  void set_rotation(Quat rotation);

  // True while the body takes part in the world.
  bool in_world() const { return world_ != nullptr; }

 private:
  friend class PhysicsWorld;

  float mass_ = 1.0f;  // kg
  float drag_ = 0;     // linear drag per second
  float angular_drag_ = kDefaultAngularDrag;
  bool use_gravity_ = true;
  bool is_kinematic_ = false;
  Vec3 velocity_{0};                 // m/s, mirrors the simulated body between steps
  Vec3 angular_velocity_{0};         // rad/s
  Vec3 pending_velocity_change_{0};  // from forces, added before the next step
  PhysicsWorld* world_ = nullptr;    // set while registered
  size_t slot_ = 0;                  // index in the world's body list
  bool dirty_ = false;               // queued for a rebuild
  std::vector<Collider*> parts_;     // the solid colliders of the compound, in child order
  bool descendant_parts_ = false;    // some part sits on a descendant object
  std::unique_ptr<btCompoundShape> compound_;      // built shape
  std::unique_ptr<btCollisionShape> placeholder_;  // shape of a body without colliders
  std::unique_ptr<btRigidBody> body_;              // built body
  Vec3 written_position_{0};                       // placement last exchanged with the Transform
  Quat written_rotation_{1, 0, 0, 0};
  Vec3 aabb_min_{0};  // world box after the last step
  Vec3 aabb_max_{0};
};

}  // namespace kick
