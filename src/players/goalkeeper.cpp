#include "players/goalkeeper.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "match/ball_flight.h"
#include "match/in_game_state.h"
#include "match/sphere.h"
#include "match/tags.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/required.h"
#include "platform/physics/box_collider.h"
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
constexpr float kBehindSteer = 10.0f;     // as an outfield player turns for a spot straight behind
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
// A dive: the ball's centre above his feet at which he goes up rather than down, and the
// strip either side of his middle where he takes the ball standing.
constexpr float kHighDiveFrom = 1.0f;
constexpr float kStandingReach = 0.45f;
// A block never sends the ball higher or faster than this.
constexpr float kParryLift = 4.0f;
constexpr float kParrySpeed = 14.0f;
constexpr float kNewStrike = 8.0f;  // m/s: a change of the ball's flight he has to read anew
constexpr float kShotPace = 10.0f;  // slower than this the ball is no shot to dive at
// A ball passing this far outside the posts, or this far over the bar, he lets go.
constexpr float kWideLetGo = 0.8f;
constexpr float kOverLetGo = 0.5f;
constexpr float kGoalHeight = 2.44f;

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
  for (const char* clip : {kRunning, kRightUp, kLeftUp, kRightDown, kLeftDown})
    a.set_speed(clip, 1.0f);
}

namespace {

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
  if (state >= JUMP_LEFT && state <= JUMP_RIGHT_DOWN) return;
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

void GoalKeeper_Script::LieDown(bool low) {
  kick::CapsuleCollider* capsule = capsuleCollider.get();
  if (!capsule) return;
  capsule->set_direction(kick::CapsuleCollider::kAxisX);
  std::optional<kick::Vec3> centre = low ? diveBodyLow : diveBodyHigh;
  // Stretched out at the height the ball will come, between his lowest and highest dives.
  if (centre && diveHeight_ && diveBodyLow && diveBodyHigh)
    centre->y = std::clamp(*diveHeight_, diveBodyLow->y, diveBodyHigh->y);
  if (centre) capsule->set_center(*centre);
  if (diveBodyLength > 0) capsule->set_height(diveBodyLength);
}

void GoalKeeper_Script::StandUp() {
  kick::CapsuleCollider* capsule = capsuleCollider.get();
  if (!capsule) return;
  capsule->set_direction(kick::CapsuleCollider::kAxisY);
  if (diveBodyHigh || diveBodyLow) capsule->set_center(standingCentre_);
  if (diveBodyLength > 0) capsule->set_height(standingHeight_);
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

void GoalKeeper_Script::Parry(const kick::Contact& contact) {
  kick::RigidBody* body = contact.body;
  if (!body || body->is_kinematic()) return;
  // Lying across the ball's way, the body's round top would send a shot straight up.
  kick::Vec3 v = body->velocity();
  v.y = std::min(v.y, kParryLift);
  const float speed = glm::length(v);
  if (speed > kParrySpeed) v *= kParrySpeed / speed;
  body->set_velocity(v);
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
  const bool diving = state >= JUMP_LEFT && state <= JUMP_RIGHT_DOWN;
  // A dive's touch is a touch: a parry behind his line is a corner.
  ref->BallTouchedBy(game_object());
  const bool gathers = diving ? speed < kHoldInDive : height < kCatchReach;
  ref->KeeperReached(game_object(), gathers);
  if (gathers && ball)
    Gather(*ball);
  else if (diving)
    Parry(contact);
}

void GoalKeeper_Script::WatchTheBall(Sphere& ball) {
  kick::RigidBody* body = ball_body(ball);
  if (!body) return;
  const kick::Vec3 v = body->is_kinematic() ? kick::Vec3{0} : body->velocity();
  if (glm::length(v - lastBallVelocity_) > kNewStrike) struckAt_ = engine().time().time();
  lastBallVelocity_ = v;
  // Standing, walking or running out, he watches for a shot; once down he is committed.
  if (state != RESTING && state != GO_ORIGIN && state != STOLE_BALL) return;
  if (!Playing() || ball.owner || glm::length(v) < kShotPace) return;
  JudgeShot(*body, false, false);
}

bool GoalKeeper_Script::JudgeShot(kick::RigidBody& body, bool left_hint, bool low_hint) {
  const kick::Transform& k = transform();
  const kick::Vec3 facing = k.forward();
  const kick::Vec3 velocity = body.velocity();
  // Rounding must not push a ball flying straight at the keeper outside acos's range.
  const float cosine = std::clamp(glm::dot(facing, kick::normalized(velocity)), -1.0f, 1.0f);
  const float angle = std::acos(cosine) * kDegreesPerRadian;
  const float speed = glm::length(velocity);
  if (!(angle > kDiveAngle && speed > kDiveMinSpeed && !body.is_kinematic())) return false;
  bool left = left_hint, low = low_hint;
  float sideways = 1e9f;  // as far as the dive carries him
  std::optional<float> height;
  const kick::GameObject& ball = body.game_object();
  const auto* shape = ball.get_component<kick::Collider>();
  const float radius = shape ? shape->bounds().size.y / 2 : 0.22f;
  const auto crossing = ball_flight::CrossPlane(
      {ball.transform().position(), velocity, body.drag(), k.position().y + radius}, k.position(),
      facing);
  // A strike he has not read yet: he needs a share of its flight to see where it goes
  // (a shot from far out is read late), never less than a moment nor more than kReadShot.
  const double since = engine().time().time() - struckAt_;
  const float needed = crossing
                           ? std::clamp(kReadShare * static_cast<float>(since + crossing->after),
                                        kReadLeast, kReadShot)
                           : kReadShot;
  if (since < needed) return false;
  if (crossing) {
    // Where it passes him decides: the height it will have then (a shot dipping under a
    // high dive goes in), the side, and how far across he has to go.
    const kick::Vec3 local = k.inverse_transform_point(crossing->at);
    if (std::abs(local.x) < kStandingReach) return false;  // at him: he takes it standing
    const kick::Vec3 line = goalCentre.value_or(initial_Position);
    if (const auto at_line = ball_flight::CrossPlane(
            {ball.transform().position(), velocity, body.drag(), k.position().y + radius}, line,
            kick::normalized(kick::Vec3{0, 0, -line.z}));
        at_line && (std::abs(at_line->at.x - line.x) > goalHalfWidth + kWideLetGo ||
                    at_line->at.y - line.y > kGoalHeight + kOverLetGo))
      return false;  // going wide or over: he lets it go
    left = local.x < 0;
    low = local.y < kHighDiveFrom;
    sideways = std::abs(local.x);
    height = local.y;
  }
  using K = GoalKeeper_Script;
  StartDive(
      left ? (low ? K::JUMP_LEFT_DOWN : K::JUMP_LEFT) : (low ? K::JUMP_RIGHT_DOWN : K::JUMP_RIGHT),
      sideways, height);
  return true;
}

void GoalKeeper_Script::StartDive(GoalKeeper_State next, float sideways,
                                  std::optional<float> height) {
  // Already in that dive: one ball passes through both volumes of a side.
  if (state == next) return;
  state = next;
  diveLeft_ = diveReach > 0 ? std::min(sideways, diveReach) : sideways;
  diveHeight_ = height;
  anim().play(dive_of(next)->clip);
  if (next == JUMP_LEFT || next == JUMP_RIGHT)
    kick::log_debug(next == JUMP_LEFT ? "Left" : "Right");
}

bool DiveCheck(kick::Collider& ball, kick::GameObject& volume, GoalKeeper_Script& keeper,
               bool low) {
  kick::GameObject& other = body_object(ball);
  if (!other.compare_tag(match_tags::kBall)) return false;
  kick::RigidBody* body = ball.attached_rigid_body();
  if (!body) body = other.get_component<kick::RigidBody>();
  if (low) {
    const kick::Vec3 velocity = body ? body->velocity() : kick::Vec3{0};
    const float cosine =
        std::clamp(glm::dot(keeper.transform().forward(), kick::normalized(velocity)), -1.0f, 1.0f);
    kick::log_debug(fmt::format("det {} speed {}", std::acos(cosine) * kDegreesPerRadian,
                                glm::length(velocity)));
  }
  if (!body) return false;
  const bool left = volume.compare_tag(match_tags::kDiveLeft);
  if (!left && !volume.compare_tag(match_tags::kDiveRight)) return false;
  return keeper.JudgeShot(*body, left, low);
}

void GoalKeeperJump::trigger_enter(kick::Collider& other) {
  if (GoalKeeper_Script* keeper = goalKeeper.get()) DiveCheck(other, game_object(), *keeper, false);
}

void GoalKeeperJump_Down::trigger_enter(kick::Collider& other) {
  if (GoalKeeper_Script* keeper = goalKeeper.get()) DiveCheck(other, game_object(), *keeper, true);
}

}  // namespace game
