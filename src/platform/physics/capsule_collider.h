#pragma once
// A capsule: a cylinder with half-sphere ends along one of the object's axes. The axis can
// be switched at runtime (a goalkeeper lies sideways for a dive).

#include "platform/physics/collider.h"

namespace kick {

class CapsuleCollider final : public Collider {
 public:
  static constexpr int kAxisX = 0;
  static constexpr int kAxisY = 1;
  static constexpr int kAxisZ = 2;

  float radius() const { return radius_; }
  void set_radius(float radius);
  // Total length along the axis, ends included; never less than the diameter.
  float height() const { return height_; }
  void set_height(float height);
  int direction() const { return direction_; }
  void set_direction(int axis);  // kAxisX, kAxisY or kAxisZ

  Bounds bounds() const override;

 protected:
  std::unique_ptr<btCollisionShape> make_shape(Vec3 scale) const override;

 private:
  // Scaled radius and distance between the two end centres.
  void scaled(Vec3 scale, float& radius, float& segment) const;

  float radius_ = 0.5f;     // local units
  float height_ = 2.0f;     // local units, ends included
  int direction_ = kAxisY;  // the axis the capsule lies along
};

}  // namespace kick
