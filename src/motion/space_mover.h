#pragma once
// Scrolls its object's texture sideways for ever.

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace kick {
class MeshRenderer;
}

namespace game {

class spaceMover : public kick::Behaviour {
 public:
  void start() override;
  void frame_step() override;

  float speed = 0.0f;                        // texture offset units per second
  kick::Ref<kick::MeshRenderer> myRenderer;  // the object's renderer, found at start
};

}  // namespace game
