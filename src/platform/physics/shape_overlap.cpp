#include "platform/physics/shape_overlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/physics/bullet_math.h"

namespace kick::physics {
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

bool shapes_overlap(const btCollisionObject& oa, Vec3 a_min, Vec3 a_max,
                    const btCollisionObject& ob, Vec3 b_min, Vec3 b_max) {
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
  if (type_a == BOX_SHAPE_PROXYTYPE) settled = box_settles(oa, b_min, b_max);
  if (settled < 0 && type_b == BOX_SHAPE_PROXYTYPE) settled = box_settles(ob, a_min, a_max);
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

}  // namespace kick::physics
