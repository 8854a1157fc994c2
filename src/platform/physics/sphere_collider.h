#pragma once
// A ball-shaped collider. Its radius grows with the largest axis of the object's scale.

#include "platform/physics/collider.h"

namespace kick {

class SphereCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void set_radius(float radius);

  Bounds bounds() const override;

 protected:
  std::unique_ptr<btCollisionShape> make_shape(Vec3 scale) const override;

 private:
  float radius_ = 0.5f;  // in the object's local units
};

}  // namespace kick
