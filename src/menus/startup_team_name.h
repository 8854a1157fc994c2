#pragma once
// The first-run screen that names the user's team.

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace kick {
class InputField;
class ScreenAnimator;
}  // namespace kick

namespace game {

class StartupTeamName : public kick::Behaviour {
 public:
  static constexpr double kCloseDelay = 0.7;  // seconds from OK to the screen's removal

  void start() override;  // the field takes the typing at once
  void OkButton();
  void PlayNotificationSound() {}

  kick::Ref<kick::InputField> txtName;           // where the name is typed
  kick::Ref<kick::ScreenAnimator> MenuAnimator;  // plays "ErrorAnim"
  kick::Ref<kick::ScreenAnimator> MenuEm;        // the screen's open/close motion

 private:
  bool done_ = false;  // the name was taken; the screen is on its way out
};

}  // namespace game
