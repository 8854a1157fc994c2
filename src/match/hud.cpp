#include "match/hud.h"

#include <fmt/format.h>

#include <cmath>

#include "match/in_game_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/text.h"

namespace game {

namespace {

// At least two digits, zero-padded, the minus sign kept in front: 4 → "04", -1 → "-01".
std::string two_digits(int value) {
  return value < 0 ? fmt::format("-{:02}", -static_cast<long long>(value))
                   : fmt::format("{:02}", value);
}

}  // namespace

std::string ScorerTimeHUD::Format(int gameMatchTime, int minutes, int seconds) {
  return two_digits(gameMatchTime - minutes) + ":" + two_digits(60 - seconds);
}

void ScorerTimeHUD::start() {
  if (!inGame) kick::log_line("ScorerTimeHUD: no referee given");
  clock_ = timeMatch;
}

void ScorerTimeHUD::frame_step() {
  // A float sum of 1/60 s frames drifts below the true time (sixty frames add up to
  // 0.9999997 s), so the clock keeps its own double and publishes it; a value written
  // into timeMatch from outside is taken over.
  if (static_cast<float>(clock_) != timeMatch) clock_ = timeMatch;
  InGameState_Script* referee = inGame.get();
  if (referee && referee->state == PLAYING)
    clock_ += static_cast<double>(delta_time()) * static_cast<double>(TRANSFORM_TIME);
  timeMatch = static_cast<float>(clock_);

  const long long hundredths = static_cast<long long>(std::trunc(clock_ * 100.0));
  minutes = static_cast<int>(hundredths / 6000);
  seconds = static_cast<int>((hundredths % 6000) / 100);

  if (!referee) return;
  if (auto* label = game_object().get_component<kick::Text>())
    label->text = Format(referee->GameMatchTime, minutes, seconds);
}

void ScoreHUD::start() {
  if (!inGame) kick::log_line("ScoreHUD: no referee given");
}

void ScoreHUD::after_frame_step() {
  InGameState_Script* referee = inGame.get();
  if (!referee) return;
  if (auto* label = game_object().get_component<kick::Text>())
    label->text = fmt::format("{} - {}", referee->score_local, referee->score_visiting);
}

void Camera_Script::after_frame_step() {
  InGameState_Script* referee = inGame.get();
  if (!referee) return;
  kick::Transform& camera = transform();
  kick::GameObject* followed = target.get();

  switch (referee->state) {
    case PLAYING:
    case PREPARE_TO_KICK_OFF:
    case GOAL_KICK_RUNNING:
    case GOAL_KICK_KICKING:
      if (!followed) break;
      oldPos = camera.position();
      camera.set_position(oldPos +
                          (followed->transform().position() + targetOffsetPos - oldPos) * kFollow);
      camera.look_at(followed->transform().position());
      break;
    case CORNER_CHASING:
    case CORNER_DOING:
      if (kick::GameObject* taker = referee->candidateToThrowIn.get()) {
        const kick::Transform& t = taker->transform();
        camera.set_position(t.position() - 15.0f * t.forward() + 3.0f * t.up());
        if (followed) camera.look_at(followed->transform().position());
      }
      break;
    default:
      // Throw-ins, goals and the rest hold the camera still.
      break;
  }
}

}  // namespace game
