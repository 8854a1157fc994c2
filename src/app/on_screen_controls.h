#pragma once
// The HUD's stick and action buttons are for fingers and the mouse: while keys or a game
// controller play they are put away, and the next press on the screen brings them back.

#include <array>

#include "platform/core/object.h"

namespace kick {
class Engine;
class GameObject;
}  // namespace kick

namespace kick::app {

class OnScreenControls {
 public:
  static constexpr const char* kHudTag = "HudMenu";
  // Objects under the HUD that only touch and mouse players need.
  static constexpr std::array<const char*, 4> kControlNames = {"StickBase", "Stick", "PassButton",
                                                               "ShootButton"};

  // Shows or hides the controls of the current HUD; cheap when nothing changes. A new HUD
  // (the next match) gets the same treatment.
  void update(Engine& engine, bool visible);

 private:
  Ref<GameObject> hud_;  // the HUD last dressed
  bool visible_ = true;  // how it was dressed
};

}  // namespace kick::app
