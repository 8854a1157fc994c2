#pragma once
// The scene's rigid-body physics, on Bullet. Each frame runs the fixed steps of 0.02 s of
// scaled game time that are due (none while the time scale is 0). Around each step:
//   before  structural changes are built; kinematic bodies, static colliders and triggers
//           take their placement from their Transforms; dynamic bodies whose Transform was
//           written by game code are teleported there; forces added since are applied
//   after   dynamic bodies write their placement back; then the trigger and contact
//           events of the step are delivered
// Events go to the active, enabled behaviours of the collider's own object and, for a
// collider on a descendant of its body's object, of the body's object as well:
//   trigger_enter/stay/leave(other)  for a trigger and a collider that overlap, on both
//       sides; enter in the first step of the overlap, stay in every later step, leave in
//       the first step without it. One side must belong to a rigid body (kinematic or
//       dynamic); a trigger on a body does not report static solid colliders. A collider
//       that leaves the world (disabled, inactive, destroyed) ends its overlaps silently.
//   contact_stay(contact)  in every step two solid colliders touch, on both sides; only
//       pairs with a dynamic body touch (kinematic and static colliders pass through
//       each other).
// Behaviours that do not override a callback are skipped, and a trigger pair where no
// behaviour on either side listens is not tested at all.
//
// Components register themselves while they are enabled and active, so a step never scans
// the scene. The world is added to the engine on first use; an app that may enable the
// first collider from inside a system's pass (UI events, physics callbacks) should call
// PhysicsWorld::of once at start-up, since systems cannot be added while the engine runs them.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/physics/contact.h"
#include "platform/physics/ray.h"
#include "platform/physics/step_events.h"
#include "platform/physics/trigger_detection.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace kick {

class BoxCollider2D;
class Collider;
class RigidBody;

struct RaycastHit {
  Collider* collider = nullptr;  // the collider hit
  RigidBody* body = nullptr;     // its body, null for a static collider
  GameObject* object = nullptr;  // the collider's own object
  Vec3 point{0};                 // world position of the hit
  Vec3 normal{0};                // surface normal there
  float distance = 0;            // from the ray's origin
};

class PhysicsWorld final : public EngineSystem {
 public:
  static constexpr float kStepSeconds = 0.02f;
  static constexpr int kMaxStepsPerFrame = 8;  // a longer stall drops the rest
  static constexpr uint32_t kAllLayers = 0xffffffffu;
  static constexpr float kUnlimited = std::numeric_limits<float>::infinity();
  static constexpr float kRayLimit = 1.0e6f;  // an unlimited ray stops here

  // The engine's physics world, added on first use.
  static PhysicsWorld& of(Engine& engine);

  PhysicsWorld();
  ~PhysicsWorld() override;

  void physics(Engine& engine) override;
  void object_freed(GameObject& object) override;

  // The nearest collider on the ray within max_distance whose object's layer is in
  // layer_mask, as the colliders stand now (Transforms written since the last step count);
  // colliders the ray starts inside are not hit.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance = kUnlimited,
                                    uint32_t layer_mask = kAllLayers, bool hit_triggers = true);
  std::optional<RaycastHit> raycast(const Ray& ray, float max_distance = kUnlimited,
                                    uint32_t layer_mask = kAllLayers, bool hit_triggers = true) {
    return raycast(ray.origin, ray.direction, max_distance, layer_mask, hit_triggers);
  }
  // The 2D box containing the point that is nearest the viewer (lowest z); the first
  // enabled one on ties. Null if none.
  BoxCollider2D* overlap_point_2d(Vec2 point, uint32_t layer_mask = kAllLayers) const;

  Vec3 gravity() const { return gravity_; }
  void set_gravity(Vec3 gravity);
  int64_t step_count() const { return steps_; }
  // One fixed step now, with its events; the frame's physics pass calls it (never call it
  // from inside a physics callback).
  void step();

 private:
  friend class Collider;
  friend class RigidBody;
  friend class BoxCollider2D;

  // Registration, from the components.
  void add(Collider& c);
  void remove(Collider& c);
  void mark_dirty(Collider& c);
  void add(RigidBody& b);
  void remove(RigidBody& b);
  void mark_dirty(RigidBody& b);
  void add(BoxCollider2D& box);
  void remove(BoxCollider2D& box);
  void velocity_set(RigidBody& b);
  void drag_set(RigidBody& b);

  // Building the Bullet side of the components (world_build.cpp).
  void rebuild();
  void resolve(Collider& c);
  void build_body(RigidBody& b);
  void teardown(RigidBody& b);
  void drop_own_object(Collider& c);
  RigidBody* find_body(const Collider& c) const;
  static Collider* collider_of(const btCollisionObject* object, int child);

  // Placements in before a step and out after it (world_sync.cpp).
  void sync();
  void push_placements();
  void place(Collider& c, Vec3 position, Quat rotation);
  void apply_forces();
  void write_back();

  // The step's trigger overlaps (trigger_detection.cpp) and contacts (contact_collection.cpp).
  void detect_triggers();
  static bool touching(const Collider& a, const Collider& b);
  bool hears_triggers(Collider& c);
  void add_pair(Collider* x, Collider* y);
  void collect_contacts();

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  Vec3 gravity_{0, -9.81f, 0};

  std::vector<Collider*> colliders_;      // registered, any kind
  std::vector<RigidBody*> bodies_;        // registered
  std::vector<BoxCollider2D*> boxes_2d_;  // registered, in the order they were enabled
  std::vector<Collider*> placed_;         // colliders with their own world object
  std::vector<Collider*> triggers_;       // trigger colliders
  std::vector<Collider*> dirty_colliders_;
  std::vector<RigidBody*> dirty_bodies_;
  std::vector<Collider*> ray_stale_;  // triggers moved since rays last refreshed them
  bool structure_dirty_ = false;      // something to build before the next step or query
  uint32_t next_id_ = 1;

  double accumulator_ = 0;  // scaled seconds not yet stepped
  int64_t steps_ = 0;

  std::vector<physics::TriggerBox> trigger_boxes_;  // this step's trigger boxes, packed
  physics::TriggerPairs trigger_pairs_;             // overlapping from step to step
  physics::StepEvents events_;                      // this step's, until delivered
};

}  // namespace kick
