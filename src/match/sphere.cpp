#include "match/sphere.h"

#include <nlohmann/json.hpp>

#include "input/virtual_input.h"
#include "match/in_game_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "players/player.h"
#include "progress/constants.h"

namespace {

constexpr float kNoPlayerNear = 1000000.0f;
constexpr float kNoOponentNear = 100000.0f;
constexpr float kShadowHeight = 0.35f;
constexpr float kMarkerLift = 0.1f;

Player_Script* player_of(const kick::Ref<kick::GameObject>& object) {
  kick::GameObject* o = object.get();
  return o ? o->get_component<Player_Script>() : nullptr;
}

// Players under control in the middle of one of these keep their own state.
bool busy(Player_Script::Player_State s) {
  return s == Player_Script::PASSING || s == Player_Script::SHOOTING ||
         s == Player_Script::PICK_BALL || s == Player_Script::CHANGE_DIRECTION ||
         s == Player_Script::TACKLE;
}

}  // namespace

void Sphere::awake() {
  players.clear();
  for (kick::GameObject* p : engine().find_all_with_tag("PlayerTeam1")) players.emplace_back(p);
  oponents.clear();
  for (kick::GameObject* p : engine().find_all_with_tag("OponentTeam")) oponents.emplace_back(p);

  kick::GameObject* camera = engine().find_with_tag("MainCamera");
  inGame = camera ? camera->get_component<InGameState_Script>() : nullptr;
  if (!inGame) kick::log_line("Sphere: no referee on an object tagged MainCamera");
  blobPlayerSelected = engine().find_with_tag("PlayerSelected");
  if (!blobPlayerSelected) kick::log_line("Sphere: no object tagged PlayerSelected");
}

kick::RigidBody* Sphere::body() const {
  return game_object().get_component<kick::RigidBody>();
}

void Sphere::set_owner(kick::GameObject* next) {
  if (owner.get() == next) return;
  owner = next;
  nlohmann::json fields = {{"owner", nullptr}, {"team", nullptr}};
  if (next) {
    fields["owner"] = next->name();
    fields["team"] = next->tag();
  }
  engine().events().emit("owner", std::move(fields));
}

void Sphere::frame_step() {
  SampleInput();
  Carry();
  if (!inGame || inGame->state != PLAYING) return;
  ActivateNearestPlayer();
  kick::GameObject* carrier = owner.get();
  if (!carrier || carrier->compare_tag("PlayerTeam1")) ActivateNearestOponent();
}

void Sphere::SampleInput() {
  if (Constants::TouchingPlayer) {
    fVertical = 0;
    fHorizontal = 0;
  } else {
    fVertical = VirtualInput::GetAxis("Vertical");
    fHorizontal = VirtualInput::GetAxis("Horizontal");
  }
  const kick::Input& in = engine().input();
  bShootButton = in.key(kick::Key::LeftControl) || pressiPhoneShootButton;
  bPassButton = in.key(kick::Key::Space) || pressiPhonePassButton;
  bShootButtonFinished = in.key_up(kick::Key::LeftControl) || pressiPhoneShootButtonEnded;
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
  ball.set_position(by.position() + by.forward() / 1.5f + by.up() / 5.0f);

  auto* p = carrier->get_component<Player_Script>();
  const kick::Vec3 step = p ? p->actualVelocityPlayer : kick::Vec3(0);
  float spin = glm::length(step);
  kick::Vec3 pace = delta_time() > 0 ? step / delta_time() : kick::Vec3(0);
  kick::RigidBody* rb = body();
  // The user's carrier keeps its last step while the stick rests, so it counts as standing.
  if (fVertical == 0 && fHorizontal == 0 && carrier->compare_tag("PlayerTeam1")) {
    if (rb) rb->set_angular_velocity(kick::Vec3(0));
    spin = 0;
    pace = kick::Vec3(0);
  }
  // The body is teleported every frame; giving it the carrier's pace keeps gravity from
  // piling up speed it would fly off with once freed, and a tackled ball rolls on at the
  // carrier's pace. Passes and shots set their own velocity at release.
  if (rb && delta_time() > 0) rb->set_velocity(pace);
  ball.rotate_around(ball.position(), by.right(), spin * 10.0f);
}

void Sphere::ActivateNearestPlayer() {
  kick::GameObject* candidate = nullptr;
  float nearest = kNoPlayerNear;
  for (const ObjectRef& ref : players) {
    Player_Script* p = player_of(ref);
    if (!p || p->temporallyUnselectable) continue;
    const float d = glm::length(transform().inverse_transform_point(ref->transform().position()));
    if (d < nearest) {
      nearest = d;
      candidate = ref.get();
    }
  }

  timeToSelectAgain += delta_time();
  if (timeToSelectAgain > kSelectEvery) {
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
  if (Player_Script* controlled = player_of(inputPlayer); controlled && !busy(controlled->state))
    controlled->set_state(Player_Script::CONTROLLING);
}

void Sphere::ActivateNearestOponent() {
  Player_Script* chaser = nullptr;
  float nearest = kNoOponentNear;
  for (const ObjectRef& ref : oponents) {
    Player_Script* p = player_of(ref);
    if (!p || p->temporallyUnselectable) continue;
    p->set_state(Player_Script::MOVE_AUTOMATIC);
    const float d = glm::length(transform().inverse_transform_point(ref->transform().position()));
    if (d < nearest) {
      nearest = d;
      chaser = p;
    }
  }
  if (chaser) chaser->set_state(Player_Script::STOLE_BALL);
}

void Sphere::after_frame_step() {
  kick::GameObject* shadow = shadowBall.get();
  if (!shadow) return;
  const kick::Vec3 at = transform().position();
  shadow->transform().set_position({at.x, kShadowHeight, at.z});
  shadow->transform().set_rotation(kick::kIdentity);
}

void Sombra_Script::after_frame_step() {
  transform().set_rotation(kick::from_euler({-90.0f, 0, 0}));
}
