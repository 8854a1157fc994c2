#include "menus/vs_mode.h"

#include "menus/menu_actions.h"
#include "menus/screens.h"
#include "platform/core/engine.h"
#include "platform/ui/screen_animator.h"
#include "platform/ui/text.h"
#include "progress/player_prefs_manager.h"
#include "progress/run_state.h"

namespace game {

kick::Ref<VsMode> VsMode::instance;
const RunState::Reset kForgetVsMode([] { VsMode::instance.reset(); });

void VsMode::awake() {
  instance = this;
  if (TeamName) TeamName->text = PlayerPrefsManager::TeamName();
}

void VsMode::BackToMainMenu() {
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
