// Queries from game code between steps: they see the Transforms as they stand now.

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/box_collider_2d.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_internals.h"

namespace kick {
namespace {

// A layer outside 0 to 31 yields no bit, so it matches no mask and the shift stays defined; layer
// 3 yields 8.
uint32_t layer_bit(int layer) {
  return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                                uint32_t layer_mask, bool hit_triggers) {
  Vec3 dir = normalized(direction);
  // The negated test turns away a NaN distance along with zero and negative ones.
  if (dir == Vec3{0} || !(max_distance > 0)) return std::nullopt;
  float length = std::min(max_distance, kRayLimit);
  sync();
  world_->updateAabbs();
  // place() queues moved triggers instead of refreshing their broadphase boxes. This has to follow
  // sync(), which may queue more; clearing the flag lets place() queue the collider again.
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
      return object->getUserIndex() != physics::kColliderTag || accepts(collider_of(object, -1));
    }
    // Returning the old fraction ignores a hit and keeps the ray's reach; an accepted hit shortens
    // it, so the nearest one wins in whatever order Bullet reports them.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
      // For a compound shape Bullet puts the child's index in m_triangleIndex; -1 means no part
      // was named.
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
  test.m_collisionFilterGroup = physics::kRayGroup;
  test.m_collisionFilterMask = -1;
  world_->rayTest(to_bt(origin), to_bt(origin + dir * length), test);
  if (!test.hit) return std::nullopt;
  RaycastHit hit;
  hit.collider = test.hit;
  hit.body = test.hit->attached_rigid_body();
  hit.object = &test.hit->game_object();
  // The fraction is of the clipped length, not of max_distance: 0.25 along a 40 unit ray is 10
  // units.
  hit.distance = test.m_closestHitFraction * length;
  hit.point = origin + dir * hit.distance;
  hit.normal = normalized(to_vec(test.normal));
  return hit;
}

// Among the boxes holding the point the lowest z wins, and the strict comparison keeps the earlier
// in boxes_2d_ on a tie: with z of 2, 1, 1 the second is returned.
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
