#include "match/ball_guard.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_manager.h"
#include "match/in_game_state.h"
#include "match/pitch_triggers.h"
#include "match/sphere.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"

namespace game {

void BallGuard::start() {
  if (!sphere || !referee) kick::log_line("BallGuard: no ball or referee given");
  for (Corner_Script* line : engine().find_objects_of_type<Corner_Script>())
    goalLines_.emplace_back(line);
}

bool BallGuard::Inside(kick::Vec3 at) const {
  return at.x > spaceMin.x && at.x < spaceMax.x && at.y > spaceMin.y && at.y < spaceMax.y &&
         at.z > spaceMin.z && at.z < spaceMax.z;
}

void BallGuard::frame_step() {
  Sphere* ball = sphere.get();
  InGameState_Script* ref = referee.get();
  if (!ball || !ref) return;
  // A ball held in place (a set piece, a keeper's hands) is where the game put it.
  if (kick::RigidBody* body = ball->body(); body && body->is_kinematic()) return;
  const kick::Vec3 at = ball->transform().position();
  if (Inside(at)) return;

  ref->BallLeftTheWorld(at);
  if (ref->state != PLAYING) {
    // Out of play already: the restart coming will place it; until then it stays in sight.
    PutBack(
        {std::clamp(at.x, -halfWidth, halfWidth), 0, std::clamp(at.z, -halfLength, halfLength)});
    return;
  }
  const float side_x = at.x < 0 ? -1.0f : 1.0f;
  const float end_z = at.z < 0 ? -1.0f : 1.0f;
  if (std::abs(at.z) > halfLength) {
    // Out over a goal line: a corner or a goal kick, from where it crossed.
    const kick::Vec3 crossed{std::clamp(at.x, -halfWidth, halfWidth), 0,
                             end_z * (halfLength + overTheLine)};
    PutBack(crossed);
    const Corner_Script* nearest = nullptr;
    for (const auto& line : goalLines_)
      if (const Corner_Script* c = line.get();
          c && (!nearest || glm::distance(c->transform().position(), crossed) <
                                glm::distance(nearest->transform().position(), crossed)))
        nearest = c;
    if (nearest) return ref->BallOverGoalLine(nearest->CrossingAt(ball->transform().position()));
    return;
  }
  if (std::abs(at.x) > halfWidth) {
    // Out over a touch line: a throw-in where it crossed.
    PutBack({side_x * (halfWidth + overTheLine), 0, at.z});
    if (AudioManager* am = AudioManager::Instance.get()) am->playSFX("Whistle");
    return ref->BallOutOverTouchLine();
  }
  // In the ground, or above it all, over the pitch: dropped where it is, and play goes on.
  PutBack({at.x, 0, at.z});
}

void BallGuard::PutBack(kick::Vec3 at) {
  Sphere* ball = sphere.get();
  ball->set_owner(nullptr);
  ball->transform().set_position({at.x, spaceMin.y + 2 * ballRadius, at.z});
  if (kick::RigidBody* body = ball->body()) {
    body->set_velocity(kick::Vec3{0});
    body->set_angular_velocity(kick::Vec3{0});
  }
}

}  // namespace game
