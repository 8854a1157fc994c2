/*
 * Loops the crowd clip and steers its volume from the state of play. start() sets the source going
 * silently; each frame_step() then eases level towards what Target() asks for and scales it by the
 * effects volume. Without a source, frame_step() leaves level untouched.
 */
#include "flow/crowd_ambience.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_manager.h"
#include "flow/goal_replay.h"
#include "match/in_game_state.h"
#include "match/sphere.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace game {

void CrowdAmbience::start() {
  auto& source = game_object().add_component<kick::AudioSource>();
  source.set_clip(engine().resources().load<kick::AudioClip>("Audio/Crowd"));
  source.set_loop(true);
  source.set_volume(0);
  source.play();
  source_ = &source;
  level = kQuiet;
}

float CrowdAmbience::Target() const {
  if (engine().time().time_scale() == 0) return 0;
  const InGameState_Script* rules = referee.get();
  if (!rules) return kQuiet;
  // The cheer is short; the stands are still on their feet while the goal plays again.
  if (rules->state == GOAL) return replay && replay->showing() ? kRoar : 0;
  const Sphere* ball = rules->sphere.get();
  if (!ball) return kQuiet;
  const float to_line = halfLength - std::abs(ball->transform().position().z);
  const float stir = std::clamp(1 - to_line / kStirFrom, 0.0f, 1.0f);
  // Squaring keeps the rise gentle until the ball is close: 12.5 m from the line, stir is 0.5 and
  // the result 0.18 + 0.42 × 0.25 = 0.285.
  return kQuiet + (kRoar - kQuiet) * stir * stir;
}

void CrowdAmbience::frame_step() {
  kick::AudioSource* source = source_.get();
  if (!source) return;
  // Unscaled: it also fades out when the match is frozen.
  const float dt = static_cast<float>(engine().time().unscaled_delta());
  // The cap keeps a long frame from overshooting: from 2/3 s on, level lands on the target.
  level += (Target() - level) * std::min(1.0f, kFollow * dt);
  const AudioManager* audio = AudioManager::Instance.get();
  source->set_volume(level * (audio ? audio->sfxVolume : 1.0f));
}

}  // namespace game
