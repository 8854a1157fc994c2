#pragma once
// The Pass and Shoot buttons' handlers and the two relays that deliver the shared flags
// to the ball once a frame.

#include <functional>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace kick {
class GameObject;
}

namespace game {

class InputControls : public kick::Behaviour {
 public:
  void PassButtonDown();
  void PassButtonUp();
  void ShootButtonDown();
  void ShootButtonUp();

  // Told right after a press has set its flag (the tutorial follows them).
  std::vector<std::function<void()>> on_pass_down;
  std::vector<std::function<void()>> on_shoot_down;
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

}  // namespace game
