#pragma once
// A goalkeeper of either side: watches the ball, runs out at it, gathers a low
// ball, holds it, throws it out and walks back; dives sideways at a fast shot.

#include <optional>

#include "match/match_player.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace kick {
class GameObject;
class Animation;
class CapsuleCollider;
}  // namespace kick

namespace game {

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

  GoalKeeper_State state = RESTING;          // current state
  kick::Ref<kick::GameObject> centro_campo;  // the centre of the pitch
  kick::Ref<Sphere> sphere;                  // the match ball
  kick::Vec3 initial_Position{0};            // the keeper's spot
  kick::Ref<kick::GameObject> hand_bone;     // where the held ball is glued
  float timeToSacar = 1.0f;                  // countdown from standing with the ball to the throw
  kick::Ref<kick::CapsuleCollider> capsuleCollider;  // the body collider, turned for dives
  kick::Ref<InGameState_Script> inGame;              // the referee
  // Where the body lies in a dive, as the dive clips pose it: the lying capsule's centre in
  // the keeper's frame for the high and the low dives, and its length with the arms out.
  // Unset, the capsule only turns about its standing centre.
  std::optional<kick::Vec3> diveBodyHigh;
  std::optional<kick::Vec3> diveBodyLow;
  float diveBodyLength = 0;  // 0: the standing height

 private:
  void LieDown(bool low);  // the capsule along the keeper's x axis, where the dive lays it
  void StandUp();          // the capsule upright again, as the scene made it

  kick::Animation* anim_ = nullptr;  // found at creation
  kick::Vec3 standingCentre_{0};     // the capsule as the scene made it
  float standingHeight_ = 0;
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

}  // namespace game
