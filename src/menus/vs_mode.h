#pragma once
// The friendly-match screen's frame: the user's team name and the way back. The two team
// pickers on it are ModeSelection components.

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/pointer_events.h"

namespace kick {
class ScreenAnimator;
class Text;
}  // namespace kick

namespace game {

class VsMode : public kick::Behaviour, public kick::BackHandler {
 public:
  static constexpr double kCloseDelay = 1.0;  // seconds from back to the screen's removal

  static kick::Ref<VsMode> instance;

  void awake() override;
  void BackToMainMenu();
  void on_back() override { BackToMainMenu(); }

  kick::Ref<kick::ScreenAnimator> em;  // the screen's open/close motion
  kick::Ref<kick::Text> TeamName;      // shows the stored team name

 private:
  bool leaving_ = false;  // back was pressed; the screen is on its way out
};

// Loads the match scene at once, without the loading screen (for a quick look at a match).
class MainMenuListner : public kick::Behaviour {
 public:
  void DemoScene();
};

}  // namespace game
