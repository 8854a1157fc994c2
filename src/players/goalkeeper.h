#pragma once
// A goalkeeper of either side: watches the ball, runs out at it, gathers a low
// ball, holds it, throws it out and walks back; dives sideways at a fast shot.

#include "match/match_player.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace kick {
class GameObject;
class Animation;
class CapsuleCollider;
}  // namespace kick
class Sphere;
class InGameState_Script;

class GoalKeeper_Script : public MatchKeeper {
 public:
  static constexpr float kChaseDistance = 10.0f;
  static constexpr float kThrowForward = 5000.0f;
  static constexpr float kThrowLift = 1300.0f;

  void awake() override;
  void start() override;
  void frame_step() override;
  void contact_stay(const kick::Contact& contact) override;

  kick::Animation& anim() const;

  GoalKeeper_State current_state() const override { return state; }
  void set_state(GoalKeeper_State next) override { state = next; }

  GoalKeeper_State state = RESTING;              // current state
  kick::Ref<kick::GameObject> centro_campo;      // the centre of the pitch
  kick::Ref<Sphere> sphere;                      // the match ball
  kick::Vec3 initial_Position{0};                // the keeper's spot
  kick::Ref<kick::GameObject> hand_bone;         // where the held ball is glued
  float timeToSacar = 1.0f;                      // countdown from standing with the ball to the throw
  kick::Ref<kick::CapsuleCollider> capsuleCollider;  // the body collider, turned for dives
  kick::Ref<InGameState_Script> inGame;              // the referee

 private:
  kick::Animation* anim_ = nullptr;  // found at creation
};

// High-dive volume in front of a goal; its tag gives the side of the dive.
class GoalKeeperJump : public kick::Behaviour {
 public:
  void trigger_enter(kick::Collider& other) override;
  kick::Ref<GoalKeeper_Script> goalKeeper;  // the keeper it serves
};

// Low-dive volume in front of a goal.
class GoalKeeperJump_Down : public kick::Behaviour {
 public:
  void trigger_enter(kick::Collider& other) override;
  kick::Ref<GoalKeeper_Script> goalKeeper;  // the keeper it serves
};

// The shared dive rule: true when the keeper dives. `low` picks the low-dive clips.
bool DiveCheck(kick::Collider& ball, kick::GameObject& volume, GoalKeeper_Script& keeper, bool low);
