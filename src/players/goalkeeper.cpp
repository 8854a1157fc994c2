#include "players/goalkeeper.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "match/in_game_state.h"
#include "match/sphere.h"
#include "match/tags.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/required.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigid_body.h"
#include "players/goalkeeper_parts.h"
#include "players/rival_play.h"
#include "progress/player_prefs_manager.h"

namespace game {

namespace {

using namespace keeper_parts;

constexpr float kRunSpeed = 6.0f;
constexpr float kTurnDegrees = 10.0f;     // per frame, per unit of steer
constexpr float kArrivedDistance = 1.0f;  // local length at which the keeper is back on its spot
constexpr float kBehindSteer = 10.0f;     // as an outfield player turns for a spot straight behind
constexpr float kThrowRelease = 0.65f;    // clip time at which the throw leaves the hand
constexpr float kHoldMin = 2.0f;
constexpr float kHoldMax = 5.0f;
// Guarding: how far out of the goal he stands for a ball at a given distance, and how fast
// he shuffles there.
constexpr float kGuardOutNear = 6.0f;
constexpr float kGuardOutPerMetre = 0.25f;
constexpr float kGuardOutMin = 1.0f;
constexpr float kGuardOutMax = 4.0f;
constexpr float kGuardInsidePost = 0.6f;  // he stays this far inside a post's line
constexpr float kGuardSpeed = 3.5f;
constexpr float kGuardSettled = 0.3f;
constexpr float kOpponentPace = 5.5f;  // an outfield player at full run

constexpr const char* kRest = "goalkeeper_rest";
constexpr const char* kRunning = "running";
constexpr const char* kGetBallFront = "goalkeeper_get_ball_front";
constexpr const char* kCatchBall = "goalkeeper_catch_ball";
constexpr const char* kThrowOut = "goalkeeper_throw_out";

}  // namespace

void GoalKeeper_Script::awake() {
  anim_ = &kick::require_component<kick::Animation>(game_object(), "Animation");
}

kick::Animation& GoalKeeper_Script::anim() const {
  assert(anim_ && "the creation step has run");
  return *anim_;
}

void GoalKeeper_Script::start() {
  if (capsuleCollider) {
    standingCentre_ = capsuleCollider->center();
    standingHeight_ = capsuleCollider->height();
  }
  if (game_object().compare_tag(match_tags::kRivalKeeper))
    diveBodyLength *= RivalPlayFor(PlayerPrefsManager::GetDifficulty()).keeperReach;
  initial_Position = transform().position();
  opponents_ = match_tags::Roster(engine(), game_object().compare_tag(match_tags::kUserKeeper)
                                                ? match_tags::kRivalTeam
                                                : match_tags::kUserTeam);
  state = RESTING;
  kick::Animation& a = anim();
  a.set_speed(kRunning, 1.0f);
  for (GoalKeeper_State dive : {JUMP_RIGHT, JUMP_LEFT, JUMP_RIGHT_DOWN, JUMP_LEFT_DOWN})
    a.set_speed(dive_of(dive)->clip, 1.0f);
}

namespace {

using namespace keeper_parts;

// Steer = local x over the full local length of the target; zero on top of it.
float steer_toward(const kick::Transform& t, kick::Vec3 target, float* local_length = nullptr) {
  kick::Vec3 local = t.inverse_transform_point(target);
  float d = glm::length(local);
  if (local_length) *local_length = d;
  return d > 0 ? local.x / d : 0.0f;
}

void glue_to_hand(Sphere& ball, const kick::GameObject& hand) {
  ball.transform().set_position(hand.transform().position());
  ball.transform().set_rotation(hand.transform().rotation());
  // The ball moves with the hand now: the speed it came in with would carry it through the
  // dive volumes (the keeper diving away from his own catch) and off again when let go.
  if (kick::RigidBody* body = ball_body(ball); body && !body->is_kinematic())
    body->set_velocity(kick::Vec3{0});
}

}  // namespace

bool GoalKeeper_Script::Playing() const {
  const InGameState_Script* ref = inGame.get();
  return ref && ref->state == PLAYING;
}

bool GoalKeeper_Script::InArea(kick::Vec3 at, float margin) const {
  const kick::GameObject* area = penaltyArea.get();
  const auto* box = area ? area->get_component<kick::BoxCollider>() : nullptr;
  if (!box) return true;
  const kick::Bounds b = box->bounds();
  return at.x > b.min().x - margin && at.x < b.max().x + margin && at.z > b.min().z - margin &&
         at.z < b.max().z + margin;
}

bool GoalKeeper_Script::BallIsHis(kick::Vec3 ball) const {
  const kick::Vec3 here = transform().position();
  const kick::Vec2 flat{ball.x - here.x, ball.z - here.z};
  const float reach = glm::length(flat);
  if (reach < kPounceDistance) return true;
  if (reach >= kChaseDistance) return false;
  const kick::Vec3 line = goalCentre.value_or(initial_Position);
  if (std::abs(ball.z - line.z) > kLeash) return false;
  if (InArea(ball, 0)) return true;
  // Out of his area only for a ball no opponent gets to first.
  float theirs = 1e9f;
  for (const auto& o : opponents_)
    if (const kick::GameObject* p = o.get()) {
      const kick::Vec3 at = p->transform().position();
      theirs = std::min(theirs, glm::length(kick::Vec2{ball.x - at.x, ball.z - at.z}));
    }
  return reach / kRunSpeed + kFirstBy < theirs / kOpponentPace;
}

kick::Vec3 GoalKeeper_Script::GuardSpot(kick::Vec3 ball) const {
  const kick::Vec3 line = goalCentre.value_or(initial_Position);
  kick::Vec3 to_ball{ball.x - line.x, 0, ball.z - line.z};
  const float d = glm::length(to_ball);
  // Facing up the pitch from the line: the side of the goal the pitch is on.
  const kick::Vec3 out = kick::normalized(kick::Vec3{0, 0, -line.z});
  if (d < 1e-3f || glm::dot(to_ball, out) <= 0) return initial_Position;
  to_ball /= d;
  // Nearer the ball, farther off his line: a man coming in on him sees less of the goal.
  const float step = std::clamp(kGuardOutNear - d * kGuardOutPerMetre, kGuardOutMin, kGuardOutMax);
  kick::Vec3 spot = line + to_ball * step;
  // A ball out wide has him at the near post, never outside it.
  const float post = std::max(goalHalfWidth - kGuardInsidePost, 0.0f);
  spot.x = std::clamp(spot.x, line.x - post, line.x + post);
  spot.y = initial_Position.y;
  return spot;
}

void GoalKeeper_Script::Guard(kick::Vec3 ball, float dt) {
  kick::Transform& t = transform();
  const kick::Vec3 spot = GuardSpot(ball);
  kick::Vec3 to{spot.x - t.position().x, 0, spot.z - t.position().z};
  const float d = glm::length(to);
  if (d > kGuardSettled) {
    const float step = std::min(d, kGuardSpeed * dt);
    t.set_position(t.position() + to / d * step);
  }
  t.look_at({ball.x, t.position().y, ball.z});
}

void GoalKeeper_Script::ReturnToGoal() {
  if (holds_ball()) return;
  StandUp();
  const kick::Vec3 here = transform().position();
  const bool home = glm::length(kick::Vec2{here.x - initial_Position.x,
                                           here.z - initial_Position.z}) < kArrivedDistance;
  if (home) {
    if (state != RESTING) state = RESTING;
  } else if (state != GO_ORIGIN) {
    state = GO_ORIGIN;
  }
}

void GoalKeeper_Script::LeftTheArea() {
  // Out there only for a ball that is his; a dive ends where it ends and he judges then.
  if (diving(state)) return;
  if (state == STOLE_BALL && sphere && BallIsHis(sphere->transform().position())) return;
  if (state == RESTING || state == STOLE_BALL) state = GO_ORIGIN;
}

void GoalKeeper_Script::frame_step() {
  Sphere* ball = sphere.get();
  if (!ball) return;
  kick::Transform& t = transform();
  kick::Animation& a = anim();
  float dt = engine().time().delta();
  kick::Vec3 ball_position = ball->transform().position();
  WatchTheBall(*ball);

  switch (state) {
    case RESTING: {
      StandUp();
      if (!a.is_playing(kRest)) a.play(kRest);
      // Only open play sends him out: a ball waiting for a restart is nobody's.
      if (Playing() && BallIsHis(ball_position)) {
        state = STOLE_BALL;
        t.look_at({ball_position.x, t.position().y, ball_position.z});
      } else if (Playing()) {
        Guard(ball_position, dt);
      } else {
        t.look_at({ball_position.x, t.position().y, ball_position.z});
      }
      break;
    }
    case GO_ORIGIN: {
      StandUp();
      a.play(kRunning);
      float d = 0;
      float steer = steer_toward(t, initial_Position, &d);
      // Facing straight away from his spot the steer is 0 and he would walk off for ever.
      if (steer == 0 && t.inverse_transform_point(initial_Position).z < 0) steer = kBehindSteer;
      t.rotate({0, steer * kTurnDegrees, 0});
      t.set_position(t.position() + t.forward() * kRunSpeed * dt);
      if (d < kArrivedDistance) state = RESTING;
      break;
    }
    case STOLE_BALL: {
      StandUp();
      // A ball someone else gets to first, or one gone far from his goal, he leaves.
      if (!Playing() || !BallIsHis(ball_position)) {
        state = GO_ORIGIN;
        break;
      }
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
    case UP_WITH_BALL: {
      if (a.is_playing(kCatchBall)) {
        if (hand_bone) glue_to_hand(*ball, *hand_bone);
        if (centro_campo) t.look_at(centro_campo->transform().position());
        break;
      }
      if (kick::RigidBody* body = ball_body(*ball)) body->set_is_kinematic(true);
      if (hand_bone) glue_to_hand(*ball, *hand_bone);
      timeToSacar -= dt;
      if (timeToSacar < 0) {
        timeToSacar = engine().random().range(kHoldMin, kHoldMax);
        a.play(kThrowOut);
        state = PASS_HAND;
      }
      break;
    }
    case PASS_HAND: {
      kick::RigidBody* body = ball_body(*ball);
      float clip_time = a.normalized_time(kThrowOut);
      if (clip_time < kThrowRelease && body && body->is_kinematic() && hand_bone)
        glue_to_hand(*ball, *hand_bone);
      // Only the first frame past the release finds the ball still kinematic.
      if (clip_time > kThrowRelease && body && body->is_kinematic()) {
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
      // Across to where the ball will pass, and no farther.
      if (a.normalized_time(dive.clip) < kDiveMoveUntil && diveLeft_ > 0) {
        const float step = std::min(std::abs(dive.speed) * dt, diveLeft_);
        diveLeft_ -= step;
        t.set_position(t.position() + t.right() * (dive.speed > 0 ? step : -step));
      }
      if (!a.is_playing(dive.clip)) {
        // Up again: after the ball if it is still his, else back to his goal.
        state = Playing() && BallIsHis(ball_position) ? STOLE_BALL : GO_ORIGIN;
        StandUp();
      }
      break;
    }
  }
}

void GoalKeeper_Script::Gather(Sphere& ball) {
  ball.set_owner(nullptr);
  // In his hands the ball is his alone: held still, it meets no one's boots.
  if (kick::RigidBody* body = ball_body(ball)) {
    if (!body->is_kinematic()) body->set_velocity(kick::Vec3{0});
    body->set_is_kinematic(true);
  }
  if (hand_bone) glue_to_hand(ball, *hand_bone);
  anim().play(kGetBallFront);
  state = GET_BALL_DOWN;
}

void GoalKeeper_Script::contact_stay(const kick::Contact& contact) {
  InGameState_Script* ref = inGame.get();
  if (!ref || ref->state != PLAYING) return;
  if (!contact.collider) return;
  kick::GameObject& other = body_object(*contact.collider);
  if (!other.compare_tag(match_tags::kBall)) return;
  // Gathering, holding, throwing or taking a goal kick: the ball is his already.
  if (holds_ball() || state == GOAL_KICK) return;
  Sphere* ball = sphere.get();
  if (!ball) ball = other.get_component<Sphere>();
  const kick::RigidBody* body = contact.body;
  const float speed = body ? glm::length(body->velocity()) : 0.0f;
  const float height = transform().inverse_transform_point(other.transform().position()).y;
  const bool in_dive = diving(state);
  // A dive's touch is a touch: a parry behind his line is a corner.
  ref->BallTouchedBy(game_object());
  const bool gathers = in_dive ? speed < kHoldInDive : height < kCatchReach;
  ref->KeeperReached(game_object(), gathers);
  if (gathers && ball)
    Gather(*ball);
  else if (in_dive)
    Parry(contact);
}

}  // namespace game
