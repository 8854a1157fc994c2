/*
 * Advances the 3D simulation in fixed steps and keeps the registry that ties colliders and bodies
 * to Bullet. Components enter through add and leave through remove; changes made between steps
 * only mark them dirty, and each step begins with sync before Bullet moves anything. Results are
 * then written back, and trigger and contact events are gathered and dispatched last. The lists
 * hold raw pointers, so a component must be removed before it is freed; its world_ pointer tells
 * whether it is registered.
 */
#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/game_object.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/world_internals.h"

namespace kick {
namespace {

// Scaled frame times are floats; this absorbs their rounding so that three frames of 1/60 s
// reliably hold two and a half steps.
constexpr double kTimeEpsilon = 1e-7;

// Replaces Bullet's default of multiplying the two values: 0.6 against 0.2 gives 0.4, not 0.12.
btScalar average_friction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * 0.5f;
}

btScalar average_restitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// Climbs the parent chain from object; root itself counts as below root.
bool at_or_below(const GameObject& object, const GameObject& root) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

}  // namespace

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
  if (auto* world = engine.system<PhysicsWorld>()) return *world;
  return engine.add_system<PhysicsWorld>();
}

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())) {
  world_->setGravity(to_bt(gravity_));
  // Static colliders and triggers sleep; their boxes are refreshed when they move, so the
  // broadphase keeps them in its fixed tree.
  world_->setForceUpdateAllAabbs(false);
  // Materials combine like the scene tools expect: the average of the two surfaces.
  gCalculateCombinedFrictionCallback = &average_friction;
  // Both callbacks are Bullet globals, so they apply to every Bullet world in the process.
  gCalculateCombinedRestitutionCallback = &average_restitution;
  trigger_boxes_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
  // The engine frees its objects before its systems; anything still here just loses its
  // Bullet side.
  for (RigidBody* b : bodies_) {
    // Bodies go first, since a body's shape refers to shapes that its colliders own.
    teardown(*b);
    b->world_ = nullptr;
  }
  for (Collider* c : colliders_) {
    drop_own_object(*c);
    c->shape_.reset();
    // With world_ null, a collider destroyed later skips its call to remove on a world that is
    // gone.
    c->world_ = nullptr;
    c->body_ = nullptr;
  }
  for (BoxCollider2D* box : boxes_2d_) box->world_ = nullptr;
}

void PhysicsWorld::set_gravity(Vec3 gravity) {
  gravity_ = gravity;
  world_->setGravity(to_bt(gravity));
}

void PhysicsWorld::add(Collider& c) {
  if (c.world_) return;
  c.world_ = this;
  c.id_ = next_id_++;
  // The slot records the list position, so remove needs no search through colliders_.
  c.slot_ = colliders_.size();
  colliders_.push_back(&c);
  c.body_ = nullptr;
  c.part_index_ = -1;
  mark_dirty(c);
}

void PhysicsWorld::remove(Collider& c) {
  if (c.world_ != this) return;
  // A trigger on a body has a body_ but no part index, so the body's shape need not be rebuilt for
  // it.
  if (c.body_ && c.part_index_ >= 0) {
    // The body's shape holds this collider's shape.
    teardown(*c.body_);
    // The body stays registered and is queued to be built again without this part.
    mark_dirty(*c.body_);
  }
  drop_own_object(c);
  c.shape_.reset();
  trigger_pairs_.forget(c);
  // dirty_ mirrors membership of the queue, so the search runs only when there is an entry to
  // erase.
  if (c.dirty_) std::erase(dirty_colliders_, &c);
  c.dirty_ = false;
  std::erase(placed_, &c);
  std::erase(triggers_, &c);
  if (c.ray_stale_) std::erase(ray_stale_, &c);
  c.ray_stale_ = false;
  // The last collider fills the gap: removing slot 1 of 4 moves slot 3 to 1. If c is itself the
  // last, it is written over itself and popped.
  Collider* last = colliders_.back();
  colliders_[c.slot_] = last;
  last->slot_ = c.slot_;
  colliders_.pop_back();
  c.world_ = nullptr;
  c.body_ = nullptr;
  c.part_index_ = -1;
}

void PhysicsWorld::mark_dirty(Collider& c) {
  // The flag keeps a collider from being queued twice, however many properties change before the
  // next step.
  if (c.world_ != this || c.dirty_) return;
  c.dirty_ = true;
  dirty_colliders_.push_back(&c);
  structure_dirty_ = true;
}

void PhysicsWorld::add(RigidBody& b) {
  if (b.world_) return;
  b.world_ = this;
  b.slot_ = bodies_.size();
  bodies_.push_back(&b);
  mark_dirty(b);
  // Colliders at or below its object now belong to it.
  for (Collider* c : colliders_)
    if (at_or_below(c->game_object(), b.game_object())) mark_dirty(*c);
}

void PhysicsWorld::remove(RigidBody& b) {
  if (b.world_ != this) return;
  // The Bullet side goes first, while the colliders that are its parts still have their shapes.
  teardown(b);
  for (Collider* c : colliders_)
    if (c->body_ == &b) {
      c->body_ = nullptr;
      // The collider stays in the world and is queued so that its attachment is worked out again
      // without this body.
      mark_dirty(*c);
    }
  if (b.dirty_) std::erase(dirty_bodies_, &b);
  b.dirty_ = false;
  RigidBody* last = bodies_.back();
  bodies_[b.slot_] = last;
  last->slot_ = b.slot_;
  bodies_.pop_back();
  b.world_ = nullptr;
}

void PhysicsWorld::mark_dirty(RigidBody& b) {
  if (b.world_ != this || b.dirty_) return;
  b.dirty_ = true;
  dirty_bodies_.push_back(&b);
  structure_dirty_ = true;
}

void PhysicsWorld::add(BoxCollider2D& box) {
  if (box.world_) return;
  box.world_ = this;
  boxes_2d_.push_back(&box);
}

void PhysicsWorld::remove(BoxCollider2D& box) {
  if (box.world_ != this) return;
  std::erase(boxes_2d_, &box);
  box.world_ = nullptr;
}

void PhysicsWorld::velocity_set(RigidBody& b) {
  // Without a Bullet body yet, the value just stays in the component.
  if (!b.body_ || b.is_kinematic_) return;
  b.body_->setLinearVelocity(to_bt(b.velocity_));
  b.body_->setAngularVelocity(to_bt(b.angular_velocity_));
  // A sleeping body would not move despite its new velocity, so it is woken.
  b.body_->activate(true);
}

void PhysicsWorld::drag_set(RigidBody& b) {
  if (b.body_)
    b.body_->setDamping(physics::damping_for(b.drag_), physics::damping_for(b.angular_drag_));
}

void PhysicsWorld::object_freed(GameObject& object) {
  // Components leave on their disable step already; this catches any that did not.
  if (colliders_.empty() && bodies_.empty() && boxes_2d_.empty()) return;
  for (auto& component : object.components()) {
    Behaviour* b = component.get();
    if (auto* c = dynamic_cast<Collider*>(b))
      remove(*c);
    else if (auto* body = dynamic_cast<RigidBody*>(b))
      remove(*body);
    else if (auto* box = dynamic_cast<BoxCollider2D*>(b))
      remove(*box);
  }
}

void PhysicsWorld::physics(Engine& engine) {
  // Time short of a full step carries over: a frame worth 2.5 steps runs two and leaves half a
  // step for the next frame.
  accumulator_ += engine.time().delta();
  for (int steps = 0; accumulator_ + kTimeEpsilon >= kStepSeconds; ++steps) {
    if (steps == kMaxStepsPerFrame) {
      // After a long frame the backlog is dropped, so the simulation falls behind real time
      // instead of making later frames slower still.
      accumulator_ = 0;
      break;
    }
    accumulator_ -= kStepSeconds;
    step();
  }
}

void PhysicsWorld::step() {
  sync();
  apply_forces();
  // The frame time equals the fixed step and one substep is allowed, so Bullet advances exactly
  // once and the accumulator in physics alone handles leftover time.
  world_->stepSimulation(kStepSeconds, 1, kStepSeconds);
  ++steps_;
  write_back();
  events_.clear();
  detect_triggers();
  collect_contacts();
  // Callbacks run last, so changes they make to the world cannot disturb the manifolds while
  // contacts are being read.
  events_.dispatch();
}

}  // namespace kick
