// The Bullet side of the components, built before the step or query that first needs it:
// every trigger and every collider outside a body gets an object of its own; a body gets
// one rigid body whose shape holds its solid colliders.

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_internals.h"

namespace kick {

// Climbs from the collider's own object toward the root and takes the nearest body registered in
// this world. A disabled body is passed over, so its colliders join a registered body further up
// or, with null, stand alone.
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
  // Remade from scratch because the loops above change which colliders have an object of their
  // own. A trigger on a body lands in both lists, a solid part of a body in neither.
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
  // Here body_ is still the old body. Its shape may point at this collider's shape, so the body
  // must be torn down before that shape is freed, and it is queued to be built again from the
  // parts it has left.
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
  // Overlaps are still detected with this flag, but Bullet applies no push.
  if (c.is_trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object->setCollisionFlags(flags);
  object->setFriction(c.friction_);
  object->setRestitution(c.bounciness_);
  object->setUserPointer(&c);
  object->setUserIndex(physics::kColliderTag);
  Vec3 p;
  Quat q;
  physics::shape_placement(c, p, q);
  object->setWorldTransform(to_bt(p, q));
  // The placement and world box are recorded at once, so overlap tests have valid values before
  // the collider next moves.
  c.placed_position_ = p;
  c.placed_rotation_ = q;
  btVector3 lo, hi;
  c.shape_->getAabb(object->getWorldTransform(), lo, hi);
  c.aabb_min_ = to_vec(lo);
  c.aabb_max_ = to_vec(hi);
  world_->addCollisionObject(object.get(),
                             c.is_trigger_ ? physics::kTriggerGroup : physics::kStaticGroup,
                             c.is_trigger_ ? physics::kTriggerMask : physics::kStaticMask);
  object->setActivationState(ISLAND_SLEEPING);
  // The world holds a plain pointer to this object, so it has to be taken out of the world before
  // it is freed, as drop_own_object does.
  c.object_ = std::move(object);
}

// Frees in order of use: the rigid body leaves the world first, then the shapes it pointed to go.
// The parts keep their body_, which is how build_body finds them again after calling this.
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
  // The order of colliders_ becomes the child order, and the first part also supplies friction and
  // bounciness.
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
    physics::shape_placement(c, p, q);
    // The part's placement in the body's frame. For a body at (10, 0, 0) turned 90 degrees about
    // z, a part at (12, 1, 0) is offset by (2, 1, 0) and ends up at (1, -2, 0).
    c.part_position_ = inverse * (p - body_position);
    c.part_rotation_ = glm::normalize(inverse * q);
    // Rounding can leave a centred part slightly off; snapping it to exact values lets the
    // equality tests for a single part succeed.
    if (physics::near_same(c.part_position_, c.part_rotation_, Vec3{0}, kIdentity)) {
      c.part_position_ = Vec3{0};
      c.part_rotation_ = kIdentity;
    }
    if (&c.game_object() != &b.game_object()) b.descendant_parts_ = true;
    // Trigger tests run against each part on its own, through this stand-in.
    auto proxy = std::make_unique<btCollisionObject>();
    proxy->setCollisionShape(c.shape_.get());
    proxy->setUserPointer(&c);
    proxy->setUserIndex(physics::kColliderTag);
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
    // Children are added in the order of parts_, which collider_of relies on to turn a child index
    // into a collider.
    b.compound_ = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts_.size()));
    for (Collider* c : b.parts_)
      b.compound_->addChildShape(to_bt(c->part_position_, c->part_rotation_), c->shape_.get());
    shape = b.compound_.get();
  } else {
    // A rigid body needs a shape for its inertia and world box even when it has no colliders.
    b.placeholder_ = std::make_unique<btSphereShape>(0.05f);
    shape = b.placeholder_.get();
  }

  bool kinematic = b.is_kinematic_;
  // Bullet treats zero mass as immovable, so a dynamic body gets at least a tiny one.
  float mass = kinematic ? 0.0f : std::max(b.mass_, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!kinematic) shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  const Collider* material = b.parts_.empty() ? nullptr : b.parts_[0];
  info.m_friction = material ? material->friction_ : Collider::kDefaultFriction;
  info.m_restitution = material ? material->bounciness_ : 0.0f;
  info.m_linearDamping = physics::damping_for(b.drag_);
  info.m_angularDamping = physics::damping_for(b.angular_drag_);
  b.body_ = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *b.body_;
  btTransform placement = to_bt(body_position, body_rotation);
  body.setWorldTransform(placement);
  // Bullet works out a kinematic body's velocity from the gap between these two transforms, so
  // they start equal.
  body.setInterpolationWorldTransform(placement);
  body.setUserPointer(&b);
  body.setUserIndex(physics::kBodyTag);
  // The body never falls asleep, so a new velocity or force acts without waking it first.
  body.setActivationState(DISABLE_DEACTIVATION);
  if (kinematic)
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (kinematic || !b.use_gravity_) {
    // Must be set before the body is added, since addRigidBody otherwise gives it the world's
    // gravity.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  if (!kinematic) {
    // Carries the motion across a rebuild, so changing the mass in flight does not stop the body.
    body.setLinearVelocity(to_bt(b.velocity_));
    body.setAngularVelocity(to_bt(b.angular_velocity_));
    // A fast ball sweeps a sphere inside its shape, so thin colliders are not skipped.
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 extent = hi - lo;
    // Half the thinnest side. A local box of 1 x 0.4 x 2 gives 0.2, so sweeping starts above 0.1
    // of movement in a step, with a sphere of radius 0.16.
    float half = 0.5f * std::min({extent.x(), extent.y(), extent.z()});
    body.setCcdMotionThreshold(half * 0.5f);
    body.setCcdSweptSphereRadius(half * 0.8f);
  }
  int group = kinematic ? physics::kKinematicGroup : physics::kDynamicGroup;
  int mask = kinematic ? physics::kKinematicMask : physics::kDynamicMask;
  if (b.parts_.empty()) group = mask = 0;  // a body without colliders meets nothing
  world_->addRigidBody(&body, group, mask);
  // Recorded as already exchanged, so a later difference in the Transform stands for a write by
  // game code.
  b.written_position_ = body_position;
  b.written_rotation_ = body_rotation;
  btVector3 lo, hi;
  shape->getAabb(placement, lo, hi);
  b.aabb_min_ = to_vec(lo);
  b.aabb_max_ = to_vec(hi);
}

// Maps a Bullet object back to its collider. The tag tells which type the user pointer holds, so
// it is checked before either cast; an unknown tag or a body without parts gives null.
Collider* PhysicsWorld::collider_of(const btCollisionObject* object, int child) {
  if (!object) return nullptr;
  if (object->getUserIndex() == physics::kColliderTag)
    return static_cast<Collider*>(object->getUserPointer());
  if (object->getUserIndex() != physics::kBodyTag) return nullptr;
  auto* b = static_cast<RigidBody*>(object->getUserPointer());
  if (b->parts_.empty()) return nullptr;
  // A body that uses its single part directly has no child shapes, so an index such as -1 falls
  // back to the first part.
  if (child < 0 || child >= static_cast<int>(b->parts_.size())) child = 0;
  return b->parts_[child];
}

}  // namespace kick
