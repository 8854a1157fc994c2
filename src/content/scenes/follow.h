#pragma once
// Keeps its object where its target stands, turned as the target is: volumes that go with a
// figure without riding on its body (a trigger on a body is tested against every other
// trigger it overlaps, every physics step).

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace kick {
class GameObject;
}

namespace game {

namespace content {

class Follow : public kick::Behaviour {
 public:
  void after_frame_step() override;

  kick::Ref<kick::GameObject> target;  // what it goes with
};

}  // namespace content

}  // namespace game
