#include "platform/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace kick {
namespace {

// Collision filter groups. Broadphase pairs come only from these masks: dynamic bodies meet
// every solid collider, kinematic and static ones meet only dynamic bodies, triggers meet
// nothing (they are tested apart, after each step) and rays see everything; a ray's own
// group must be in an object's mask for the ray to reach it.
constexpr int kStaticGroup = 1 << 0;
constexpr int kDynamicGroup = 1 << 1;
constexpr int kKinematicGroup = 1 << 2;
constexpr int kTriggerGroup = 1 << 3;
constexpr int kRayGroup = 1 << 4;
constexpr int kStaticMask = kDynamicGroup | kRayGroup;
constexpr int kDynamicMask = kStaticGroup | kDynamicGroup | kKinematicGroup | kRayGroup;
constexpr int kKinematicMask = kDynamicGroup | kRayGroup;
constexpr int kTriggerMask = kRayGroup;

// What a Bullet object's user pointer holds.
constexpr int kColliderTag = 1;
constexpr int kBodyTag = 2;

// Scaled frame times are floats; this absorbs their rounding so that three frames of 1/60 s
// reliably hold two and a half steps.
constexpr double kTimeEpsilon = 1e-7;

btScalar average_friction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * 0.5f;
}

btScalar average_restitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// Bullet damps by (1 - d)^dt; this d gives the game-style v *= 1 / (1 + drag * dt) at the
// fixed step.
float damping_for(float drag) {
  if (drag <= 0) return 0;
  float per_step = 1.0f / (1.0f + drag * PhysicsWorld::kStepSeconds);
  return std::clamp(1.0f - std::pow(per_step, 1.0f / PhysicsWorld::kStepSeconds), 0.0f, 1.0f);
}

uint32_t layer_bit(int layer) {
  return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

float degrees_between(Quat a, Quat b) {
  float d = std::min(1.0f, std::abs(glm::dot(a, b)));
  return glm::degrees(2.0f * std::acos(d));
}

bool near_same(Vec3 p, Quat q, Vec3 p0, Quat q0) {
  return glm::distance(p, p0) < 1e-5f && std::abs(glm::dot(q, q0)) > 1.0f - 1e-7f;
}

bool at_or_below(const GameObject& object, const GameObject& root) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

// World placement of a collider's shape: its centre point, with the object's rotation.
void shape_placement(const Collider& c, Vec3& position, Quat& rotation) {
  const Transform& t = c.transform();
  position = t.transform_point(c.center());
  rotation = t.rotation();
}

bool overlaps(Vec3 amin, Vec3 amax, Vec3 bmin, Vec3 bmax) {
  return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y &&
         amin.z <= bmax.z && amax.z >= bmin.z;
}

bool listens(const GameObject& o, uint32_t bit) {
  for (auto& c : o.components())
    if ((c->callbacks() & bit) && c->is_active_and_enabled()) return true;
  return false;
}

bool listens(const Collider& c, uint32_t bit) {
  if (listens(c.game_object(), bit)) return true;
  RigidBody* body = c.attached_rigid_body();
  return body && &body->game_object() != &c.game_object() && listens(body->game_object(), bit);
}

template <class F>
void deliver(GameObject& o, uint32_t bit, const char* what, F& call) {
  // Components added by a callback join in the next step.
  const auto& components = o.components();
  size_t count = components.size();
  for (size_t i = 0; i < count && i < components.size(); ++i) {
    Behaviour* b = components[i].get();
    if (!(b->callbacks() & bit) || !b->is_active_and_enabled()) continue;
    o.engine().guarded(*b, what, [&] { call(*b); });
  }
}

// To the collider's own object, and to its body's object when that is another one.
template <class F>
void deliver_to(Collider& c, uint32_t bit, const char* what, F call) {
  GameObject& own = c.game_object();
  deliver(own, bit, what, call);
  RigidBody* body = c.attached_rigid_body();
  if (body && &body->game_object() != &own) deliver(body->game_object(), bit, what, call);
}

constexpr uint32_t kTriggerBits = kTriggerEnterBit | kTriggerStayBit | kTriggerLeaveBit;

Vec3 velocity_of(const btCollisionObject* object) {
  const btRigidBody* body = btRigidBody::upcast(object);
  return body ? to_vec(body->getLinearVelocity()) : Vec3{0};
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
  gCalculateCombinedRestitutionCallback = &average_restitution;
  boxes_.reserve(64);
  pairs_.reserve(64);
  new_pairs_.reserve(64);
  events_.reserve(64);
  contacts_.reserve(32);
}

PhysicsWorld::~PhysicsWorld() {
  // The engine frees its objects before its systems; anything still here just loses its
  // Bullet side.
  for (RigidBody* b : bodies_) {
    teardown(*b);
    b->world_ = nullptr;
  }
  for (Collider* c : colliders_) {
    drop_own_object(*c);
    c->shape_.reset();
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
  c.slot_ = colliders_.size();
  colliders_.push_back(&c);
  c.body_ = nullptr;
  c.part_index_ = -1;
  mark_dirty(c);
}

void PhysicsWorld::remove(Collider& c) {
  if (c.world_ != this) return;
  if (c.body_ && c.part_index_ >= 0) {
    // The body's shape holds this collider's shape.
    teardown(*c.body_);
    mark_dirty(*c.body_);
  }
  drop_own_object(c);
  c.shape_.reset();
  std::erase_if(pairs_, [&](const TriggerPair& p) { return p.a == &c || p.b == &c; });
  if (c.dirty_) std::erase(dirty_colliders_, &c);
  c.dirty_ = false;
  std::erase(placed_, &c);
  std::erase(triggers_, &c);
  if (c.ray_stale_) std::erase(ray_stale_, &c);
  c.ray_stale_ = false;
  Collider* last = colliders_.back();
  colliders_[c.slot_] = last;
  last->slot_ = c.slot_;
  colliders_.pop_back();
  c.world_ = nullptr;
  c.body_ = nullptr;
  c.part_index_ = -1;
}

void PhysicsWorld::mark_dirty(Collider& c) {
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
  teardown(b);
  for (Collider* c : colliders_)
    if (c->body_ == &b) {
      c->body_ = nullptr;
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
  if (!b.body_ || b.is_kinematic_) return;
  b.body_->setLinearVelocity(to_bt(b.velocity_));
  b.body_->setAngularVelocity(to_bt(b.angular_velocity_));
  b.body_->activate(true);
}

void PhysicsWorld::drag_set(RigidBody& b) {
  if (b.body_) b.body_->setDamping(damping_for(b.drag_), damping_for(b.angular_drag_));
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

RigidBody* PhysicsWorld::find_body(const Collider& c) const {
  for (const GameObject* o = &c.game_object(); o; o = o->parent())
    for (auto& component : o->components())
      if (auto* b = dynamic_cast<RigidBody*>(component.get()); b && b->world_ == this) return b;
  return nullptr;
}

void PhysicsWorld::rebuild() {
  // Colliders first: they decide which bodies need a new shape.
  for (size_t i = 0; i < dirty_colliders_.size(); ++i) {
    Collider& c = *dirty_colliders_[i];
    c.dirty_ = false;
    resolve(c);
  }
  dirty_colliders_.clear();
  for (size_t i = 0; i < dirty_bodies_.size(); ++i) {
    RigidBody& b = *dirty_bodies_[i];
    b.dirty_ = false;
    build_body(b);
  }
  dirty_bodies_.clear();
  placed_.clear();
  triggers_.clear();
  for (Collider* c : colliders_) {
    if (c->object_ && c->part_index_ < 0) placed_.push_back(c);
    if (c->is_trigger_) triggers_.push_back(c);
  }
  structure_dirty_ = false;
}

void PhysicsWorld::drop_own_object(Collider& c) {
  if (c.object_ && c.object_->getBroadphaseHandle()) world_->removeCollisionObject(c.object_.get());
  c.object_.reset();
}

void PhysicsWorld::resolve(Collider& c) {
  if (c.body_ && c.part_index_ >= 0) {
    teardown(*c.body_);
    mark_dirty(*c.body_);
  }
  drop_own_object(c);
  c.shape_.reset();
  c.body_ = find_body(c);
  c.part_index_ = -1;
  c.built_parent_ = c.game_object().parent();
  if (c.body_ && !c.is_trigger_) {
    mark_dirty(*c.body_);  // built as a part of the body's shape
    return;
  }
  c.shape_ = c.make_shape(c.transform().lossy_scale());
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(c.shape_.get());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.is_trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object->setCollisionFlags(flags);
  object->setFriction(c.friction_);
  object->setRestitution(c.bounciness_);
  object->setUserPointer(&c);
  object->setUserIndex(kColliderTag);
  Vec3 p;
  Quat q;
  shape_placement(c, p, q);
  object->setWorldTransform(to_bt(p, q));
  c.placed_position_ = p;
  c.placed_rotation_ = q;
  btVector3 lo, hi;
  c.shape_->getAabb(object->getWorldTransform(), lo, hi);
  c.aabb_min_ = to_vec(lo);
  c.aabb_max_ = to_vec(hi);
  world_->addCollisionObject(object.get(), c.is_trigger_ ? kTriggerGroup : kStaticGroup,
                             c.is_trigger_ ? kTriggerMask : kStaticMask);
  object->setActivationState(ISLAND_SLEEPING);
  c.object_ = std::move(object);
}

void PhysicsWorld::teardown(RigidBody& b) {
  if (b.body_) {
    world_->removeRigidBody(b.body_.get());
    b.body_.reset();
  }
  b.compound_.reset();
  b.placeholder_.reset();
  for (Collider* c : b.parts_) {
    c->object_.reset();
    c->part_index_ = -1;
  }
  b.parts_.clear();
  b.descendant_parts_ = false;
}

void PhysicsWorld::build_body(RigidBody& b) {
  teardown(b);
  for (Collider* c : colliders_)
    if (c->body_ == &b && !c->is_trigger_) b.parts_.push_back(c);

  const Transform& t = b.transform();
  Vec3 body_position = t.position();
  Quat body_rotation = t.rotation();
  Quat inverse = glm::inverse(body_rotation);
  for (size_t i = 0; i < b.parts_.size(); ++i) {
    Collider& c = *b.parts_[i];
    c.shape_ = c.make_shape(c.transform().lossy_scale());
    c.part_index_ = static_cast<int>(i);
    Vec3 p;
    Quat q;
    shape_placement(c, p, q);
    c.part_position_ = inverse * (p - body_position);
    c.part_rotation_ = glm::normalize(inverse * q);
    if (near_same(c.part_position_, c.part_rotation_, Vec3{0}, kIdentity)) {
      c.part_position_ = Vec3{0};
      c.part_rotation_ = kIdentity;
    }
    if (&c.game_object() != &b.game_object()) b.descendant_parts_ = true;
    // Trigger tests run against each part on its own, through this stand-in.
    auto proxy = std::make_unique<btCollisionObject>();
    proxy->setCollisionShape(c.shape_.get());
    proxy->setUserPointer(&c);
    proxy->setUserIndex(kColliderTag);
    c.object_ = std::move(proxy);
  }

  // A single centred part is the body's shape itself, which keeps continuous collision
  // detection (Bullet sweeps convex shapes only) and exact inertia.
  btCollisionShape* shape = nullptr;
  bool single = b.parts_.size() == 1 && b.parts_[0]->part_position_ == Vec3{0} &&
                b.parts_[0]->part_rotation_ == kIdentity;
  if (single) {
    shape = b.parts_[0]->shape_.get();
  } else if (!b.parts_.empty()) {
    b.compound_ = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts_.size()));
    for (Collider* c : b.parts_)
      b.compound_->addChildShape(to_bt(c->part_position_, c->part_rotation_), c->shape_.get());
    shape = b.compound_.get();
  } else {
    b.placeholder_ = std::make_unique<btSphereShape>(0.05f);
    shape = b.placeholder_.get();
  }

  bool kinematic = b.is_kinematic_;
  float mass = kinematic ? 0.0f : std::max(b.mass_, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!kinematic) shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  const Collider* material = b.parts_.empty() ? nullptr : b.parts_[0];
  info.m_friction = material ? material->friction_ : Collider::kDefaultFriction;
  info.m_restitution = material ? material->bounciness_ : 0.0f;
  info.m_linearDamping = damping_for(b.drag_);
  info.m_angularDamping = damping_for(b.angular_drag_);
  b.body_ = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *b.body_;
  btTransform placement = to_bt(body_position, body_rotation);
  body.setWorldTransform(placement);
  body.setInterpolationWorldTransform(placement);
  body.setUserPointer(&b);
  body.setUserIndex(kBodyTag);
  body.setActivationState(DISABLE_DEACTIVATION);
  if (kinematic)
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (kinematic || !b.use_gravity_) {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  if (!kinematic) {
    body.setLinearVelocity(to_bt(b.velocity_));
    body.setAngularVelocity(to_bt(b.angular_velocity_));
    // A fast ball sweeps a sphere inside its shape, so thin colliders are not skipped.
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 extent = hi - lo;
    float half = 0.5f * std::min({extent.x(), extent.y(), extent.z()});
    body.setCcdMotionThreshold(half * 0.5f);
    body.setCcdSweptSphereRadius(half * 0.8f);
  }
  int group = kinematic ? kKinematicGroup : kDynamicGroup;
  int mask = kinematic ? kKinematicMask : kDynamicMask;
  if (b.parts_.empty()) group = mask = 0;  // a body without colliders meets nothing
  world_->addRigidBody(&body, group, mask);
  b.written_position_ = body_position;
  b.written_rotation_ = body_rotation;
  btVector3 lo, hi;
  shape->getAabb(placement, lo, hi);
  b.aabb_min_ = to_vec(lo);
  b.aabb_max_ = to_vec(hi);
}

void PhysicsWorld::physics(Engine& engine) {
  accumulator_ += engine.time().delta();
  for (int steps = 0; accumulator_ + kTimeEpsilon >= kStepSeconds; ++steps) {
    if (steps == kMaxStepsPerFrame) {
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
  world_->stepSimulation(kStepSeconds, 1, kStepSeconds);
  ++steps_;
  write_back();
  events_.clear();
  contacts_.clear();
  detect_triggers();
  collect_contacts();
  dispatch();
}

void PhysicsWorld::sync() {
  for (Collider* c : colliders_)
    if (!c->dirty_ && c->game_object().parent() != c->built_parent_) mark_dirty(*c);
  if (structure_dirty_) rebuild();
  push_placements();
}

void PhysicsWorld::push_placements() {
  for (RigidBody* rb : bodies_) {
    RigidBody& b = *rb;
    if (!b.body_) continue;
    btRigidBody& body = *b.body_;
    const Transform& t = b.transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (p != b.written_position_ || q != b.written_rotation_) {
      btTransform placement = to_bt(p, q);
      if (b.is_kinematic_) {
        // Bullet derives the push from where the body was at the last step.
        body.setWorldTransform(placement);
        const btTransform& last = body.getInterpolationWorldTransform();
        if (glm::distance(to_vec(last.getOrigin()), p) > RigidBody::kTeleportDistance ||
            degrees_between(to_quat(last.getRotation()), q) > RigidBody::kTeleportDegrees)
          body.setInterpolationWorldTransform(placement);
      } else {
        body.setCenterOfMassTransform(placement);  // keeps the velocity
        body.activate(true);
      }
      b.written_position_ = p;
      b.written_rotation_ = q;
    }
    if (!b.descendant_parts_) continue;
    // Parts on descendants may have moved relative to the body.
    Quat inverse = glm::inverse(q);
    bool moved = false;
    for (Collider* c : b.parts_) {
      if (&c->game_object() == &b.game_object()) continue;
      Vec3 cp;
      Quat cq;
      shape_placement(*c, cp, cq);
      Vec3 lp = inverse * (cp - p);
      Quat lq = glm::normalize(inverse * cq);
      if (near_same(lp, lq, c->part_position_, c->part_rotation_)) continue;
      c->part_position_ = lp;
      c->part_rotation_ = lq;
      if (!b.compound_) {
        mark_dirty(b);  // a single part no longer centred: rebuilt as a compound
        moved = false;
        break;
      }
      b.compound_->updateChildTransform(c->part_index_, to_bt(lp, lq), false);
      moved = true;
    }
    if (moved) b.compound_->recalculateLocalAabb();
  }
  for (Collider* c : placed_) {
    Vec3 p;
    Quat q;
    shape_placement(*c, p, q);
    if (p == c->placed_position_ && q == c->placed_rotation_) continue;
    place(*c, p, q);
  }
}

void PhysicsWorld::place(Collider& c, Vec3 position, Quat rotation) {
  c.placed_position_ = position;
  c.placed_rotation_ = rotation;
  c.object_->setWorldTransform(to_bt(position, rotation));
  btVector3 lo, hi;
  c.shape_->getAabb(c.object_->getWorldTransform(), lo, hi);
  c.aabb_min_ = to_vec(lo);
  c.aabb_max_ = to_vec(hi);
  // Solid colliders meet bodies in the broadphase at once; triggers are found there only by
  // rays, which refresh them first.
  if (!c.is_trigger_)
    world_->updateSingleAabb(c.object_.get());
  else if (!c.ray_stale_) {
    c.ray_stale_ = true;
    ray_stale_.push_back(&c);
  }
}

void PhysicsWorld::apply_forces() {
  for (RigidBody* b : bodies_) {
    if (!b->body_ || b->is_kinematic_ || b->pending_velocity_change_ == Vec3{0}) continue;
    b->body_->setLinearVelocity(b->body_->getLinearVelocity() + to_bt(b->pending_velocity_change_));
    b->body_->activate(true);
    b->pending_velocity_change_ = Vec3{0};
  }
}

void PhysicsWorld::write_back() {
  bool triggers = !triggers_.empty();
  for (RigidBody* rb : bodies_) {
    RigidBody& b = *rb;
    if (!b.body_) continue;
    btRigidBody& body = *b.body_;
    const btTransform& x = body.getWorldTransform();
    if (!b.is_kinematic_) {
      Transform& t = b.transform();
      t.set_position(to_vec(x.getOrigin()));
      t.set_rotation(to_quat(x.getRotation()));
      // What the Transform reports, so that only game code's writes count as teleports.
      b.written_position_ = t.position();
      b.written_rotation_ = t.rotation();
      b.velocity_ = to_vec(body.getLinearVelocity());
      b.angular_velocity_ = to_vec(body.getAngularVelocity());
    }
    if (!triggers) continue;
    btVector3 lo, hi;
    body.getCollisionShape()->getAabb(x, lo, hi);
    b.aabb_min_ = to_vec(lo);
    b.aabb_max_ = to_vec(hi);
    for (Collider* c : b.parts_) {
      btTransform w = b.compound_ ? x * b.compound_->getChildTransform(c->part_index_) : x;
      c->object_->setWorldTransform(w);
      c->shape_->getAabb(w, lo, hi);
      c->aabb_min_ = to_vec(lo);
      c->aabb_max_ = to_vec(hi);
    }
  }
  // Triggers riding on dynamic bodies moved with them.
  for (Collider* c : triggers_) {
    if (!c->body_ || c->body_->is_kinematic_ || !c->object_) continue;
    Vec3 p;
    Quat q;
    shape_placement(*c, p, q);
    place(*c, p, q);
  }
}

namespace {

btVector3 closest_on_segment(const btVector3& p, const btVector3& a, const btVector3& b) {
  btVector3 ab = b - a;
  btScalar len2 = ab.length2();
  btScalar t = len2 > 0 ? btClamped((p - a).dot(ab) / len2, btScalar(0), btScalar(1)) : 0;
  return a + ab * t;
}

// A ball against a box, a capsule or another ball, exactly and without iterations.
bool sphere_touches(const btCollisionObject& sphere, const btCollisionObject& other,
                    bool& decided) {
  decided = true;
  btVector3 c = sphere.getWorldTransform().getOrigin();
  btScalar r = static_cast<const btSphereShape*>(sphere.getCollisionShape())->getRadius();
  const btTransform& t = other.getWorldTransform();
  const btCollisionShape* shape = other.getCollisionShape();
  switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      btScalar sum = r + static_cast<const btSphereShape*>(shape)->getRadius();
      return (c - t.getOrigin()).length2() <= sum * sum;
    }
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 local = t.invXform(c);
      btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      btVector3 clamped = local;
      clamped.setMax(-half);
      clamped.setMin(half);
      return (local - clamped).length2() <= r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* capsule = static_cast<const btCapsuleShape*>(shape);
      btVector3 axis(0, 0, 0);
      axis[capsule->getUpAxis()] = capsule->getHalfHeight();
      btVector3 p = closest_on_segment(c, t * -axis, t * axis);
      btScalar sum = r + capsule->getRadius();
      return (c - p).length2() <= sum * sum;
    }
    default:
      decided = false;
      return false;
  }
}

// Against a box, another shape's world box settles most cases: wholly inside, or apart
// along one of the box's axes. 1 inside, 0 apart, -1 undecided.
int box_settles(const btCollisionObject& box, Vec3 min, Vec3 max) {
  const btTransform& t = box.getWorldTransform();
  btVector3 half =
      static_cast<const btBoxShape*>(box.getCollisionShape())->getHalfExtentsWithMargin();
  btVector3 local = t.invXform(to_bt((min + max) * 0.5f));
  btVector3 extent = t.getBasis().absolute().transpose() * to_bt((max - min) * 0.5f);
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    btScalar d = std::abs(local[i]);
    if (d - extent[i] > half[i]) return 0;
    if (d + extent[i] > half[i]) inside = false;
  }
  return inside ? 1 : -1;
}

}  // namespace

bool PhysicsWorld::touching(Collider& a, Collider& b) {
  btCollisionObject& oa = *a.object_;
  btCollisionObject& ob = *b.object_;
  int type_a = oa.getCollisionShape()->getShapeType();
  int type_b = ob.getCollisionShape()->getShapeType();
  bool decided = false;
  bool result = false;
  if (type_a == SPHERE_SHAPE_PROXYTYPE)
    result = sphere_touches(oa, ob, decided);
  else if (type_b == SPHERE_SHAPE_PROXYTYPE)
    result = sphere_touches(ob, oa, decided);
  if (decided) return result;
  int settled = -1;
  if (type_a == BOX_SHAPE_PROXYTYPE) settled = box_settles(oa, b.aabb_min_, b.aabb_max_);
  if (settled < 0 && type_b == BOX_SHAPE_PROXYTYPE)
    settled = box_settles(ob, a.aabb_min_, a.aabb_max_);
  if (settled >= 0) return settled == 1;
  // The rest: GJK on the shapes' cores, which overlap when the cores do or lie closer than
  // the two margins. (The penetration depth a contact query adds is costly and not needed
  // for a yes or no.)
  auto* sa = static_cast<const btConvexShape*>(oa.getCollisionShape());
  auto* sb = static_cast<const btConvexShape*>(ob.getCollisionShape());
  const btTransform& ta = oa.getWorldTransform();
  const btTransform& tb = ob.getWorldTransform();
  btGjkEpaSolver2::sResults gjk;
  if (!btGjkEpaSolver2::Distance(sa, ta, sb, tb, tb.getOrigin() - ta.getOrigin(), gjk))
    return true;  // the cores intersect, or just touch
  return gjk.distance <= sa->getMargin() + sb->getMargin();
}

bool PhysicsWorld::hears_triggers(Collider& c) {
  if (c.hears_step_ != steps_) {
    c.hears_step_ = steps_;
    c.hears_triggers_ = listens(c, kTriggerBits);
  }
  return c.hears_triggers_;
}

void PhysicsWorld::add_pair(Collider* x, Collider* y) {
  Collider* a = x->id_ < y->id_ ? x : y;
  Collider* b = a == x ? y : x;
  new_pairs_.push_back({(uint64_t{a->id_} << 32) | b->id_, a, b});
}

void PhysicsWorld::detect_triggers() {
  // Each pair is tested at its current placement, so an overlap ends in the first step
  // without it (a broadphase pair cache would report that steps late). Pairs where nobody
  // on either side listens are not tested.
  new_pairs_.clear();
  if (triggers_.empty() && pairs_.empty()) return;
  boxes_.clear();
  for (Collider* t : triggers_)
    if (t->object_) boxes_.push_back({t->aabb_min_, t->aabb_max_, t});
  // Every trigger against the solid parts of every body but its own.
  for (RigidBody* b : bodies_) {
    if (!b->body_ || b->parts_.empty()) continue;
    for (const TriggerBox& box : boxes_) {
      if (!overlaps(box.min, box.max, b->aabb_min_, b->aabb_max_) || box.trigger->body_ == b)
        continue;
      Collider* t = box.trigger;
      for (Collider* part : b->parts_)
        if (overlaps(box.min, box.max, part->aabb_min_, part->aabb_max_) &&
            (hears_triggers(*t) || hears_triggers(*part)) && touching(*t, *part))
          add_pair(t, part);
    }
  }
  // Triggers against triggers, when at least one rides on a body; each pair once.
  for (const TriggerBox& mine : boxes_) {
    Collider* t = mine.trigger;
    if (!t->body_) continue;
    for (const TriggerBox& box : boxes_) {
      if (!overlaps(mine.min, mine.max, box.min, box.max)) continue;
      Collider* u = box.trigger;
      if (u == t || u->body_ == t->body_ || (u->body_ && u->id_ < t->id_)) continue;
      if ((hears_triggers(*t) || hears_triggers(*u)) && touching(*t, *u)) add_pair(t, u);
    }
  }
  std::sort(new_pairs_.begin(), new_pairs_.end(),
            [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; });
  size_t i = 0, j = 0;
  while (i < new_pairs_.size() || j < pairs_.size()) {
    if (j == pairs_.size() || (i < new_pairs_.size() && new_pairs_[i].key < pairs_[j].key)) {
      events_.push_back({EventKind::Enter, new_pairs_[i].a, new_pairs_[i].b, -1});
      ++i;
    } else if (i == new_pairs_.size() || pairs_[j].key < new_pairs_[i].key) {
      events_.push_back({EventKind::Leave, pairs_[j].a, pairs_[j].b, -1});
      ++j;
    } else {
      events_.push_back({EventKind::Stay, new_pairs_[i].a, new_pairs_[i].b, -1});
      ++i;
      ++j;
    }
  }
  std::swap(pairs_, new_pairs_);
}

Collider* PhysicsWorld::collider_of(const btCollisionObject* object, int child) {
  if (!object) return nullptr;
  if (object->getUserIndex() == kColliderTag)
    return static_cast<Collider*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyTag) return nullptr;
  auto* b = static_cast<RigidBody*>(object->getUserPointer());
  if (b->parts_.empty()) return nullptr;
  if (child < 0 || child >= static_cast<int>(b->parts_.size())) child = 0;
  return b->parts_[child];
}

void PhysicsWorld::collect_contacts() {
  int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    const btManifoldPoint& first = m->getContactPoint(0);
    Collider* a = collider_of(m->getBody0(), first.m_index0);
    Collider* b = collider_of(m->getBody1(), first.m_index1);
    if (!a || !b) continue;
    if (!listens(*a, kContactStayBit) && !listens(*b, kContactStayBit)) continue;
    PendingContact pc{};
    pc.point_count = std::min(points, Contact::kMaxPoints);
    for (int k = 0; k < pc.point_count; ++k) {
      const btManifoldPoint& cp = m->getContactPoint(k);
      pc.points[k].point = to_vec((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
      pc.points[k].normal = to_vec(cp.m_normalWorldOnB);  // from b toward a
      pc.points[k].separation = cp.getDistance();
    }
    pc.velocity_a = velocity_of(m->getBody0());
    pc.velocity_b = velocity_of(m->getBody1());
    contacts_.push_back(pc);
    events_.push_back({EventKind::Contact, a, b, static_cast<int>(contacts_.size()) - 1});
  }
}

void PhysicsWorld::dispatch() {
  // Callbacks may switch colliders off, or destroy objects (freed at the end of the frame);
  // an event whose colliders have left the world since is dropped.
  auto live = [](Collider* a, Collider* b) { return a && b && a->in_world() && b->in_world(); };
  for (size_t i = 0; i < events_.size(); ++i) {
    const PendingEvent& e = events_[i];
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!live(a, b)) continue;
    if (e.kind == EventKind::Contact) {
      const PendingContact& pc = contacts_[e.contact];
      Contact seen_by_a;
      seen_by_a.collider = b;
      seen_by_a.body = b->attached_rigid_body();
      seen_by_a.this_collider = a;
      seen_by_a.points = pc.points;
      seen_by_a.point_count = pc.point_count;
      seen_by_a.normal = pc.points[0].normal;
      seen_by_a.relative_velocity = pc.velocity_b - pc.velocity_a;
      deliver_to(*a, kContactStayBit, "contact stay",
                 [&](Behaviour& r) { r.contact_stay(seen_by_a); });
      if (!live(a, b)) continue;
      Contact seen_by_b = seen_by_a;
      seen_by_b.collider = a;
      seen_by_b.body = a->attached_rigid_body();
      seen_by_b.this_collider = b;
      for (int k = 0; k < pc.point_count; ++k) seen_by_b.points[k].normal = -pc.points[k].normal;
      seen_by_b.normal = -seen_by_a.normal;
      seen_by_b.relative_velocity = -seen_by_a.relative_velocity;
      deliver_to(*b, kContactStayBit, "contact stay",
                 [&](Behaviour& r) { r.contact_stay(seen_by_b); });
      continue;
    }
    uint32_t bit = e.kind == EventKind::Enter  ? kTriggerEnterBit
                   : e.kind == EventKind::Stay ? kTriggerStayBit
                                               : kTriggerLeaveBit;
    const char* what = e.kind == EventKind::Enter  ? "trigger enter"
                       : e.kind == EventKind::Stay ? "trigger stay"
                                                   : "trigger leave";
    auto call = [&](Behaviour& r, Collider& other) {
      if (e.kind == EventKind::Enter)
        r.trigger_enter(other);
      else if (e.kind == EventKind::Stay)
        r.trigger_stay(other);
      else
        r.trigger_leave(other);
    };
    deliver_to(*a, bit, what, [&](Behaviour& r) { call(r, *b); });
    if (!live(a, b)) continue;
    deliver_to(*b, bit, what, [&](Behaviour& r) { call(r, *a); });
  }
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                                uint32_t layer_mask, bool hit_triggers) {
  Vec3 dir = normalized(direction);
  if (dir == Vec3{0} || !(max_distance > 0)) return std::nullopt;
  float length = std::min(max_distance, kRayLimit);
  sync();
  world_->updateAabbs();
  for (Collider* c : ray_stale_) {
    world_->updateSingleAabb(c->object_.get());
    c->ray_stale_ = false;
  }
  ray_stale_.clear();

  struct RayTest final : btCollisionWorld::RayResultCallback {
    uint32_t mask;
    bool triggers;
    Collider* hit = nullptr;
    btVector3 normal{0, 0, 0};

    bool accepts(const Collider* c) const {
      return c && (layer_bit(c->game_object().layer()) & mask) && (triggers || !c->is_trigger());
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      if (!RayResultCallback::needsCollision(proxy)) return false;
      auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      // A body's parts may sit on different layers: those are told apart per hit.
      return object->getUserIndex() != kColliderTag || accepts(collider_of(object, -1));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      Collider* c = collider_of(r.m_collisionObject, child);
      if (!accepts(c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      hit = c;
      normal = normal_in_world
                   ? r.m_hitNormalLocal
                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      return r.m_hitFraction;
    }
  };
  RayTest test;
  test.mask = layer_mask;
  test.triggers = hit_triggers;
  test.m_collisionFilterGroup = kRayGroup;
  test.m_collisionFilterMask = -1;
  world_->rayTest(to_bt(origin), to_bt(origin + dir * length), test);
  if (!test.hit) return std::nullopt;
  RaycastHit hit;
  hit.collider = test.hit;
  hit.body = test.hit->attached_rigid_body();
  hit.object = &test.hit->game_object();
  hit.distance = test.m_closestHitFraction * length;
  hit.point = origin + dir * hit.distance;
  hit.normal = normalized(to_vec(test.normal));
  return hit;
}

BoxCollider2D* PhysicsWorld::overlap_point_2d(Vec2 point, uint32_t layer_mask) const {
  BoxCollider2D* best = nullptr;
  float best_z = 0;
  for (BoxCollider2D* box : boxes_2d_) {
    if (!(layer_bit(box->game_object().layer()) & layer_mask) || !box->overlap_point(point))
      continue;
    float z = box->transform().position().z;
    if (!best || z < best_z) {
      best = box;
      best_z = z;
    }
  }
  return best;
}

}  // namespace kick
