#pragma once
// The friendly match's kit step: it covers the friendly screen while the two shield pickers
// (in the world under it) are in use, and gives the screen back when it closes.

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/pointer_events.h"

namespace kick {
class GameObject;
}

namespace game {

class KitChoiceScreen : public kick::Behaviour, public kick::BackHandler {
 public:
  void on_destroy() override;
  void on_back() override { Close(); }

  // Hides `screen` (its pickers stop writing the kits) until this step closes.
  void Cover(kick::GameObject& screen);
  void Close();

  kick::Ref<kick::GameObject> world;    // the shields and the play button
  kick::Ref<kick::GameObject> covered;  // the friendly screen

 private:
  bool closed_ = false;
};

}  // namespace game
