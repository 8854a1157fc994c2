#pragma once
// A box collider, sized in the object's local frame.

#include "platform/physics/collider.h"

namespace kick {

class BoxCollider final : public Collider {
 public:
  Vec3 size() const { return size_; }
  void set_size(Vec3 size);

  Bounds bounds() const override;

 protected:
  std::unique_ptr<btCollisionShape> make_shape(Vec3 scale) const override;

 private:
  Vec3 size_{1};  // full edge lengths, local units
};

}  // namespace kick
