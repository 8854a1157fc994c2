#pragma once
// Slides its object once along its local x to a set place, settling with a spring.

#include "platform/core/behaviour.h"

namespace game {

class TweenMoveTo : public kick::Behaviour {
 public:
  void start() override;

  float xPostionToMove = 0.0f;  // local x to end at
  float time = 1.0f;            // seconds
};

}  // namespace game
