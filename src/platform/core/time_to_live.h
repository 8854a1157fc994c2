#pragma once
// Removes its scene object, children and all, `LifeTime` seconds of game time after the
// object starts. Handles to the object read empty afterwards.

#include "platform/core/behaviour.h"

namespace kick {

class TimeToLive : public Behaviour {
 public:
  void start() override;

  void DestroyGO();

  float LifeTime = 1.0f;  // seconds of game time from start to removal
};

}  // namespace kick
