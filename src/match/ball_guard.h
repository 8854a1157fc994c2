#pragma once
// Keeps the ball in the world. The pitch's space is the box inside the boards, from the
// grass up; nothing in play should ever take the ball out of it, but a ball that got out
// (pushed into the ground, or over the boards) would fall for ever while the match played
// on. The guard brings it back as the rules would restart play, and the referee counts it.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace game {

class Sphere;
class InGameState_Script;
class Corner_Script;

class BallGuard : public kick::Behaviour {
 public:
  void start() override;
  void frame_step() override;

  // Whether a ball centred at `at` is inside the pitch's space.
  bool Inside(kick::Vec3 at) const;

  kick::Ref<Sphere> sphere;               // the ball
  kick::Ref<InGameState_Script> referee;  // who restarts play
  kick::Vec3 spaceMin{0};                 // the pitch's space, world corners; its floor
  kick::Vec3 spaceMax{0};                 // is a ball's width under the grass
  float halfWidth = 0;                    // the touch lines at x = ±halfWidth
  float halfLength = 0;                   // the goal lines at z = ±halfLength
  float overTheLine = 0;                  // how far past a line a ball is wholly over it
  float ballRadius = 0;

 private:
  void PutBack(kick::Vec3 at);                       // on the grass, still
  std::vector<kick::Ref<Corner_Script>> goalLines_;  // found at start
};

}  // namespace game
