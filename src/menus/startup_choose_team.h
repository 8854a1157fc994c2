#pragma once
// The screen a cup opens until the user has chosen a country for it.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace kick {
class ScreenAnimator;
class RectTransform;
}  // namespace kick

namespace game {

class StartupChooseTeam : public kick::Behaviour {
 public:
  static constexpr double kCloseDelay = 0.6;  // seconds from the choice to the screen's removal

  void ChooseTeam(const std::string& SelectedTeamName);
  void SelectButton();
  void PlayNotificationSound();

  kick::Ref<kick::ScreenAnimator> MenuAnimator;  // plays "HideAnim" and "ErrorAnim"
  std::string TeamName;                          // the country picked so far; "" for none
  kick::Ref<kick::RectTransform> pickedFrame;    // drawn around the picked country's button

 private:
  bool done_ = false;  // chosen; the screen is on its way out
};

}  // namespace game
