#pragma once
// Makes a button breathe: it jumps to a set flat scale and grows or shrinks back
// to its placed scale, then out again, for ever.

#include "platform/core/behaviour.h"

namespace game {

class ButtonAnimation : public kick::Behaviour {
 public:
  void start() override;

  float x = 1.0f;     // scale on x at the start of each breath
  float y = 1.0f;     // scale on y at the start of each breath
  float time = 1.0f;  // seconds one way
};

}  // namespace game
