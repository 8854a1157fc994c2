#include "flow/tutorial.h"

#include "platform/animation/tween.h"
#include "platform/core/engine.h"
#include "progress/player_prefs_manager.h"

kick::Ref<TutorialManager> TutorialManager::instance;

void TutorialManager::awake() {
  instance = this;
}

void TutorialManager::start() {
  next = 0;
  for (auto& panel : Instructions)
    if (panel) panel->set_active(false);
  if (!Instructions.empty() && Instructions[next]) Instructions[next]->set_active(true);
}

void TutorialManager::nextTutorial() {
  const int count = static_cast<int>(Instructions.size());
  if (next >= 0 && next < count && Instructions[next]) Instructions[next]->set_active(false);
  ++next;
  if (next < count) {
    if (Instructions[next]) Instructions[next]->set_active(true);
    return;
  }
  // Past the last instruction (or none to show): done for good.
  engine().destroy(game_object());
  PlayerPrefsManager::SetCanShowTutorial(false);
}

bool TutorialManager::AtStep(int step) {
  return PlayerPrefsManager::GetCanShowTutorialStatus() && instance && instance->next == step;
}

void TutorialFingerMove::start() {
  kick::tween::move_to(game_object(), {{"y", position.y},
                                       {"islocal", true},
                                       {"time", Time},
                                       {"looptype", kick::LoopType::pingPong},
                                       {"easetype", kick::EaseType::easeInOutSine}});
}
