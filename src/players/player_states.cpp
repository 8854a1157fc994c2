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

void Player_Script::ReleasePass() {
  sphere->set_owner(nullptr);
  kick::RigidBody* body = BallBody();
  const ObjectRef receiver = ChooseReceiver();
  if (!receiver) {
    if (body) body->set_velocity(transform().forward() * kBlindPassSpeed);
    if (inGame) inGame->BallStruck(game_object(), PlayRecord::Strike::BlindPass);
    return;
  }
  sphere->inputPlayer = receiver;
  const kick::Vec3 gap = receiver->transform().position() - transform().position();
  const kick::Vec3 dir = kick::normalized(gap);
  const float f = std::clamp(glm::length(gap) * kPassPerUnit, kPassMin, kPassMax);
  if (body) body->set_velocity({dir.x * f, f / 5.0f, dir.z * f});
  if (inGame) inGame->BallStruck(game_object(), PlayRecord::Strike::Pass);
}

void Player_Script::ReleaseShot() {
  set_state(MOVE_AUTOMATIC);
  sphere->set_owner(nullptr);
  const kick::Vec3 forward = transform().forward();
  float lift;
  if (IsUsers()) {
    // The charge only ever fed the power bar; the shot itself has one strength.
    lift = kUserShotLift;
    barPosition = 0;
  } else {
    lift = engine().random().range(kComputerShotLiftMin, kComputerShotLiftMax);
  }
  if (kick::RigidBody* body = BallBody())
    body->set_velocity({forward.x * kShotSpeed, lift, forward.z * kShotSpeed});
  if (inGame) inGame->BallStruck(game_object(), PlayRecord::Strike::Shot);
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
  SteerToward(BallPosition(), false);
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
