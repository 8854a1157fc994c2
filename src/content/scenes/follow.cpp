#include "content/scenes/follow.h"

#include <cmath>

#include "platform/core/game_object.h"

namespace game {

namespace content {

namespace {

// Moving a volume costs the physics a new placement; a follower this close is as good.
constexpr float kCloseEnough = 0.05f;      // metres
constexpr float kTurnedEnough = 0.99996f;  // cosine of half a degree, as |dot| of the rotations

}  // namespace

void Follow::after_frame_step() {
  kick::GameObject* t = target.get();
  if (!t) return;
  const kick::Vec3 at = t->transform().position();
  const kick::Quat turned = t->transform().rotation();
  if (glm::distance(at, transform().position()) < kCloseEnough &&
      std::abs(glm::dot(turned, transform().rotation())) > kTurnedEnough)
    return;
  transform().set_position(at);
  transform().set_rotation(turned);
}

}  // namespace content

}  // namespace game
