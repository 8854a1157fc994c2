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
constexpr float kShootRange = 17.0f;
constexpr float kLongShot = 26.0f;  // what a pressed player still tries from
constexpr double kLongRun = 5.0;    // seconds on the ball before he looks to let it go
constexpr double kTooLong = 8.0;    // ... and before he lets it go whatever is ahead
constexpr float kTackleRange = 1.8f;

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

}  // namespace

Autoplayer::Autoplayer()
    : horizontal_(std::make_unique<VirtualAxis>(VirtualAxis{"Horizontal", 0})),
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

  Player_Script* me = PlayerOf(ball.inputPlayer.get());
  if (!me) return;
  kick::Vec3 pos = me->transform().position();
  kick::Vec3 ball_pos = ball.transform().position();

  if (we_have_it && owner == &me->game_object()) {
    kick::Vec3 to_goal = kAttackedGoal - pos;
    float dist = glm::length(kick::Vec2(to_goal.x, to_goal.z));
    // Aim inside the post on the side away from the keeper.
    float keeper_x =
        referee->keeper_oponent ? referee->keeper_oponent->transform().position().x : 0.0f;
    kick::Vec3 aim = kAttackedGoal + kick::Vec3(keeper_x > 0 ? -2.9f : 2.9f, 0, 0);
    Steer(engine, *referee, pos, aim);
    if (wait_ > 0 || pass_held_ || shoot_held_) return;
    kick::Vec3 fwd = me->transform().forward();
    bool facing_goal =
        glm::dot(glm::normalize(kick::Vec2(to_goal.x, to_goal.z)), kick::Vec2(fwd.x, fwd.z)) > 0.8f;
    if (dist < kShootRange && facing_goal) {
      Press(*controls, false);
      wait_ = 40;
      return;
    }
    // Under pressure, or now and then, or after a long run, pass forward to a team-mate
    // ahead; with nobody to pass to, a player under pressure (or tired of running) shoots
    // from where he is if the goal is in reach.
    float nearest = 1e9f;
    for (auto& o : me->oponents)
      if (o) nearest = std::min(nearest, glm::length(o->transform().position() - pos));
    const bool pressed_hard = nearest < 2.5f;
    const bool long_run = ball.owner_age() > kLongRun;
    const bool wants_to = long_run || (pressed_hard && engine.random().range(0, 6) == 0) ||
                          engine.random().range(0, 240) == 0;
    if (!wants_to) return;
    if (MateAhead(*me)) {
      Press(*controls, true);
      wait_ = 45;
    } else if (pressed_hard && dist < kLongShot && facing_goal) {
      Press(*controls, false);
      wait_ = 40;
    } else if (long_run && dist < kShootRange + 5 && facing_goal) {
      Press(*controls, false);
      wait_ = 40;
    } else if (ball.owner_age() > kTooLong) {
      // Nobody ahead and no goal in reach: play it forward rather than run on alone.
      Press(*controls, true);
      wait_ = 45;
    }
    return;
  }

  // Without the ball: run at it, a little ahead of where it rolls, and tackle a carrier.
  kick::Vec3 lead = ball_pos;
  if (auto* body = ball.body()) lead += body->velocity() * 0.25f;
  // A carrier running at our goal with the player behind him cannot be caught from behind:
  // the player makes for the goal side of him instead, where the carrier runs into him.
  if (owner && owner->compare_tag(match_tags::kRivalTeam)) {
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
    lead = pos + me->transform().forward() * 3.0f;
  Steer(engine, *referee, pos, lead);
  if (owner && owner->compare_tag(match_tags::kRivalTeam) && wait_ == 0 && pass_held_ == 0 &&
      glm::length(owner->transform().position() - pos) < kTackleRange &&
      engine.random().range(0, 8) == 0) {
    Press(*controls, true);
    wait_ = 60;
  }
}

}  // namespace game
