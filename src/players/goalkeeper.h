#pragma once
// A goalkeeper of either side: keeps himself between the ball and the middle of his goal,
// runs out at a ball he can reach first, gathers what comes at him, holds it, throws it
// out and walks back; dives sideways at a fast shot, low or high as it will come to him.

#include <optional>
#include <vector>

#include "match/match_player.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace kick {
class GameObject;
class Animation;
class CapsuleCollider;
class RigidBody;
}  // namespace kick

namespace game {

class Sphere;
class InGameState_Script;

class GoalKeeper_Script : public MatchKeeper {
 public:
  static constexpr float kChaseDistance = 10.0f;
  // A ball this close he goes for whoever else is near.
  static constexpr float kPounceDistance = 2.5f;
  // Out of his area he goes for a ball only if he gets there this much sooner than any
  // opponent, and never this far from his goal line.
  static constexpr float kFirstBy = 0.3f;
  static constexpr float kLeash = 25.0f;
  // Standing, he gathers a ball that reaches him below this height (in his own frame);
  // lying in a dive, one that has slowed below kHoldInDive.
  static constexpr float kCatchReach = 2.1f;
  static constexpr float kHoldInDive = 11.0f;
  // Reading a shot: from the strike he needs this share of its flight to him to see where
  // it goes, and between these many seconds.
  static constexpr float kReadShare = 0.8f;
  static constexpr float kReadLeast = 0.1f;
  static constexpr float kReadShot = 0.5f;
  static constexpr float kThrowForward = 5000.0f;
  static constexpr float kThrowLift = 1300.0f;

  void awake() override;
  void start() override;
  void frame_step() override;
  void contact_stay(const kick::Contact& contact) override;

  void ReturnToGoal() override;
  void LeftTheArea() override;

  kick::Animation& anim() const;
  // Whether the ball at `ball` is his to go for now: near enough, and his to reach first
  // wherever he would have to leave his area for it.
  bool BallIsHis(kick::Vec3 ball) const;
  // Where he stands to guard his goal against a ball at `ball`: on the line from the
  // middle of the goal to the ball, a few steps out.
  kick::Vec3 GuardSpot(kick::Vec3 ball) const;
  // A ball coming at him: he dives for it (true), left or right, low or high as it will be
  // when it gets to him, as far as it will pass from him; or he takes it standing, or lets
  // a ball going wide go. A dive volume the ball entered says which side and which height
  // it is on, for a flight that cannot be read.
  bool JudgeShot(kick::RigidBody& ball, bool left_hint, bool low_hint);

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
  float diveReach = 0;       // how far across a dive carries him at most; 0: as far as it goes
  std::optional<kick::Vec3> goalCentre;  // the middle of the goal line he keeps; unset, his spot
  float goalHalfWidth = 3.66f;           // from the middle to the inside of a post
  // His penalty area, a box volume; without one he keeps to the chase distance alone.
  kick::Ref<kick::GameObject> penaltyArea;

 private:
  void LieDown(bool low);  // the capsule along the keeper's x axis, where the dive lays it
  void StandUp();          // the capsule upright again, as the scene made it
  void Guard(kick::Vec3 ball, float dt);  // a step toward the guard spot, facing the ball
  bool InArea(kick::Vec3 at, float margin) const;
  bool Playing() const;  // the referee is in open play
  void Gather(Sphere& ball);
  void Parry(const kick::Contact& contact);  // a diving keeper's block sends the ball off him
  void WatchTheBall(Sphere& ball);           // each frame: a new strike, a shot to judge
  void StartDive(GoalKeeper_State dive, float sideways, std::optional<float> height);

  kick::Animation* anim_ = nullptr;  // found at creation
  kick::Vec3 standingCentre_{0};     // the capsule as the scene made it
  float standingHeight_ = 0;
  std::vector<kick::Ref<kick::GameObject>> opponents_;  // the other side's outfield players
  kick::Vec3 lastBallVelocity_{0};                      // as the ball flew last frame
  double struckAt_ = -1e9;           // game time the ball's flight last changed sharply
  float diveLeft_ = 0;               // sideways metres the dive still has to carry him
  std::optional<float> diveHeight_;  // where the ball will come, above his feet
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
