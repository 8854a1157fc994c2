#include "menus/vs_mode.h"

#include "menus/menu_actions.h"
#include "menus/screens.h"
#include "platform/core/engine.h"
#include "platform/ui/screen_animator.h"
#include "platform/ui/text.h"
#include "progress/constants.h"
#include "progress/player_prefs_manager.h"
#include "progress/progression.h"
#include "progress/run_state.h"

namespace game {

kick::Ref<VsMode> VsMode::instance;
const RunState::Reset kForgetVsMode([] { VsMode::instance.reset(); });

void VsMode::awake() {
  instance = this;
  // However it was reached (the friendly card, PLAY, the way back from a match), this screen
  // plays friendlies, and a friendly's one level is 0: its score goes nowhere else.
  Constants::CurrentMode = progression::kVsMode;
  Constants::CurrentLevel = 0;
  if (TeamName) TeamName->text = PlayerPrefsManager::TeamName();
}

void VsMode::BackToMainMenu() {
  // The screen lives on while it closes, so a second back press would otherwise open the main menu
  // again.
  if (leaving_) return;
  leaving_ = true;
  engine().resources().unload_unused();
  menus::PlaySfx("Play");
  menus::OpenScreen(engine(), screens::kMainMenu);
  if (em) em->Close();
  menus::RemoveScreen(*this, kCloseDelay);
}

void MainMenuListner::DemoScene() {
  engine().load_scene(1);
}

}  // namespace game
