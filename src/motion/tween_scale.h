#pragma once
// Pulses its object between its placed scale and a set one, for ever.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace game {

class Tween_Scale : public kick::Behaviour {
 public:
  void start() override;

  kick::Vec3 size{1, 1, 1};  // scale at the far end of the pulse
  float time = 1.0f;         // seconds one way
};

}  // namespace game
