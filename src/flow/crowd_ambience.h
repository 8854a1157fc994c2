#pragma once
// The crowd between the events: a murmur that swells as the ball nears a goal and settles
// again in midfield, holds its breath in the goal pause (the goal's own cheer plays then)
// but roars again over the goal's replay, and falls quiet while the match is frozen. It
// follows the effects switch.

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace kick {
class AudioSource;
}

namespace game {

class GoalReplay;
class InGameState_Script;

class CrowdAmbience : public kick::Behaviour {
 public:
  static constexpr float kQuiet = 0.18f;     // volume of the murmur in midfield
  static constexpr float kRoar = 0.6f;       // at a goal mouth
  static constexpr float kStirFrom = 25.0f;  // metres from a goal line where it starts to rise
  static constexpr float kFollow = 1.5f;     // how fast it follows, share per second

  void start() override;
  void frame_step() override;

  kick::Ref<InGameState_Script> referee;  // where the ball is, and the phase
  kick::Ref<GoalReplay> replay;           // the goal's replay, when the match has one
  float halfLength = 50;                  // the goal lines' distance from the centre spot
  float level = 0;                        // the murmur's volume now, before the switch

 private:
  float Target() const;

  kick::Ref<kick::AudioSource> source_;
};

}  // namespace game
