#include <algorithm>
#include <cmath>

#include "match/in_game_state.h"
#include "match/sphere.h"
#include "match/tags.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigid_body.h"
#include "players/player.h"
#include "players/rival_play.h"

namespace game {

namespace {

constexpr float kPassRelease = 0.3f;  // clip time of "pass" at which the ball leaves
constexpr float kShotRelease = 0.2f;  // clip time of "shoot"
constexpr float kNoBest = 1000.0f;    // start of the receiver search
constexpr float kUserPassReach = 30.0f;
constexpr float kComputerPassWidth = 20.0f;
constexpr float kBlindPassSpeed = 24.0f;
constexpr float kPassPerUnit = 1.4f;
constexpr float kPassMin = 15.0f;
constexpr float kPassMax = 40.0f;
constexpr float kShotSpeed = 30.0f;
constexpr float kUserShotLift = 5.0f;
constexpr float kComputerShotLiftMin = 4.0f;
constexpr float kComputerShotLiftMax = 10.0f;
constexpr float kStandNearBall = 4.5f;  // closer than this a player stands and faces the ball
constexpr float kJumpBackBall = 1.0f;   // closer than this it jumps out of the way
constexpr float kSupportArrived = 1.5f;
constexpr float kGoalHalfWidth = 3.66f;  // inside of the posts, for placing a shot
constexpr float kAimTurnCos = 0.966f;    // a shot is placed at most 15 degrees off the run

}  // namespace

void Player_Script::HandleState() {
  switch (state) {
    case PREPARE_TO_KICK_OFF:
      FaceBall();
      break;
    case KICK_OFFER:
      // The computer kicks off at once; the user's taker waits for the pass button.
      if ((sphere && sphere->bPassButton) || game_object().compare_tag(match_tags::kRivalTeam)) {
        anim().play("pass");
        timeToBeSelectable = 2.0f;
        set_state(PASSING);
        if (inGame) inGame->KickOffTaken();
      }
      break;
    case RESTING:
      FaceBall();
      anim().play("rest");
      break;
    case GO_ORIGIN:
      GoOrigin();
      break;
    case CONTROLLING:
      if (IsUsers())
        Case_Controlling();
      else
        RivalLeftControlling();
      break;
    case PASSING:
      Passing();
      break;
    case SHOOTING:
      Shooting();
      break;
    case MOVE_AUTOMATIC:
      MoveAutomatic();
      break;
    case ONE_STEP_BACK:
      OneStepBack();
      break;
    case STOLE_BALL:
      StoleBall();
      break;
    case OPONENT_ATTACK:
      Case_Oponent_Attack();
      break;
    case CHANGE_DIRECTION:
      ChangeDirection();
      break;
    case TACKLE:
      Tackle();
      break;
    case PICK_BALL:
    case THROW_IN:
    case CORNER_KICK:
      // The referee places, animates and releases these players.
      break;
  }
}

void Player_Script::RivalLeftControlling() {
  // A pass names its receiver as the ball's controlled player for either side, and the
  // ball's selection then holds the computer's receiver here, where the computer has no
  // behaviour: it would stand with the ball until the end of the half. With the ball it
  // plays on as its attack would; once the selection has moved on it plays off the ball.
  if (!sphere) return;
  if (sphere->owner == &game_object()) {
    set_state(OPONENT_ATTACK);
    Case_Oponent_Attack();
  } else if (sphere->inputPlayer != &game_object()) {
    set_state(MOVE_AUTOMATIC);
  }
}

void Player_Script::GoOrigin() {
  anim().play("running");
  float d = 0;
  SteerToward(initialPosition, true, &d);
  Turn(10.0f);
  // Two runs in one frame: the way home is faster than the stamina alone allows.
  Run(3.0f * StaminaFactor() * Speed);
  Run(3.0f);
  if (d < 1.0f) set_state(MOVE_AUTOMATIC);
}

void Player_Script::Passing() {
  if (!anim().is_playing("pass")) set_state(MOVE_AUTOMATIC);
  if (anim().normalized_time("pass") > kPassRelease && sphere && sphere->owner == &game_object())
    ReleasePass();
}

void Player_Script::Shooting() {
  if (!anim().is_playing("shoot")) set_state(MOVE_AUTOMATIC);
  if (anim().normalized_time("shoot") > kShotRelease && sphere && sphere->owner == &game_object())
    ReleaseShot();
}

Player_Script::ObjectRef Player_Script::ChooseReceiver() const {
  const kick::GameObject* me = &game_object();
  const kick::Transform& self = transform();
  float best = kNoBest;
  ObjectRef receiver;
  // Strict comparisons: on a tie the first in array order keeps the pass.
  if (IsUsers()) {
    for (const ObjectRef& mate : players) {
      if (!mate || mate.get() == me) continue;
      const kick::Vec3 local = self.inverse_transform_point(mate->transform().position());
      const float side = std::abs(local.x);
      if (local.z > 0 && side < kUserPassReach && glm::length(local) < kUserPassReach &&
          side < best) {
        best = side;
        receiver = mate;
      }
    }
  } else {
    for (const ObjectRef& mate : oponents) {
      if (!mate || mate.get() == me) continue;
      const kick::Vec3 local = self.inverse_transform_point(mate->transform().position());
      const float side = std::abs(local.x);
      const float score = side + glm::length(local);
      if (local.z > 0 && side < kComputerPassWidth && score < best) {
        best = score;
        receiver = mate;
      }
    }
  }
  return receiver;
}

Player_Script::ObjectRef Player_Script::ReceiverInSpace() const {
  // Of the team-mates the rule would pass to, the one with the most room around him.
  const kick::GameObject* me = &game_object();
  const kick::Transform& self = transform();
  float most_room = -1;
  ObjectRef receiver;
  for (const ObjectRef& mate : oponents) {
    if (!mate || mate.get() == me) continue;
    const kick::Vec3 at = mate->transform().position();
    const kick::Vec3 local = self.inverse_transform_point(at);
    if (local.z <= 0 || std::abs(local.x) >= kComputerPassWidth) continue;
    float room = 1e9f;
    for (const ObjectRef& marker : players)
      if (marker) room = std::min(room, glm::distance(marker->transform().position(), at));
    if (room > most_room) {
      most_room = room;
      receiver = mate;
    }
  }
  return receiver;
}

void Player_Script::ReleasePass() {
  sphere->set_owner(nullptr);
  kick::RigidBody* body = BallBody();
  const ObjectRef receiver = rival_ && rival_->passToSpace ? ReceiverInSpace() : ChooseReceiver();
  if (!receiver) {
    if (body) body->set_velocity(transform().forward() * kBlindPassSpeed);
    if (inGame) inGame->BallStruck(game_object(), PlayRecord::Strike::BlindPass);
    return;
  }
  sphere->inputPlayer = receiver;
  const kick::Vec3 gap = receiver->transform().position() - transform().position();
  const kick::Vec3 dir = kick::normalized(gap);
  float f = std::clamp(glm::length(gap) * kPassPerUnit, kPassMin, kPassMax);
  if (rival_ && rival_->passError > 0)
    f *= 1.0f + engine().random().range(-rival_->passError, rival_->passError);
  if (body) body->set_velocity({dir.x * f, f / 5.0f, dir.z * f});
  if (inGame) inGame->BallStruck(game_object(), PlayRecord::Strike::Pass);
}

void Player_Script::ReleaseShot() {
  set_state(MOVE_AUTOMATIC);
  sphere->set_owner(nullptr);
  kick::Vec3 forward = transform().forward();
  float lift;
  if (IsUsers()) {
    // The charge only ever fed the power bar; the shot itself has one strength.
    lift = kUserShotLift;
    barPosition = 0;
  } else {
    const float low = rival_ ? rival_->liftMin : kComputerShotLiftMin;
    const float high = rival_ ? rival_->liftMax : kComputerShotLiftMax;
    lift = engine().random().range(low, high);
    AimShot(forward);
  }
  if (kick::RigidBody* body = BallBody())
    body->set_velocity({forward.x * kShotSpeed, lift, forward.z * kShotSpeed});
  if (inGame) inGame->BallStruck(game_object(), PlayRecord::Strike::Shot);
}

void Player_Script::AimShot(kick::Vec3& direction) {
  if (!rival_) return;
  if (rival_->aimInsidePost > 0 && goalPosition) {
    // Away from the keeper, inside the post; turned to only as far as the shooter can. His
    // mark may hang off the goal's middle: the posts are measured from there.
    const kick::Transform* middle = goalPosition->transform().parent();
    const kick::Vec3 goal = (middle ? *middle : goalPosition->transform()).position();
    kick::GameObject* keeper = engine().find_with_tag(match_tags::kUserKeeper);
    const float keeper_off = keeper ? keeper->transform().position().x - goal.x : 0.0f;
    const float side = keeper_off > 0 ? -1.0f : 1.0f;
    const kick::Vec3 target =
        goal + kick::Vec3{side * (kGoalHalfWidth - rival_->aimInsidePost), 0, 0};
    const kick::Vec3 want =
        kick::normalized(kick::Vec3{target.x, 0, target.z} -
                         kick::Vec3{transform().position().x, 0, transform().position().z});
    if (glm::dot(want, kick::normalized(kick::Vec3{direction.x, 0, direction.z})) > kAimTurnCos)
      direction = want;
  }
  if (rival_->aimError > 0) {
    const float off = engine().random().range(-rival_->aimError, rival_->aimError);
    direction = kick::from_euler({0, off, 0}) * direction;
  }
}

void Player_Script::MoveAutomatic() {
  timeToRemove += delta_time();
  const kick::Vec3 here = transform().position();

  if (glm::distance(here, initialPosition) > maxDistanceFromPosition) {
    SteerToward(initialPosition, true);
    Turn(20.0f);
    anim().play("running");
    Run(4.5f * StaminaFactor() * Speed);
    return;
  }

  const kick::Vec3 ball = BallPosition();
  const float ballDist = glm::distance(here, ball);
  const kick::Vec3 support =
      initialPosition + kick::normalized(ball - here) * maxDistanceFromPosition;

  // The bands meet at 4.5 and 1.0; a ball exactly there makes the player stand and
  // face it, the calm choice, rather than run off or jump away.
  if (ballDist > kStandNearBall) {
    // The support target lies on the ground: two units up, it could never be reached.
    kick::Vec3 target = support + kick::Vec3{2.0f};
    target.y = here.y;
    float d = 0;
    SteerToward(target, true, &d);
    // Only a target on the right (or straight behind) turns the player here.
    if (inputSteer > 0) Turn(20.0f);
    if (d < kSupportArrived) {
      FaceBall();
      anim().play("rest");
      timeToRemove = 0;
    } else if (timeToRemove > 1.0f) {
      anim().play("running");
      Run(5.0f * StaminaFactor() * Speed);
    }
  } else if (ballDist >= kJumpBackBall) {
    FaceBall();
    anim().play("rest");
    timeToRemove = 0;
  } else {
    anim().play("jump_backwards_bucle");
    set_state(ONE_STEP_BACK);
  }
}

void Player_Script::OneStepBack() {
  if (!anim().is_playing("jump_backwards_bucle")) set_state(MOVE_AUTOMATIC);
  transform().set_position(transform().position() - transform().forward() * 4.0f * delta_time());
}

void Player_Script::StoleBall() {
  kick::Vec3 target = BallPosition();
  if (rival_) {
    chasingFor_ = handled_ == STOLE_BALL ? chasingFor_ + delta_time() : 0.0f;
    if (chasingFor_ < rival_->reaction) {
      FaceBall();
      anim().play("rest");
      return;
    }
    if (rival_->lead > 0 && sphere && sphere->body()) {
      const kick::Vec3 v = sphere->body()->velocity();
      target += kick::Vec3{v.x, 0, v.z} * rival_->lead;
    }
  }
  SteerToward(target, false);
  Turn(20.0f);
  anim().play("running");
  Run(4.5f * StaminaFactor() * Speed);
}

void Player_Script::ChangeDirection() {
  if (anim().is_playing("turn")) return;
  SetCapsuleEnabled(true);
  transform().rotate({0, 180.0f, 0});
  anim().play("rest");
  set_state(CONTROLLING);
}

void Player_Script::Tackle() {
  if (anim().is_playing("tackle")) {
    const float t = anim().normalized_time("tackle");
    transform().set_position(transform().position() +
                             transform().forward() * delta_time() * (1.0f - t) * 10.0f);
    return;
  }
  anim().play("rest");
  set_state(MOVE_AUTOMATIC);
}

}  // namespace game
