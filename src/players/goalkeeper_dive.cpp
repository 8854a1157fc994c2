// How a keeper reads a shot and dives for it, and how his body lies in the dive.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "match/ball_flight.h"
#include "match/in_game_state.h"
#include "match/tags.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigid_body.h"
#include "players/goalkeeper.h"
#include "players/goalkeeper_parts.h"

namespace game {

namespace {

using namespace keeper_parts;

// A ball set off a dive only coming at his front faster than this.
constexpr float kDiveAngle = 90.0f;
constexpr float kDiveMinSpeed = 5.0f;
// Radians to degrees as the dive rule has always counted them: slightly short of 180/pi.
constexpr float kDegreesPerRadian = 57.0f;
// The ball's centre above his feet at which he goes up rather than down, and the strip
// either side of his middle where he takes the ball standing.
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
constexpr float kGoalHeight = 2.44f;  // from the grass to the underside of the bar

}  // namespace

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
