#include "menus/startup_team_name.h"

#include "menus/menu_actions.h"
#include "platform/core/engine.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/screen_animator.h"
#include "progress/player_prefs_manager.h"

namespace game {

void StartupTeamName::start() {
  if (auto* events = kick::EventSystem::current(engine()); events && txtName)
    events->set_selected_object(&txtName->game_object());
}

void StartupTeamName::OkButton() {
  if (done_ || !txtName) return;
  const std::string name = txtName->text();
  if (name.empty()) {
    if (MenuAnimator) MenuAnimator->play(kick::ScreenAnimator::kError);
    menus::PlaySfx("Error");
    return;
  }
  done_ = true;
  menus::PlaySfx("Play");
  {
    // The name and "named" together: a kill in between must not ask again for a name
    // already stored, nor skip the question with none.
    PlayerPrefsManager::Transaction naming;
    // Exactly as typed: a name of spaces is a name.
    PlayerPrefsManager::SetTeamName(name);
    PlayerPrefsManager::SetStartupTeamNameStatus(false);
  }
  if (MenuEm) MenuEm->Close();
  menus::RemoveScreen(*this, kCloseDelay);
}

}  // namespace game
