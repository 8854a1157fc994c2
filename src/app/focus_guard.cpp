#include "app/focus_guard.h"

#include "flow/game_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "progress/constants.h"

using namespace game;

namespace kick::app {

void FocusGuard::focus_lost(Engine& engine) {
  if (away_) return;
  away_ = true;
  // A match that is already held (paused, a result or tutorial screen, full time) stays as it is.
  GameManager* match = GameManager::instance.get();
  if (match && engine.time().time_scale() > 0 && !Constants::isGameOver) match->PauseGame();
  volume_ = AudioListener::volume(engine);
  AudioListener::set_volume(engine, 0);
}

void FocusGuard::focus_gained(Engine& engine) {
  if (!away_) return;
  away_ = false;
  AudioListener::set_volume(engine, volume_);
}

void FocusGuard::after_frame(Engine& engine) {
  if (!away_) return;
  const float wanted = AudioListener::volume(engine);
  if (wanted == 0) return;
  volume_ = wanted;
  AudioListener::set_volume(engine, 0);
}

}  // namespace kick::app
