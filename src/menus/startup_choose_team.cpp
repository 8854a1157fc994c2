/*
 * Lets the user pick a country and confirm it. ChooseTeam can be called repeatedly and just
 * remembers the name and moves the frame; SelectButton refuses an empty name, or else saves the
 * choice and closes the screen. Once confirmed, done_ makes both ignore presses during the closing
 * motion.
 */
#include "menus/startup_choose_team.h"

#include "menus/level_selection.h"
#include "menus/menu_actions.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen_animator.h"
#include "progress/constants.h"
#include "progress/player_prefs_manager.h"

namespace game {

void StartupChooseTeam::ChooseTeam(const std::string& SelectedTeamName) {
  if (done_) return;
  menus::PlaySfx("DefaultButtonSfx");
  TeamName = SelectedTeamName;
  // Show which one is picked: the frame moves onto the button of that name.
  if (kick::RectTransform* frame = pickedFrame.get()) {
    kick::GameObject* button = nullptr;
    // The buttons are found next to the frame by object name, which must equal the string passed
    // in. Without a match the name is still taken, but the frame stays put.
    if (kick::GameObject* parent = frame->game_object().parent())
      button = parent->find_child(SelectedTeamName);
    if (button) {
      frame->game_object().set_active(true);
      frame->transform().set_position(button->transform().position());
    }
  }
}

void StartupChooseTeam::SelectButton() {
  if (done_) return;
  kick::logf("country picked: {}", TeamName);
  if (TeamName.empty()) {
    menus::PlaySfx("Error");
    if (MenuAnimator) MenuAnimator->play(kick::ScreenAnimator::kError);
    menus::Popup("Please choose Team first", 1.0f, 1.0f);
    return;
  }
  done_ = true;
  {
    PlayerPrefsManager::Transaction country_chosen;
    PlayerPrefsManager::SetSelectedCountry(TeamName);
    PlayerPrefsManager::SetStartupChooseTeamStatus(false);
  }
  menus::PlaySfx("Play");
  if (MenuAnimator) MenuAnimator->play(kick::ScreenAnimator::kHide);
  menus::RemoveScreen(*this, kCloseDelay);
  // Refreshed before setMyTeamFlag, so the new country is in place when the level screen redraws.
  Constants::SelectedCountry = PlayerPrefsManager::SelectedCountry();
  if (LevelSelection* levels = LevelSelection::instance.get()) levels->setMyTeamFlag();
}

void StartupChooseTeam::PlayNotificationSound() {
  menus::PlaySfx("Notification");
}

}  // namespace game
