/*
 * Keeps the ball with its carrier, reads the user's controls and decides each frame who goes for
 * the ball. Input is sampled first because Carry and the selection marker both use the stick. The
 * ball follows its owner in any match state, but players are only chosen while the referee's state
 * is PLAYING. Ownership should change through set_owner, which also restarts the clock behind
 * owner_age and logs the event. The shadow is placed after the frame step, from wherever the ball
 * ended up.
 */
#include "match/sphere.h"

#include <nlohmann/json.hpp>

#include "match/in_game_state.h"
#include "match/match_player.h"
#include "match/tags.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "progress/constants.h"

namespace game {

namespace {

// Starting distances for the two nearest searches; a player farther away than this is never
// picked.
constexpr float kNoPlayerNear = 1000000.0f;
constexpr float kNoOponentNear = 100000.0f;
constexpr float kShadowHeight = 0.35f;
constexpr float kMarkerLift = 0.1f;

MatchPlayer* player_of(const kick::Ref<kick::GameObject>& object) {
  kick::GameObject* o = object.get();
  return o ? o->get_component<MatchPlayer>() : nullptr;
}

// Players under control in the middle of one of these keep their own state.
bool busy(MatchPlayer::Player_State s) {
  return s == MatchPlayer::PASSING || s == MatchPlayer::SHOOTING || s == MatchPlayer::PICK_BALL ||
         s == MatchPlayer::CHANGE_DIRECTION || s == MatchPlayer::TACKLE;
}

}  // namespace

void Sphere::awake() {
  players = match_tags::Roster(engine(), match_tags::kUserTeam);
  oponents = match_tags::Roster(engine(), match_tags::kRivalTeam);
  if (!inGame) kick::log_line("Sphere: no referee given");
  blobPlayerSelected = engine().find_with_tag(match_tags::kSelectionMarker);
  if (!blobPlayerSelected) kick::log_line("Sphere: no object tagged PlayerSelected");
}

kick::RigidBody* Sphere::body() const {
  return game_object().get_component<kick::RigidBody>();
}

void Sphere::set_owner(kick::GameObject* next) {
  // Setting the same owner again neither restarts owner_age nor logs a second event.
  if (owner.get() == next) return;
  owner = next;
  ownerSince_ = engine().time().time();
  nlohmann::json fields = {{"owner", nullptr}, {"team", nullptr}};
  if (next) {
    fields["owner"] = next->name();
    fields["team"] = next->tag();
  }
  engine().events().emit("owner", std::move(fields));
}

// Runs on while the ball is free too, giving the time since it was released.
double Sphere::owner_age() const {
  return engine().time().time() - ownerSince_;
}

void Sphere::frame_step() {
  SampleInput();
  Carry();
  if (!inGame || inGame->state != PLAYING) return;
  ActivateNearestPlayer();
  kick::GameObject* carrier = owner.get();
  // While a rival carries the ball this is skipped, since it would overwrite the carrier's state
  // with MOVE_AUTOMATIC.
  if (!carrier || carrier->compare_tag(match_tags::kUserTeam)) ActivateNearestOponent();
}

void Sphere::SampleInput() {
  const PlayerIntent intent =
      pauseGate_.Read(engine().input(),
                      {pressiPhonePassButton, pressiPhoneShootButton, pressiPhoneShootButtonEnded},
                      Constants::TouchingPlayer, engine().time().time_scale() == 0);
  fVertical = intent.vertical;
  fHorizontal = intent.horizontal;
  bShootButton = intent.shoot_charging;
  bPassButton = intent.pass;
  bShootButtonFinished = intent.shoot;
  if (bShootButton)
    timeShootButtonPressed += delta_time();
  else
    timeShootButtonPressed = 0;
}

void Sphere::Carry() {
  kick::GameObject* carrier = owner.get();
  if (!carrier) return;
  kick::Transform& by = carrier->transform();
  kick::Transform& ball = transform();
  // About 0.67 units ahead of the carrier's origin and 0.2 above it.
  ball.set_position(by.position() + by.forward() / 1.5f + by.up() / 5.0f);

  auto* p = carrier->get_component<MatchPlayer>();
  const kick::Vec3 step = p ? p->step_this_frame() : kick::Vec3(0);
  float spin = glm::length(step);
  // A step of 0.1 in a frame of 0.02 seconds gives a pace of 5 units per second; a frame of zero
  // length, as in a pause, must not divide.
  kick::Vec3 pace = delta_time() > 0 ? step / delta_time() : kick::Vec3(0);
  kick::RigidBody* rb = body();
  // The user's carrier keeps its last step while the stick rests, so it counts as standing.
  if (fVertical == 0 && fHorizontal == 0 && carrier->compare_tag(match_tags::kUserTeam)) {
    if (rb) rb->set_angular_velocity(kick::Vec3(0));
    spin = 0;
    pace = kick::Vec3(0);
  }
  // The body is teleported every frame; giving it the carrier's pace keeps gravity from
  // piling up speed it would fly off with once freed, and a tackled ball rolls on at the
  // carrier's pace. Passes and shots set their own velocity at release.
  if (rb && delta_time() > 0) rb->set_velocity(pace);
  // Turning about its own position rolls the ball without moving it, by an angle that grows with
  // the step.
  ball.rotate_around(ball.position(), by.right(), spin * 10.0f);
}

// The nearest selectable player is found every frame but takes over only when the selection
// interval has passed, so control does not flicker between two players at similar distances.
// Distances are measured in the ball's local frame, so its scale affects them.
void Sphere::ActivateNearestPlayer() {
  kick::GameObject* candidate = nullptr;
  float nearest = kNoPlayerNear;
  for (const ObjectRef& ref : players) {
    MatchPlayer* p = player_of(ref);
    if (!p || !p->selectable()) continue;
    const float d = glm::length(transform().inverse_transform_point(ref->transform().position()));
    if (d < nearest) {
      nearest = d;
      candidate = ref.get();
    }
  }

  timeToSelectAgain += delta_time();
  if (timeToSelectAgain > kSelectEvery) {
    // The candidate is null when nobody is selectable; control then lapses until a later interval
    // finds someone.
    inputPlayer = candidate;
    timeToSelectAgain = 0;
    lastCandidatePlayer = candidate;
  }

  if (!inputPlayer || !lastCandidatePlayer) return;
  if (kick::GameObject* marker = blobPlayerSelected.get()) {
    kick::Transform& t = marker->transform();
    t.set_position(lastCandidatePlayer->transform().position() + kick::Vec3(0, kMarkerLift, 0));
    t.look_at(t.position() + kick::Vec3(fHorizontal, 0, fVertical));
  }
  // CONTROLLING is set again every frame, which is why a pass, shot or tackle under way has to be
  // left out.
  if (MatchPlayer* controlled = player_of(inputPlayer);
      controlled && !busy(controlled->current_state()))
    controlled->set_state(MatchPlayer::CONTROLLING);
}

void Sphere::ActivateNearestOponent() {
  MatchPlayer* chaser = nullptr;
  float nearest = kNoOponentNear;
  for (const ObjectRef& ref : oponents) {
    MatchPlayer* p = player_of(ref);
    if (!p || !p->selectable()) continue;
    // Everyone selectable is sent to MOVE_AUTOMATIC first and the nearest is switched to
    // STOLE_BALL after the loop, so the chaser gets two set_state calls a frame and must end on
    // the second.
    p->set_state(MatchPlayer::MOVE_AUTOMATIC);
    const float d = glm::length(transform().inverse_transform_point(ref->transform().position()));
    if (d < nearest) {
      nearest = d;
      chaser = p;
    }
  }
  if (chaser) chaser->set_state(MatchPlayer::STOLE_BALL);
}

void Sphere::after_frame_step() {
  kick::GameObject* shadow = shadowBall.get();
  if (!shadow) return;
  const kick::Vec3 at = transform().position();
  // The height is fixed, so the shadow stays near the ground while the ball is in the air.
  shadow->transform().set_position({at.x, kShadowHeight, at.z});
  shadow->transform().set_rotation(kick::kIdentity);
}

void Sombra_Script::after_frame_step() {
  // Set again every frame, which undoes any turn picked up during it and keeps the object lying
  // flat.
  transform().set_rotation(kick::from_euler({-90.0f, 0, 0}));
}

}  // namespace game
