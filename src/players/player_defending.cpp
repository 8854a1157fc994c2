// Off the ball while the other side has it: the computer's chaser runs to where he can meet
// the ball, its second man covers him, and the user's defenders drop goal-side.

#include <algorithm>
#include <cmath>

#include "match/in_game_state.h"
#include "match/sphere.h"
#include "match/tags.h"
#include "platform/animation/animation.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigid_body.h"
#include "players/player.h"
#include "players/rival_play.h"

namespace game {

namespace {

constexpr float kChaseAhead = 2.0f;  // seconds ahead a chaser looks for where to meet the ball
constexpr float kChaseSpeed = 4.5f;  // without a difficulty's own
// Off the ball while the other side has it: the cover stands this far goal-side of the
// carrier (half the way to the goal when that is nearer), and the user's defenders this
// share of the way out from their goal, a little to their own side.
constexpr float kCoverGap = 7.0f;
constexpr float kCutAhead = 1.5f;  // seconds ahead of a carrier the second man meets him
constexpr float kDefendersOut = 0.4f;
constexpr float kDefenderAside = 3.0f;
constexpr float kMidfielderGap = 5.0f;

}  // namespace

bool Player_Script::OpponentsHaveBall(kick::GameObject** carrier) const {
  kick::GameObject* holder = sphere ? sphere->owner.get() : nullptr;
  if (!holder || holder == &game_object()) return false;
  const bool theirs =
      holder->compare_tag(IsUsers() ? match_tags::kRivalTeam : match_tags::kUserTeam);
  if (theirs && carrier) *carrier = holder;
  return theirs;
}

bool Player_Script::GoalSideSpot(kick::GameObject& carrier, kick::Vec3* spot) const {
  const kick::Vec3 c = carrier.transform().position();
  const kick::Vec3 to_goal{ownGoal_.x - c.x, 0, ownGoal_.z - c.z};
  const float gap = glm::length(to_goal);
  if (gap < 1e-3f) return false;
  const kick::Vec3 toward = to_goal / gap;
  if (!IsUsers()) {
    // The second man: the one of the rest of his side nearest the ball covers the chaser.
    const float mine = glm::distance(transform().position(), c);
    for (const ObjectRef& mate : oponents) {
      const auto* p = mate ? mate->get_component<MatchPlayer>() : nullptr;
      if (!p || mate.get() == &game_object() || p->current_state() != MOVE_AUTOMATIC) continue;
      if (glm::distance(mate->transform().position(), c) < mine) return false;
    }
    // A carrier running away from the goal this side defends is met on his way: where
    // he will be, from the side the chaser is not coming.
    const kick::RigidBody* body = BallBody();
    const kick::Vec3 v =
        body ? kick::Vec3{body->velocity().x, 0, body->velocity().z} : kick::Vec3{0};
    if (glm::dot(v, toward) < 0 && glm::length(v) > 1.0f) {
      *spot = c + v * kCutAhead;
      return true;
    }
    *spot = c + toward * std::min(kCoverGap, gap / 2);
    return true;
  }
  if (sphere && sphere->inputPlayer == &game_object()) return false;  // the user steers him
  if (type == DEFENDER) {
    // Between the carrier and the goal, each to his own side of that line.
    const kick::Vec3 across{toward.z, 0, -toward.x};
    const float aside = initialPosition.x * across.x >= 0 ? kDefenderAside : -kDefenderAside;
    *spot = ownGoal_ - toward * (gap * kDefendersOut) + across * aside;
    return true;
  }
  if (type == MIDDLER) {
    *spot = c + toward * std::min(kMidfielderGap, gap / 2);
    return true;
  }
  return false;  // the attackers stay up for the ball coming back
}

kick::Vec3 Player_Script::InterceptPoint() const {
  const kick::Vec3 ball = BallPosition();
  const kick::RigidBody* body = BallBody();
  if (!body) return ball;
  const kick::Vec2 v{body->velocity().x, body->velocity().z};
  const kick::Vec2 d{ball.x - transform().position().x, ball.z - transform().position().z};
  const float s = ChaseSpeed();
  // Soonest t at which |d + v t| = s t: where he and the ball can meet.
  const float a = glm::dot(v, v) - s * s, b = 2 * glm::dot(d, v), c = glm::dot(d, d);
  float t = kChaseAhead;
  if (std::abs(a) < 1e-4f) {
    if (b < 0) t = std::min(t, -c / b);
  } else if (const float disc = b * b - 4 * a * c; disc >= 0) {
    const float r = std::sqrt(disc);
    for (float root : {(-b - r) / (2 * a), (-b + r) / (2 * a)})
      if (root > 0) t = std::min(t, root);
  }
  return ball + kick::Vec3{v.x, 0, v.y} * t;
}

void Player_Script::StoleBall() {
  // A dead ball waits for its restart: chased on, it would be pushed into the net, round it
  // and through the boards.
  if (inGame && inGame->state != PLAYING) {
    FaceBall();
    anim().play("rest");
    return;
  }
  kick::Vec3 target = BallPosition();
  if (rival_) {
    chasingFor_ = handled_ == STOLE_BALL ? chasingFor_ + delta_time() : 0.0f;
    if (chasingFor_ < rival_->reaction) {
      FaceBall();
      anim().play("rest");
      return;
    }
    // Toward where the ball and he can meet, not where it is: from behind a carrier no
    // chaser ever gets to him.
    target += (InterceptPoint() - target) * rival_->chaseLead;
  }
  SteerToward(target, false);
  Turn(20.0f);
  anim().play("running");
  Run(ChaseSpeed());
}

float Player_Script::ChaseSpeed() const {
  return (rival_ ? rival_->chaseSpeed : kChaseSpeed) * StaminaFactor() * Speed;
}

}  // namespace game
