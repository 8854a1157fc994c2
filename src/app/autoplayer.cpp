#include "app/autoplayer.h"

#include <algorithm>
#include <cmath>

#include "input/input_controls.h"
#include "match/in_game_state.h"
#include "match/sphere.h"
#include "match/tags.h"
#include "platform/core/engine.h"
#include "platform/physics/rigid_body.h"
#include "players/player.h"

namespace game {

namespace {

constexpr kick::Vec3 kAttackedGoal{0, 0.3f, 50};   // the computer's goal
constexpr kick::Vec3 kDefendedGoal{0, 0.3f, -50};  // the user's
// Each time he has the ball the mixed player picks where to shoot from and how far inside
// the post to aim, as a person would vary them.
constexpr float kShootNearest = 10.0f, kShootRange = 19.0f;
constexpr float kInsideMost = 1.8f, kInsideLeast = 0.4f;
constexpr float kLongShot = 21.0f;  // what a pressed player still tries from
constexpr float kStraightIn = 3.0f;
constexpr float kOnHisMark = 0.97f;  // cosine: his run this near the line to his mark  // this near
                                     // his shooting place he runs straight at his mark
constexpr double kLongRun = 5.0;     // seconds on the ball before he looks to let it go
constexpr double kTooLong = 8.0;     // ... and before he lets it go whatever is ahead
constexpr float kTackleRange = 1.8f;
// The plans' own measures.
constexpr float kFarPostShot = 22.0f;          // far-post: shoots inside this
constexpr float kDodgeShot = 14.0f;            // dodge: shoots inside this
constexpr float kLongShotFrom = 30.0f;         // long-shot: shoots inside this
constexpr float kBendFrom = 6.0f;              // defenders nearer than this are run away from
constexpr kick::Vec3 kFixedSpot{0, 0.3f, 29};  // fixed-spot: 21 m out, in front of goal
constexpr float kSlideRange = 2.5f;            // slide-only: slides at a carrier this near
constexpr float kPostX = 3.0f;                 // a post's mark, inside the post
constexpr float kTouchLineX = 32.0f, kGoalLineZ = 50.0f;
constexpr float kGoalHalfWidth = 3.66f;
constexpr float kSquare = 0.2f;  // cosine: the most a carrier turns away from his run at once

Player_Script* PlayerOf(kick::GameObject* o) {
  return o ? o->get_component<Player_Script>() : nullptr;
}

// Whether a pass would find a team-mate: someone ahead within the pass's reach, as the
// player can see on the screen.
bool MateAhead(const Player_Script& me) {
  for (const auto& mate : me.players) {
    if (!mate || mate.get() == &me.game_object()) continue;
    const kick::Vec3 local = me.transform().inverse_transform_point(mate->transform().position());
    if (local.z > 0 && std::abs(local.x) < 30.0f && glm::length(local) < 30.0f) return true;
  }
  return false;
}

// Whether the player faces the point closely enough to strike at it.
bool Facing(const Player_Script& me, kick::Vec3 at, float cosine = 0.8f) {
  const kick::Vec3 pos = me.transform().position();
  const kick::Vec2 to{at.x - pos.x, at.z - pos.z};
  if (glm::length(to) < 1e-3f) return true;
  const kick::Vec3 fwd = me.transform().forward();
  return glm::dot(glm::normalize(to), glm::normalize(kick::Vec2(fwd.x, fwd.z))) > cosine;
}

// A point ahead along the way to `target`, bent away from every opponent nearer than
// kBendFrom, the nearer the harder.
kick::Vec3 BendAway(const Player_Script& me, kick::Vec3 target) {
  const kick::Vec3 pos = me.transform().position();
  kick::Vec2 way =
      glm::normalize(kick::Vec2(target.x - pos.x, target.z - pos.z) + kick::Vec2(1e-4f));
  for (const auto& o : me.oponents) {
    if (!o) continue;
    const kick::Vec3 at = o->transform().position();
    const kick::Vec2 away{pos.x - at.x, pos.z - at.z};
    const float d = glm::length(away);
    if (d < kBendFrom && d > 1e-3f) way += away / d * (kBendFrom - d) / kBendFrom * 1.5f;
  }
  // Along the lines rather than over them.
  if (std::abs(pos.x) > kTouchLineX - 3 && way.x * pos.x > 0) way.x = 0;
  way = glm::normalize(way + kick::Vec2(1e-4f));
  return pos + kick::Vec3{way.x, 0, way.y} * 5.0f;
}

float NearestOpponent(const Player_Script& me, kick::Vec3* where = nullptr) {
  const kick::Vec3 pos = me.transform().position();
  float nearest = 1e9f;
  for (const auto& o : me.oponents) {
    if (!o) continue;
    const float d = glm::length(o->transform().position() - pos);
    if (d < nearest) {
      nearest = d;
      if (where) *where = o->transform().position();
    }
  }
  return nearest;
}

// The mark inside the post away from the keeper.
kick::Vec3 AwayFromKeeper(const InGameState_Script& referee) {
  const float keeper_x =
      referee.keeper_oponent ? referee.keeper_oponent->transform().position().x : 0.0f;
  return kAttackedGoal + kick::Vec3(keeper_x > 0 ? -kPostX : kPostX, 0, 0);
}

}  // namespace

Autoplayer::Autoplayer(Plan plan)
    : plan_(plan),
      horizontal_(std::make_unique<VirtualAxis>(VirtualAxis{"Horizontal", 0})),
      vertical_(std::make_unique<VirtualAxis>(VirtualAxis{"Vertical", 0})) {
  VirtualInput::RegisterVirtualAxis(horizontal_.get());
  VirtualInput::RegisterVirtualAxis(vertical_.get());
}

Autoplayer::~Autoplayer() {
  VirtualInput::UnregisterVirtualAxis(horizontal_.get());
  VirtualInput::UnregisterVirtualAxis(vertical_.get());
}

void Autoplayer::Press(InputControls& controls, bool pass) {
  if (pass) {
    controls.PassButtonDown();
    pass_held_ = 2;
    ++passes_;
  } else {
    controls.ShootButtonDown();
    shoot_held_ = 2;
    ++shots_;
  }
}

void Autoplayer::ReleaseButtons(InputControls* controls) {
  if (pass_held_ > 0 && --pass_held_ == 0 && controls) controls->PassButtonUp();
  if (shoot_held_ > 0 && --shoot_held_ == 0 && controls) controls->ShootButtonUp();
}

void Autoplayer::Steer(kick::Engine& engine, InGameState_Script& referee, kick::Vec3 from,
                       kick::Vec3 to) {
  // The controlled player runs along camera right × h + camera forward × v on the ground;
  // solve for the stick that points it at the target.
  kick::Vec3 r = referee.transform().right(), f = referee.transform().forward();
  kick::Vec2 want{to.x - from.x, to.z - from.z};
  if (glm::length(want) < 0.3f) {
    horizontal_->Value = vertical_->Value = 0;
    return;
  }
  want = glm::normalize(want);
  float det = r.x * f.z - r.z * f.x;
  float h = 0, v = 0;
  if (std::abs(det) > 1e-4f) {
    h = (want.x * f.z - want.y * f.x) / det;
    v = (r.x * want.y - r.z * want.x) / det;
  }
  float m = std::max(std::abs(h), std::abs(v));
  if (m > 1e-4f) {
    h /= m;
    v /= m;
  }
  horizontal_->Value = std::clamp(h, -1.0f, 1.0f);
  vertical_->Value = std::clamp(v, -1.0f, 1.0f);
}

void Autoplayer::poll(kick::Input& input, kick::Engine& engine) {
  InGameState_Script* referee = InGameState_Script::instance.get();
  if (!controls_) controls_ = engine.find_object_of_type<InputControls>();
  InputControls* controls = controls_.get();
  ReleaseButtons(controls);
  horizontal_->Value = vertical_->Value = 0;
  if (!referee || !controls || !referee->sphere) return;
  Sphere& ball = *referee->sphere;
  kick::GameObject* owner = ball.owner.get();
  bool we_have_it = owner && owner->compare_tag(match_tags::kUserTeam);
  if (wait_ > 0) --wait_;

  switch (referee->state) {
    case PREPARE_TO_KICK_OFF:
    case THROW_IN_CHASING:
    case CORNER_CHASING: {
      // Our set piece: take a moment, as a person would, then play it.
      bool ours =
          referee->state == PREPARE_TO_KICK_OFF ? we_have_it : !referee->last_touch_was_users();
      if (!ours) {
        set_piece_wait_ = -1;
        return;
      }
      if (set_piece_wait_ < 0) set_piece_wait_ = 30 + engine.random().range(0, 60);
      if (set_piece_wait_ > 0 && --set_piece_wait_ == 0 && pass_held_ == 0) Press(*controls, true);
      return;
    }
    case PLAYING:
      set_piece_wait_ = -1;
      break;
    default:
      return;
  }
  if (plan_ == Plan::Idle) return;

  Player_Script* me = PlayerOf(ball.inputPlayer.get());
  if (!me) return;
  if (we_have_it && owner == &me->game_object())
    WithBall(engine, *referee, *me, *controls);
  else
    WithoutBall(engine, *referee, *me, *controls);
}

void Autoplayer::WithBall(kick::Engine& engine, InGameState_Script& referee, Player_Script& me,
                          InputControls& controls) {
  WithBallPlan(engine, referee, me, controls);
  // The stick pulled back past square turns him on the ball and leaves it behind: with the
  // ball at his feet he curves round instead.
  const kick::Vec3 fwd = me.transform().forward();
  const kick::Vec3 r = referee.transform().right(), f = referee.transform().forward();
  kick::Vec2 way{r.x * horizontal_->Value + f.x * vertical_->Value,
                 r.z * horizontal_->Value + f.z * vertical_->Value};
  if (glm::length(way) < 1e-4f) return;
  const kick::Vec2 ahead = glm::normalize(kick::Vec2{fwd.x, fwd.z});
  way = glm::normalize(way);
  if (glm::dot(way, ahead) >= kSquare) return;
  const float turn = ahead.x * way.y - ahead.y * way.x > 0 ? 1.0f : -1.0f;
  const float c = kSquare, s = std::sqrt(1 - kSquare * kSquare) * turn;
  const kick::Vec2 bent{ahead.x * c - ahead.y * s, ahead.x * s + ahead.y * c};
  const kick::Vec3 pos = me.transform().position();
  Steer(engine, referee, pos, pos + kick::Vec3{bent.x, 0, bent.y} * 5.0f);
}

void Autoplayer::WithBallPlan(kick::Engine& engine, InGameState_Script& referee, Player_Script& me,
                              InputControls& controls) {
  const kick::Vec3 pos = me.transform().position();
  const float dist = glm::length(kick::Vec2(kAttackedGoal.x - pos.x, kAttackedGoal.z - pos.z));
  const bool ready = wait_ == 0 && pass_held_ == 0 && shoot_held_ == 0;
  auto shoot = [&] {
    Press(controls, false);
    wait_ = 40;
  };
  switch (plan_) {
    case Plan::Mixed:
      return MixedWithBall(engine, referee, me, controls);
    case Plan::FarPost: {
      // The post on the far side from where he runs in.
      const kick::Vec3 post = kAttackedGoal + kick::Vec3(pos.x > 0 ? -kPostX : kPostX, 0, 0);
      if (dist < kFarPostShot) {
        Steer(engine, referee, pos, post);
        if (ready && Facing(me, post)) shoot();
      } else {
        Steer(engine, referee, pos, BendAway(me, post));
      }
      return;
    }
    case Plan::FixedSpot: {
      const kick::Vec3 aim = AwayFromKeeper(referee);
      const float to_spot = glm::length(kick::Vec2(kFixedSpot.x - pos.x, kFixedSpot.z - pos.z));
      if (to_spot > 1.5f && pos.z < kFixedSpot.z) {
        Steer(engine, referee, pos, kFixedSpot);
        return;
      }
      Steer(engine, referee, pos, aim);
      if (ready && Facing(me, aim, 0.95f)) shoot();
      return;
    }
    case Plan::Dodge: {
      const kick::Vec3 aim = AwayFromKeeper(referee);
      Steer(engine, referee, pos, dist < kDodgeShot ? aim : BendAway(me, aim));
      if (dist < kDodgeShot && ready && Facing(me, aim)) shoot();
      return;
    }
    case Plan::LongShot: {
      const kick::Vec3 aim = AwayFromKeeper(referee);
      Steer(engine, referee, pos, aim);
      if (dist < kLongShotFrom && ready && Facing(me, aim)) shoot();
      return;
    }
    case Plan::SlideOnly:
      Steer(engine, referee, pos, kAttackedGoal);
      return;
    case Plan::KeepAway: {
      // Away from the nearest man, turned along the lines near them; back to the middle of
      // his own half when nobody is near.
      kick::Vec3 from{0};
      const float near = NearestOpponent(me, &from);
      kick::Vec2 way{0, -1};
      if (near < 12.0f)
        way = glm::normalize(kick::Vec2(pos.x - from.x, pos.z - from.z) + 1e-4f);
      else
        way = kick::Vec2(-pos.x, -25.0f - pos.z);
      if (std::abs(pos.x) > kTouchLineX - 4 && way.x * pos.x > 0) way.x = -way.x;
      if (std::abs(pos.z) > kGoalLineZ - 6 && way.y * pos.z > 0) way.y = -way.y;
      if (glm::length(way) < 1e-3f) way = {0, -1};
      way = glm::normalize(way);
      Steer(engine, referee, pos, pos + kick::Vec3{way.x, 0, way.y} * 5.0f);
      return;
    }
    case Plan::Idle:
      return;
  }
}

void Autoplayer::MixedWithBall(kick::Engine& engine, InGameState_Script& referee, Player_Script& me,
                               InputControls& controls) {
  const Sphere& ball = *referee.sphere;
  const kick::Vec3 pos = me.transform().position();
  kick::Vec3 to_goal = kAttackedGoal - pos;
  float dist = glm::length(kick::Vec2(to_goal.x, to_goal.z));
  // Aim inside the post on the side away from the keeper.
  float keeper_x = referee.keeper_oponent ? referee.keeper_oponent->transform().position().x : 0.0f;
  if (run_owner_.get() != &me.game_object()) {
    run_owner_ = &me.game_object();
    shoot_from_ = engine.random().range(kShootNearest, kShootRange);
    inside_post_ = engine.random().range(kInsideLeast, kInsideMost);
  }
  const float post = kGoalHalfWidth - inside_post_;
  kick::Vec3 aim = kAttackedGoal + kick::Vec3(keeper_x > 0 ? -post : post, 0, 0);
  // Round the men in his way on the run in; straight at his mark once he is there.
  Steer(engine, referee, pos, dist > shoot_from_ + kStraightIn ? BendAway(me, aim) : aim);
  if (wait_ > 0 || pass_held_ || shoot_held_) return;
  // He strikes along his run: only once it points at his mark.
  const bool facing_goal = Facing(me, aim, kOnHisMark);
  if (dist < shoot_from_ && facing_goal) {
    Press(controls, false);
    wait_ = 40;
    return;
  }
  // Under pressure, or now and then, or after a long run, pass forward to a team-mate
  // ahead; with nobody to pass to, a player under pressure (or tired of running) shoots
  // from where he is if the goal is in reach.
  const bool pressed_hard = NearestOpponent(me) < 2.5f;
  const bool long_run = ball.owner_age() > kLongRun;
  const bool wants_to = long_run || (pressed_hard && engine.random().range(0, 6) == 0) ||
                        engine.random().range(0, 240) == 0;
  if (!wants_to) return;
  if (MateAhead(me)) {
    Press(controls, true);
    wait_ = 45;
  } else if (pressed_hard && dist < kLongShot && facing_goal) {
    Press(controls, false);
    wait_ = 40;
  } else if (long_run && dist < kShootRange + 2 && facing_goal) {
    Press(controls, false);
    wait_ = 40;
  } else if (ball.owner_age() > kTooLong) {
    // Nobody ahead and no goal in reach: play it forward rather than run on alone.
    Press(controls, true);
    wait_ = 45;
  }
}

void Autoplayer::WithoutBall(kick::Engine& engine, InGameState_Script& referee, Player_Script& me,
                             InputControls& controls) {
  const Sphere& ball = *referee.sphere;
  kick::GameObject* owner = ball.owner.get();
  run_owner_ = nullptr;  // his next run on the ball is picked afresh
  const kick::Vec3 pos = me.transform().position();
  const kick::Vec3 ball_pos = ball.transform().position();
  const bool they_have_it = owner && owner->compare_tag(match_tags::kRivalTeam);
  // Run at the ball, a little ahead of where it rolls, and tackle a carrier.
  kick::Vec3 lead = ball_pos;
  if (auto* body = ball.body()) lead += body->velocity() * 0.25f;
  // A carrier running at our goal with the player behind him cannot be caught from behind:
  // the player makes for the goal side of him instead, where the carrier runs into him.
  if (they_have_it && plan_ != Plan::SlideOnly) {
    const kick::Vec3 carrier = owner->transform().position();
    const kick::Vec3 to_goal =
        kick::normalized(kick::Vec3{kDefendedGoal.x - carrier.x, 0, kDefendedGoal.z - carrier.z});
    const float goal_side = glm::dot(pos - carrier, to_goal);
    if (goal_side < 1.0f)
      lead = carrier + to_goal * 4.0f;
    else if (goal_side < 4.0f)
      lead = ball_pos;  // in his path: meet the ball rather than run on ahead of it
  }
  // A ball up on the player's own head only comes down if he moves on from under it.
  if (ball_pos.y > 1.5f && glm::length(kick::Vec2(ball_pos.x - pos.x, ball_pos.z - pos.z)) < 1.0f)
    lead = pos + me.transform().forward() * 3.0f;
  Steer(engine, referee, pos, lead);
  if (!they_have_it || wait_ != 0 || pass_held_ != 0) return;
  const float to_carrier = glm::length(owner->transform().position() - pos);
  if (plan_ == Plan::SlideOnly) {
    if (to_carrier < kSlideRange) {
      Press(controls, true);
      wait_ = 30;
    }
    return;
  }
  if (to_carrier < kTackleRange && engine.random().range(0, 8) == 0) {
    Press(controls, true);
    wait_ = 60;
  }
}

}  // namespace game
