#pragma once
// The match clock, the score line and the camera follower.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace kick {
class GameObject;
}

namespace game {

class InGameState_Script;

// Counts the time of open play and shows the time left; its whole minutes drive the halves.
class ScorerTimeHUD : public kick::Behaviour {
 public:
  void start() override;
  void frame_step() override;

  // "{0:00}:{1:00}" of the time left, e.g. "04:60" at the kick-off of a 4-minute match.
  static std::string Format(int gameMatchTime, int minutes, int seconds);

  float timeMatch = 0;                   // clock time of open play, seconds
  int minutes = 0;                       // whole minutes of timeMatch
  int seconds = 0;                       // whole seconds within the minute
  float TRANSFORM_TIME = 1.0f;           // clock seconds per game second
  kick::Ref<InGameState_Script> inGame;  // the referee

 private:
  double clock_ = 0;  // timeMatch without float drift
};

class ScoreHUD : public kick::Behaviour {
 public:
  void start() override;
  void after_frame_step() override;

  kick::Ref<InGameState_Script> inGame;  // the referee
};

// Moves the match camera: a smoothed follow in open play, behind the taker at a corner.
class Camera_Script : public kick::Behaviour {
 public:
  static constexpr float kFollow = 0.05f;  // share of the remaining way covered each frame

  void after_frame_step() override;

  kick::Ref<kick::GameObject> target;     // what the camera follows (the ball)
  kick::Ref<InGameState_Script> inGame;   // the referee riding on this camera
  kick::Vec3 targetOffsetPos{0, 8, -14};  // camera position relative to the target at rest
  kick::Vec3 oldPos{0};                   // camera position at the start of the follow step
};

}  // namespace game
