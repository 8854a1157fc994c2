/*
 * Keeps a box as centre and full size; corners are derived on each call, and both tests compare
 * them axis by axis.
 */
#pragma once
// An axis-aligned box in world space, as colliders report their extent.

#include "platform/core/math.h"

namespace kick {

struct Bounds {
  Vec3 center{0};
  Vec3 size{0};

  static Bounds from_min_max(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, max - min}; }
  Vec3 extents() const { return size * 0.5f; }
  Vec3 min() const { return center - extents(); }
  Vec3 max() const { return center + extents(); }
  bool contains(Vec3 p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  // Touching faces count as overlap: spans 0..1 and 1..2 on x meet at 1, provided y and z overlap
  // too.
  bool intersects(const Bounds& other) const {
    Vec3 lo = min(), hi = max(), olo = other.min(), ohi = other.max();
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z &&
           hi.z >= olo.z;
  }
};

}  // namespace kick
