#pragma once
// A flat box for point queries in the xy plane (menu sprites standing in the world). It
// sits at its object's position plus offset, turned and scaled with the object; it takes
// no part in the 3D world.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace kick {

class PhysicsWorld;

class BoxCollider2D final : public Behaviour {
 public:
  ~BoxCollider2D() override;

  void on_enable() override;
  void on_disable() override;

  // True if the world point, taken at the object's depth, lies in the box.
  bool overlap_point(Vec2 point) const;

  Vec2 size{1, 1};    // local units
  Vec2 offset{0, 0};  // centre in the object's local xy plane

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;  // set while registered
};

}  // namespace kick
