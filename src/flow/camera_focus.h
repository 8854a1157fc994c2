#pragma once
// What the match camera follows and looks at: the ball in most of the pitch, and a point
// drawn from the ball towards the user's goal as play nears it, so an attack on that
// goal keeps the goal and the keeper in view with the ball (the camera stands behind
// the play, looking towards the opponents' goal).

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace kick {
class GameObject;
}

namespace game {

class CameraFocus : public kick::Behaviour {
 public:
  static constexpr float kZone = 34.0f;  // metres from the goal line where the pull begins
  static constexpr float kEase = 8.0f;   // over which it grows to its whole
  static constexpr float kPull = 0.7f;   // share of the way from the ball to the goal mouth

  void frame_step() override;
  // Where the focus stands for a ball at `ball` (the goal line at `goal`).
  static kick::Vec3 FocusFor(kick::Vec3 ball, kick::Vec3 goal);

  kick::Ref<kick::GameObject> ball;
  kick::Vec3 goal{0, 0, -50};  // the middle of the user's goal line
};

}  // namespace game
