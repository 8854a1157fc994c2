#pragma once
// The Pass and Shoot buttons' handlers and the two relays that copy the shared
// flags into the ball once a frame.

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace kick {
class GameObject;
}

class InputControls : public kick::Behaviour {
 public:
  void PassButtonDown();
  void PassButtonUp();
  void ShootButtonDown();
  void ShootButtonUp();
};

class Pass_Script : public kick::Behaviour {
 public:
  void frame_step() override;
  kick::Ref<kick::GameObject> sphere;  // the ball's object
};

class Shoot_Script : public kick::Behaviour {
 public:
  void frame_step() override;
  kick::Ref<kick::GameObject> sphere;  // the ball's object
};
