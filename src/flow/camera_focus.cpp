#include "flow/camera_focus.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace game {

kick::Vec3 CameraFocus::FocusFor(kick::Vec3 ball, kick::Vec3 goal) {
  // Measured into the pitch; a ball over the line (out for a corner) is as near as it gets.
  const float inward = goal.z < 0 ? 1.0f : -1.0f;
  const float from_line = std::max(0.0f, (ball.z - goal.z) * inward);
  const float pull = kPull * std::clamp((kZone - from_line) / kEase, 0.0f, 1.0f);
  return ball + (kick::Vec3(goal.x, ball.y, goal.z) - ball) * pull;
}

void CameraFocus::frame_step() {
  if (kick::GameObject* b = ball.get())
    transform().set_position(FocusFor(b->transform().position(), goal));
}

}  // namespace game
