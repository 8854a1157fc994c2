#pragma once
// Spins its object about its own z axis at a steady rate.

#include "platform/core/behaviour.h"

namespace game {

class FlareRotater : public kick::Behaviour {
 public:
  void frame_step() override;

  float speed = 0.0f;  // degrees per second
};

}  // namespace game
