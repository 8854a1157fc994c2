/*
 * Drives a goalkeeper as a state machine stepped once a frame: he rests facing the ball, runs at
 * it, gathers, holds and throws it, then runs home, with sideways dives cutting in. frame_step
 * moves on by distance, by a timer and by which clip is playing, while the physics callbacks
 * change the same state from outside: contact_stay begins a gather and DiveCheck a dive. Both
 * start the clip together with the state, because the next frame takes a clip that is not playing
 * as the end of that stage.
 */
#include "players/goalkeeper.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "match/in_game_state.h"
#include "match/sphere.h"
#include "match/tags.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/required.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigid_body.h"
#include "players/rival_play.h"
#include "progress/player_prefs_manager.h"

namespace game {

namespace {

constexpr float kRunSpeed = 6.0f;
constexpr float kTurnDegrees = 10.0f;     // per frame, per unit of steer
constexpr float kArrivedDistance = 1.0f;  // local length at which the keeper is back on its spot
constexpr float kCatchHeight = 0.35f;     // local height below which a touching ball is gathered
constexpr float kThrowRelease = 0.65f;    // clip time at which the throw leaves the hand
constexpr float kDiveMoveUntil = 0.45f;   // clip time until which a dive carries the body sideways
constexpr float kHighDiveSpeed = 7.0f;
constexpr float kLowDiveSpeed = 4.0f;
constexpr float kDiveAngle = 90.0f;
constexpr float kDiveMinSpeed = 5.0f;
// Radians to degrees as the dive rule has always counted them: slightly short of 180/pi.
constexpr float kDegreesPerRadian = 57.0f;
constexpr float kHoldMin = 2.0f;
constexpr float kHoldMax = 5.0f;

constexpr const char* kRest = "goalkeeper_rest";
constexpr const char* kRunning = "running";
constexpr const char* kGetBallFront = "goalkeeper_get_ball_front";
constexpr const char* kCatchBall = "goalkeeper_catch_ball";
constexpr const char* kThrowOut = "goalkeeper_throw_out";
constexpr const char* kLeftUp = "goalkeeper_clear_left_up";
constexpr const char* kRightUp = "goalkeeper_clear_right_up";
constexpr const char* kLeftDown = "goalkeeper_clear_left_down";
constexpr const char* kRightDown = "goalkeeper_clear_right_down";

struct Dive {
  const char* clip;
  float speed;  // along the keeper's right axis; negative goes left
};

// Gives null for a state that is not a dive, so the result may only be dereferenced in the four
// dive states. The entries are static, so the pointer stays valid.
const Dive* dive_of(GoalKeeper_Script::GoalKeeper_State state) {
  static const Dive left_up{kLeftUp, -kHighDiveSpeed};
  static const Dive right_up{kRightUp, kHighDiveSpeed};
  static const Dive left_down{kLeftDown, -kLowDiveSpeed};
  static const Dive right_down{kRightDown, kLowDiveSpeed};
  switch (state) {
    case GoalKeeper_Script::JUMP_LEFT:
      return &left_up;
    case GoalKeeper_Script::JUMP_RIGHT:
      return &right_up;
    case GoalKeeper_Script::JUMP_LEFT_DOWN:
      return &left_down;
    case GoalKeeper_Script::JUMP_RIGHT_DOWN:
      return &right_down;
    default:
      return nullptr;
  }
}

// The object a collider belongs to as a body: its rigid body's object when it has one.
kick::GameObject& body_object(kick::Collider& c) {
  kick::RigidBody* body = c.attached_rigid_body();
  return body ? body->game_object() : c.game_object();
}

kick::RigidBody* ball_body(const Sphere& ball) {
  return ball.game_object().get_component<kick::RigidBody>();
}

}  // namespace

void GoalKeeper_Script::awake() {
  anim_ = &kick::require_component<kick::Animation>(game_object(), "Animation");
}

kick::Animation& GoalKeeper_Script::anim() const {
  assert(anim_ && "the creation step has run");
  return *anim_;
}

// The standing capsule is recorded here, before a dive can reshape it, because StandUp restores
// exactly these values.
void GoalKeeper_Script::start() {
  if (capsuleCollider) {
    standingCentre_ = capsuleCollider->center();
    standingHeight_ = capsuleCollider->height();
  }
  // The reach is multiplied into the field itself, so this has to run once per keeper. A length of
  // 0 stays 0 and still means that dives leave the capsule's height alone.
  if (game_object().compare_tag(match_tags::kRivalKeeper))
    diveBodyLength *= RivalPlayFor(PlayerPrefsManager::GetDifficulty()).keeperReach;
  // Wherever the keeper stands now becomes the spot that GO_ORIGIN runs back to.
  initial_Position = transform().position();
  state = RESTING;
  kick::Animation& a = anim();
  for (const char* clip : {kRunning, kRightUp, kLeftUp, kRightDown, kLeftDown})
    a.set_speed(clip, 1.0f);
}

namespace {

// Steer = local x over the full local length of the target; zero on top of it.
float steer_toward(const kick::Transform& t, kick::Vec3 target, float* local_length = nullptr) {
  // A target at local (3, 0, 4) is 5 away, so the steer is 0.6 and the callers turn by 6 degrees
  // in that frame; a negative x turns the other way.
  kick::Vec3 local = t.inverse_transform_point(target);
  float d = glm::length(local);
  if (local_length) *local_length = d;
  return d > 0 ? local.x / d : 0.0f;
}

// This copies the hand's pose once and attaches nothing, so it has to be called in each frame in
// which the ball should follow the hand.
void glue_to_hand(Sphere& ball, const kick::GameObject& hand) {
  ball.transform().set_position(hand.transform().position());
  ball.transform().set_rotation(hand.transform().rotation());
  // The ball moves with the hand now: the speed it came in with would carry it through the
  // dive volumes (the keeper diving away from his own catch) and off again when let go.
  if (kick::RigidBody* body = ball_body(ball); body && !body->is_kinematic())
    body->set_velocity(kick::Vec3{0});
}

}  // namespace

void GoalKeeper_Script::frame_step() {
  Sphere* ball = sphere.get();
  // Without a ball the whole machine stands still, the run home included.
  if (!ball) return;
  kick::Transform& t = transform();
  kick::Animation& a = anim();
  float dt = engine().time().delta();
  kick::Vec3 ball_position = ball->transform().position();

  switch (state) {
    case RESTING: {
      StandUp();
      if (!a.is_playing(kRest)) a.play(kRest);
      // The ball's height is replaced by the keeper's own, so he turns about the vertical and does
      // not tip toward a high or low ball.
      t.look_at({ball_position.x, t.position().y, ball_position.z});
      if (glm::distance(t.position(), ball_position) < kChaseDistance) state = STOLE_BALL;
      break;
    }
    case GO_ORIGIN: {
      a.play(kRunning);
      float d = 0;
      float steer = steer_toward(t, initial_Position, &d);
      t.rotate({0, steer * kTurnDegrees, 0});
      t.set_position(t.position() + t.forward() * kRunSpeed * dt);
      if (d < kArrivedDistance) state = RESTING;
      break;
    }
    // The chase has no exit of its own: it lasts until contact_stay or DiveCheck sets another
    // state.
    case STOLE_BALL: {
      a.play(kRunning);
      t.rotate({0, steer_toward(t, ball_position) * kTurnDegrees, 0});
      t.set_position(t.position() + t.forward() * kRunSpeed * dt);
      break;
    }
    case GET_BALL_DOWN: {
      if (hand_bone) glue_to_hand(*ball, *hand_bone);
      if (!a.is_playing(kGetBallFront)) {
        a.play(kCatchBall);
        state = UP_WITH_BALL;
      }
      break;
    }
    // This state has two phases: while the catch clip plays he turns to the centre with the ball
    // in hand, and after it the ball is made kinematic and the wait runs.
    case UP_WITH_BALL: {
      if (a.is_playing(kCatchBall)) {
        if (hand_bone) glue_to_hand(*ball, *hand_bone);
        if (centro_campo) t.look_at(centro_campo->transform().position());
        break;
      }
      if (kick::RigidBody* body = ball_body(*ball)) body->set_is_kinematic(true);
      if (hand_bone) glue_to_hand(*ball, *hand_bone);
      // Only time after the catch clip counts. The wait for the next hold, 2 to 5 seconds, is
      // drawn as this one ends, so the first hold uses the value the field started with.
      timeToSacar -= dt;
      if (timeToSacar < 0) {
        timeToSacar = engine().random().range(kHoldMin, kHoldMax);
        a.play(kThrowOut);
        state = PASS_HAND;
      }
      break;
    }
    // The kinematic flag set during the hold marks a ball not yet thrown: it follows the hand
    // until the release, and clearing the flag there keeps the push from being applied again.
    case PASS_HAND: {
      kick::RigidBody* body = ball_body(*ball);
      float clip_time = a.normalized_time(kThrowOut);
      if (clip_time < kThrowRelease && body && body->is_kinematic() && hand_bone)
        glue_to_hand(*ball, *hand_bone);
      // Only the first frame past the release finds the ball still kinematic.
      if (clip_time > kThrowRelease && body && body->is_kinematic()) {
        // The flag has to be cleared before the push, since a force does not move a kinematic
        // body.
        body->set_is_kinematic(false);
        body->add_force(t.forward() * kThrowForward + kick::Vec3{0, kThrowLift, 0});
        if (inGame) inGame->BallStruck(game_object(), PlayRecord::Strike::KeeperThrow);
      }
      if (!a.is_playing(kThrowOut)) state = GO_ORIGIN;
      break;
    }
    case GOAL_KICK:
      break;
    case JUMP_LEFT:
    case JUMP_RIGHT:
    case JUMP_LEFT_DOWN:
    case JUMP_RIGHT_DOWN: {
      const Dive& dive = *dive_of(state);
      LieDown(state == JUMP_LEFT_DOWN || state == JUMP_RIGHT_DOWN);
      // The sideways travel ends at 0.45 of the clip, while the clip itself plays on. Left dives
      // carry a negative speed, so one expression serves both sides.
      if (a.normalized_time(dive.clip) < kDiveMoveUntil)
        t.set_position(t.position() + t.right() * dive.speed * dt);
      if (!a.is_playing(dive.clip)) {
        state = STOLE_BALL;
        // The chase does not reset the capsule, so he has to be stood up here or he would run with
        // it lying sideways.
        StandUp();
      }
      break;
    }
  }
}

// Lays the capsule along the local x axis. The centre and length change only where dive values
// were given, and since they are set outright, calling this on each frame of a dive adds nothing
// up.
void GoalKeeper_Script::LieDown(bool low) {
  kick::CapsuleCollider* capsule = capsuleCollider.get();
  if (!capsule) return;
  capsule->set_direction(kick::CapsuleCollider::kAxisX);
  const std::optional<kick::Vec3>& centre = low ? diveBodyLow : diveBodyHigh;
  if (centre) capsule->set_center(*centre);
  if (diveBodyLength > 0) capsule->set_height(diveBodyLength);
}

void GoalKeeper_Script::StandUp() {
  kick::CapsuleCollider* capsule = capsuleCollider.get();
  if (!capsule) return;
  capsule->set_direction(kick::CapsuleCollider::kAxisY);
  // Either dive centre may have been applied, so having one of them is enough reason to put the
  // standing centre back.
  if (diveBodyHigh || diveBodyLow) capsule->set_center(standingCentre_);
  if (diveBodyLength > 0) capsule->set_height(standingHeight_);
}

// Acts on a touching ball only while the match is in play. The range test on the state below
// depends on the order in which the enum declares its values, so a state added or moved there
// changes who can gather.
void GoalKeeper_Script::contact_stay(const kick::Contact& contact) {
  InGameState_Script* ref = inGame.get();
  if (!ref || ref->state != PLAYING) return;
  if (!contact.collider) return;
  kick::GameObject& other = body_object(*contact.collider);
  if (!other.compare_tag(match_tags::kBall)) return;
  // The height is measured in the keeper's local space, so it follows his position and scale and
  // is not a height above the pitch.
  const bool low =
      transform().inverse_transform_point(other.transform().position()).y < kCatchHeight;
  // Holding, throwing, taking a goal kick or diving: the ball only bounces off.
  if (state < RESTING || state > GET_BALL_DOWN) {
    // While he holds or throws the ball it keeps touching him, and those contacts are not
    // reported.
    if (state != UP_WITH_BALL && state != PASS_HAND) ref->KeeperReached(game_object(), false);
    return;
  }
  ref->BallTouchedBy(game_object());
  ref->KeeperReached(game_object(), low);
  // A higher ball is reported but leaves the state alone, so he carries on and may still gather it
  // once it drops.
  if (low) {
    Sphere* ball = sphere.get();
    if (!ball) ball = other.get_component<Sphere>();
    if (ball) ball->set_owner(nullptr);
    anim().play(kGetBallFront);
    state = GET_BALL_DOWN;
  }
}

// Starts a dive when the ball flies against the keeper's facing fast enough, and tells whether it
// did. Facing (0, 0, 1), a ball at (3, 0, -9) has a speed of about 9.5 and an angle of about 161,
// so he dives. One crossing exactly square counts as about 89.5 with the factor of 57 and is
// ignored.
bool DiveCheck(kick::Collider& ball, kick::GameObject& volume, GoalKeeper_Script& keeper,
               bool low) {
  kick::GameObject& other = body_object(ball);
  if (!other.compare_tag(match_tags::kBall)) return false;
  kick::RigidBody* body = ball.attached_rigid_body();
  if (!body) body = other.get_component<kick::RigidBody>();
  kick::Vec3 facing = keeper.transform().forward();
  kick::Vec3 velocity = body ? body->velocity() : kick::Vec3{0};
  kick::Vec3 direction = kick::normalized(velocity);
  // Rounding must not push a ball flying straight at the keeper outside acos's range.
  float cosine = std::clamp(glm::dot(facing, direction), -1.0f, 1.0f);
  float angle = std::acos(cosine) * kDegreesPerRadian;
  float speed = glm::length(velocity);
  if (low) kick::log_debug(fmt::format("det {} speed {}", angle, speed));

  // A ball without a body has zero speed here and fails, and a kinematic one is in the keeper's
  // hand, so neither sets off a dive.
  if (!(angle > kDiveAngle && speed > kDiveMinSpeed && body && !body->is_kinematic())) return false;
  // The side comes from the tag of the volume that was entered, not from the ball's path; a volume
  // with neither tag starts nothing.
  bool left = volume.compare_tag(match_tags::kDiveLeft);
  if (!left && !volume.compare_tag(match_tags::kDiveRight)) return false;
  using K = GoalKeeper_Script;
  K::GoalKeeper_State next =
      left ? (low ? K::JUMP_LEFT_DOWN : K::JUMP_LEFT) : (low ? K::JUMP_RIGHT_DOWN : K::JUMP_RIGHT);
  // The dive replaces whatever state he was in, and frame_step takes up the movement from its next
  // run.
  keeper.state = next;
  keeper.anim().play(dive_of(next)->clip);
  if (!low) kick::log_debug(left ? "Left" : "Right");
  return true;
}

// The high and low volumes share one rule and differ only in the last argument, which picks the
// upper or lower pair of dives.
void GoalKeeperJump::trigger_enter(kick::Collider& other) {
  if (GoalKeeper_Script* keeper = goalKeeper.get()) DiveCheck(other, game_object(), *keeper, false);
}

void GoalKeeperJump_Down::trigger_enter(kick::Collider& other) {
  if (GoalKeeper_Script* keeper = goalKeeper.get()) DiveCheck(other, game_object(), *keeper, true);
}

}  // namespace game
