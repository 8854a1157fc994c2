#include <glm/glm.hpp>

#include "match/in_game_state.h"
#include "match/layers.h"
#include "match/sphere.h"
#include "match/tags.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "players/player.h"
#include "players/rival_play.h"
#include "progress/constants.h"

namespace game {

namespace {

constexpr float kTapRayLength = 10000.0f;
constexpr float kTouchLinger = 0.5f;       // seconds the tap flag outlives the touch
constexpr float kReversalPush = -1500.0f;  // along the reversed facing: the new direction
constexpr float kCarrierRun = 4.0f;
constexpr float kCarrierRoll = 5.0f;  // what the ball is told the carrier moves at
constexpr float kShootingRange = 20.0f;
// With the ball at his feet a player runs a little slower than without: a defender who
// takes the right line gets to him.
constexpr float kWithBall = 0.9f;
// A carrier with a man this close shoots now if he is near enough to mean it.
constexpr float kPressedBy = 2.0f;
// A computer carrier runs round a man this far ahead of him and this near his line.
constexpr float kDodgeAhead = 5.0f;
constexpr float kDodgeWide = 2.0f;
constexpr float kShootsWithin = 0.36f;  // tangent: the goal no more than 20 degrees off his run
// A carrier hemmed in where nobody is ahead and the goal is out of range would keep the
// ball for as long as that lasts; after this long on it he passes whatever is ahead.
constexpr double kLongestCarry = 7.0;
constexpr float kTakeBelow = 0.35f;  // local height under which a touch takes the ball
// Two players touching the ball would hand it to each other every physics step, and
// neither could run with it: a ball just won is safe for a moment from anyone, and the man
// who lost it cannot take it straight back. A slide is meant, and wins it whenever.
constexpr float kWonFor = 0.1f;
constexpr float kTakeBackAfter = 0.5f;

}  // namespace

void Player_Script::Case_Controlling() {
  if (!sphere) return;
  kick::GameObject* me = &game_object();
  if (sphere->inputPlayer != me) {
    set_state(MOVE_AUTOMATIC);
    return;
  }

  if (sphere->fVertical == 0 && sphere->fHorizontal == 0) {
    anim().play("rest");
  } else {
    oldVelocityPlayer = actualVelocityPlayer;

    // The stick steers relative to the view: the referee rides on the camera.
    kick::Vec3 right = kick::kRight;
    kick::Vec3 ahead = kick::kForward;
    if (inGame) {
      right = inGame->transform().right();
      ahead = inGame->transform().forward();
    }

    const bool owner = sphere->owner == me;
    const char* starting = owner ? "starting_ball" : "starting";
    float base = owner ? 5.0f * kWithBall : 5.0f;
    if (anim().is_playing("rest")) {
      anim().play(starting);
      base = 1.0f;
    }
    if (!anim().is_playing(starting)) anim().play(owner ? "running_ball" : "running");

    const kick::Vec3 here = transform().position();
    const float h = sphere->fHorizontal;
    const float v = sphere->fVertical;
    transform().look_at(
        {here.x + right.x * h + ahead.x * v, here.y, here.z + right.z * h + ahead.z * v});

    actualVelocityPlayer = transform().forward() * base * delta_time() * StaminaFactor() * Speed;
    transform().set_position(here + actualVelocityPlayer);

    const kick::Vec3 before = kick::normalized(oldVelocityPlayer);
    const kick::Vec3 now = kick::normalized(actualVelocityPlayer);
    if (glm::dot(before, now) < 0 && sphere->owner == me) {
      anim().play("turn");
      set_state(CHANGE_DIRECTION);
      // Face the old run while the clip plays; the end of the turn flips back.
      transform().rotate({0, 180.0f, 0});
      sphere->set_owner(nullptr);
      SetCapsuleEnabled(false);
      if (kick::RigidBody* body = BallBody())
        body->add_force(transform().forward() * kReversalPush, kick::ForceMode::Force);
    }
  }

  if (sphere->bPassButton && sphere->owner == me) {
    PlaySound("Pass");
    anim().play("pass");
    timeToBeSelectable = 2.0f;
    set_state(PASSING);
    sphere->ConsumePass();
  }
  // Coming second, a shot in the same frame as a pass wins the state and the clip.
  if (sphere->bShootButtonFinished && sphere->owner == me) {
    PlaySound("Kick");
    anim().play("shoot");
    timeToBeSelectable = 2.0f;
    set_state(SHOOTING);
    sphere->ConsumeShot();
  }
  if (sphere->bPassButton && sphere->owner != me) {
    anim().play("tackle");
    PlaySound("Slide");
    set_state(TACKLE);
    sphere->ConsumePass();
  }
}

void Player_Script::Case_Oponent_Attack() {
  actualVelocityPlayer = transform().forward() * kCarrierRoll * delta_time();
  anim().play("running_ball");
  if (goalPosition) {
    SteerToward(rival_ && rival_->dodge > 0 ? WayPast(goalPosition->transform().position())
                                            : goalPosition->transform().position(),
                false);
    Turn(10.0f);
  }
  Run(kCarrierRun * StaminaFactor() * Speed);

  timeToPass -= delta_time();
  const bool held_too_long = sphere && sphere->owner_age() > kLongestCarry;
  if ((timeToPass < 0 && NoOneInFront(oponents)) || held_too_long) {
    timeToPass = engine().random().range(1.0f, 5.0f);
    set_state(PASSING);
    anim().play("pass");
    PlaySound("Pass");
    timeToBeSelectable = 1.0f;
    temporallyUnselectable = true;
  }

  if (!goalPosition) return;
  const kick::Vec3 goal = goalPosition->transform().position();
  const float range = rival_ ? rival_->shootingRange : kShootingRange;
  // Where he shoots from he chose as he got the ball; a man on him brings it forward.
  const float dist = glm::distance(transform().position(), goal);
  float marker = 1e9f;
  for (const ObjectRef& o : players)
    if (o)
      marker = std::min(marker, glm::distance(o->transform().position(), transform().position()));
  const float from = marker < kPressedBy ? std::max(shootFrom, (shootFrom + range) / 2) : shootFrom;
  // Only with the goal in front of him: turned away (round a man) he would shoot wide.
  const kick::Vec3 at_goal = transform().inverse_transform_point(goal);
  const bool facing = at_goal.z > 0 && std::abs(at_goal.x) < at_goal.z * kShootsWithin;
  if (dist < from && (rival_ ? facing : at_goal.z > 0)) {
    set_state(SHOOTING);
    anim().play("shoot");
    PlaySound("Kick");
    timeToBeSelectable = 1.0f;
    temporallyUnselectable = true;
  }
}

kick::Vec3 Player_Script::WayPast(kick::Vec3 goal) const {
  // A man standing in his way he runs round, on the side with more room.
  const kick::Vec3 here = transform().position();
  kick::Vec3 way = kick::normalized(kick::Vec3{goal.x - here.x, 0, goal.z - here.z});
  const kick::Vec3 across{way.z, 0, -way.x};
  kick::Vec3 bend{0};
  for (const ObjectRef& o : players) {
    if (!o) continue;
    const kick::Vec3 at = o->transform().position() - here;
    const float ahead = glm::dot(at, way), aside = glm::dot(at, across);
    if (ahead <= 0 || ahead > kDodgeAhead || std::abs(aside) > kDodgeWide) continue;
    // Nearer and straighter in front, harder round.
    const float push =
        (kDodgeAhead - ahead) / kDodgeAhead * (kDodgeWide - std::abs(aside)) / kDodgeWide;
    bend -= across * (aside >= 0 ? push : -push);
  }
  return here + kick::normalized(way + bend * rival_->dodge) * 5.0f;
}

void Player_Script::PickShootingDistance() {
  if (!rival_) return;
  const float range = rival_->shootingRange;
  shootFrom = engine().random().range(0.0f, 1.0f) < rival_->longShots
                  ? engine().random().range(range, rival_->longShotRange)
                  : engine().random().range(rival_->shootFromNearest, range);
}

bool Player_Script::NoOneInFront(const std::vector<ObjectRef>& team_players) {
  // Despite the name: true as soon as someone of the array is ahead of this player.
  for (const ObjectRef& mate : team_players)
    if (mate && transform().inverse_transform_point(mate->transform().position()).z > 0)
      return true;
  return false;
}

kick::Routine Player_Script::disablePlayerTouch() {
  co_await kick::wait_seconds(kTouchLinger);
  Constants::TouchingPlayer = false;
}

void Player_Script::TapToAimCheck() {
  kick::GameObject* me = &game_object();
  for (const kick::Touch& touch : engine().input().touches()) {
    if (touch.phase == kick::TouchPhase::Began) {
      // Only the carrier acts on a tap, so the others skip the ray.
      if (!sphere || sphere->owner != me) continue;
      // A tap that lands on the screen's controls is theirs (a paused match's RESUME sits
      // over the pitch), and while the match is paused the pitch takes no taps at all.
      if (engine().time().time_scale() == 0) continue;
      const kick::EventSystem* ui = kick::EventSystem::current(engine());
      if (ui && ui->pointer_over_ui(engine(), touch.position)) continue;
      kick::Camera* camera = kick::Camera::main(engine());
      kick::PhysicsWorld* world = engine().system<kick::PhysicsWorld>();
      if (!camera || !world) continue;
      const auto hit = world->raycast(camera->screen_point_to_ray(touch.position), kTapRayLength,
                                      match_layers::kRaycastMask);
      if (!hit || !hit->object || !hit->object->compare_tag(match_tags::kTapTarget)) continue;
      Constants::TouchingPlayer = true;
      TouchPlayer = hit->object->parent();
      anim().play("rest");
      Constants::pass = true;
    } else if (touch.phase == kick::TouchPhase::Ended) {
      Constants::pass = false;
      start_routine(disablePlayerTouch());
    }
  }
}

void Player_Script::contact_stay(const kick::Contact& contact) {
  if (!contact.collider) return;
  kick::GameObject* other =
      contact.body ? &contact.body->game_object() : &contact.collider->game_object();
  if (!other->compare_tag(match_tags::kBall)) return;
  if (temporallyUnselectable) return;
  // Held still (in a keeper's hands, or for a restart), the ball is nobody's to take; out
  // of play it is nobody's either (a man who took it past the line would run off the world
  // with it before the restart).
  if (contact.body && contact.body->is_kinematic()) return;
  if (inGame && inGame->state != PLAYING) return;

  kick::GameObject* me = &game_object();
  if (inGame) inGame->BallTouchedBy(*me);
  // A slide brings the ball to the tackler's feet before it is judged.
  if (state == TACKLE)
    other->transform().set_position(transform().position() + transform().forward());

  kick::GameObject* holder = sphere ? sphere->owner.get() : nullptr;
  if (holder && holder != me && state != TACKLE) {
    const double age = sphere->owner_age();
    if (age < kWonFor || (sphere->previous_owner() == me && age < kTakeBackAfter)) return;
  }
  if (transform().inverse_transform_point(other->transform().position()).y < kTakeBelow) {
    if (contact.body)
      contact.body->set_rotation(kick::kIdentity);
    else
      other->transform().set_rotation(kick::kIdentity);
    if (sphere) sphere->set_owner(me);
    if (game_object().compare_tag(match_tags::kRivalTeam) && state != OPONENT_ATTACK) {
      set_state(OPONENT_ATTACK);
      PickShootingDistance();
    }
  }
}

}  // namespace game
