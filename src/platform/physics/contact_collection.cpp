// The contacts of a step, read from the dispatcher's manifolds while they are fresh.

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/step_events.h"
#include "platform/physics/world_internals.h"

namespace kick {
namespace {

// An object that is not a rigid body makes upcast return null and counts as standing still.
Vec3 velocity_of(const btCollisionObject* object) {
  const btRigidBody* body = btRigidBody::upcast(object);
  return body ? to_vec(body->getLinearVelocity()) : Vec3{0};
}

}  // namespace

// Must follow the simulation step, which refreshes the manifolds, and precede dispatch, which
// delivers what is gathered here.
void PhysicsWorld::collect_contacts() {
  int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    // A manifold can exist while only the broadphase boxes overlap, with no touching points.
    if (points == 0) continue;
    const btManifoldPoint& first = m->getContactPoint(0);
    // The point's child indices tell which part of a compound body was touched.
    Collider* a = collider_of(m->getBody0(), first.m_index0);
    Collider* b = collider_of(m->getBody1(), first.m_index1);
    if (!a || !b) continue;
    // One listener is enough; a pair without any is dropped before its points are copied.
    if (!physics::listens(*a, kContactStayBit) && !physics::listens(*b, kContactStayBit)) continue;
    physics::PendingContact pc{};
    pc.point_count = std::min(points, Contact::kMaxPoints);
    for (int k = 0; k < pc.point_count; ++k) {
      const btManifoldPoint& cp = m->getContactPoint(k);
      pc.points[k].point = to_vec((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
      pc.points[k].normal = to_vec(cp.m_normalWorldOnB);  // from b toward a
      pc.points[k].separation = cp.getDistance();
    }
    // Read after the simulation step, so the velocities already include the solver's response.
    pc.velocity_a = velocity_of(m->getBody0());
    pc.velocity_b = velocity_of(m->getBody1());
    events_.add_contact(a, b, pc);
  }
}

}  // namespace kick
