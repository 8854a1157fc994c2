#pragma once
// Swings its object back and forth about its own axes, at constant speed, for ever.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace game {

class Rotate : public kick::Behaviour {
 public:
  void start() override;

  float rotationSpeed = 1.0f;           // seconds for one swing
  kick::Vec3 rotateDirection{0, 0, 0};  // degrees the swing adds about x, y, z
};

}  // namespace game
