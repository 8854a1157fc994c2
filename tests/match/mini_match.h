#pragma once
// The one builder of small matches for tests: the referee on its camera, the ball, the
// selection marker, the centre spot, the clock, and players and keepers of any type that
// implements MatchPlayer and MatchKeeper (the match tests stand in their own, the players'
// tests use the real ones). Each piece is held (its own behaviour switched off) unless the
// test asks for it live, and the builder hands every piece its referee and ball as the scene
// does. Call the Add* steps inside one of the engine's batches.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "match/hud.h"
#include "match/in_game_state.h"
#include "match/layers.h"
#include "match/sphere.h"
#include "match/tags.h"
#include "platform/animation/animation.h"
#include "platform/animation/clip_builder.h"
#include "platform/core/engine.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"

namespace game {

namespace mini_match {

struct Clip {
  const char* name;
  float length;
  kick::WrapMode wrap = kick::WrapMode::Once;
};
using Clips = std::vector<Clip>;

// The set pieces' clips, enough for the referee to run every restart.
inline Clips SetPieceClips() {
  return {{"rest", 1.0f, kick::WrapMode::Loop},
          {"saque_banda", 1.2f},
          {"backwards", 1.0f},
          {"saque_esquina", 1.0f}};
}

struct RefereeSpec {
  std::string name = "Main Camera";
  bool live = false;                   // its state machine runs
  bool camera = false;                 // a Camera on the same object
  std::optional<kick::Vec3> at;        // where the camera stands
  std::optional<kick::Vec3> looks_at;  // and what it looks at
};

struct BallSpec {
  kick::Vec3 at{0};
  bool live = false;  // the ball's own steps run
  bool body = true;   // a rigid body with a sphere collider
  float mass = 7.0f;
  std::optional<float> drag;
  bool shadow = false;  // a shadow object for the ball to keep level
};

struct PersonSpec {
  std::string name;
  std::string_view tag;
  kick::Vec3 at{0};
  std::optional<kick::Quat> rotation;
  bool live = false;               // its own behaviour runs
  bool body = false;               // a kinematic body with its capsule standing on the feet
  Clips clips;                     // an Animation with these, when not empty
  std::optional<kick::Vec3> hand;  // a "hand_R" child there, in the local frame
  std::optional<kick::Quat> hand_rotation;
  std::optional<kick::Vec3> head;  // a "head" child there
  bool tap_target = false;         // a "Touch" child that taps hit
};

template <class Player, class Keeper>
class MiniMatch {
 public:
  explicit MiniMatch(kick::Engine& engine) : engine_(engine) {}

  InGameState_Script& AddReferee(const RefereeSpec& spec = {}) {
    kick::GameObject& o = engine_.create_object(spec.name);
    o.set_tag(std::string(match_tags::kMainCamera));
    if (spec.at) o.transform().set_position(*spec.at);
    if (spec.looks_at) o.transform().look_at(*spec.looks_at);
    if (spec.camera) camera = &o.add_component<kick::Camera>();
    referee = &o.add_component<InGameState_Script>();
    referee->set_enabled(spec.live);
    return *referee;
  }

  kick::GameObject& AddMarker() {
    marker = &engine_.create_object("Marker");
    marker->set_tag(std::string(match_tags::kSelectionMarker));
    return *marker;
  }

  kick::GameObject& AddCentre(const std::string& name, kick::Vec3 at) {
    centre = &engine_.create_object(name);
    centre->transform().set_position(at);
    if (referee) referee->center = centre;
    return *centre;
  }

  Sphere& AddBall(const BallSpec& spec) {
    ball_object = &engine_.create_object("Ball");
    ball_object->set_tag(std::string(match_tags::kBall));
    ball_object->transform().set_position(spec.at);
    if (spec.body) {
      body = &ball_object->add_component<kick::RigidBody>();
      body->set_mass(spec.mass);
      if (spec.drag) body->set_drag(*spec.drag);
      body->set_use_gravity(false);  // velocities stay exactly what the code gave
      ball_collider = &ball_object->add_component<kick::SphereCollider>();
      ball_collider->set_radius(0.22f);
    }
    ball = &ball_object->add_component<Sphere>();
    ball->set_enabled(spec.live);
    ball->inGame = referee;
    if (spec.shadow) {
      shadow = &engine_.create_object("Shadow");
      ball->shadowBall = shadow;
    }
    if (referee) referee->sphere = ball;
    return *ball;
  }

  ScorerTimeHUD& AddClock(bool live) {
    clock = &engine_.create_object("Clock").add_component<ScorerTimeHUD>();
    clock->set_enabled(live);
    clock->inGame = referee;
    if (referee) referee->scorerTime = clock;
    return *clock;
  }

  Player& AddPlayer(const PersonSpec& spec) {
    kick::GameObject& o = Person(spec);
    if (spec.tap_target) {
      kick::GameObject& touch = engine_.create_object("Touch", &o);
      touch.set_tag(std::string(match_tags::kTapTarget));
      touch.set_layer(match_layers::kTouch);
      auto& tappable = touch.add_component<kick::SphereCollider>();
      tappable.set_is_trigger(true);
      tappable.set_radius(1.0f);
      tappable.set_center({0, 0.9f, 0});
    }
    auto& p = o.template add_component<Player>();
    p.set_enabled(spec.live);
    if (kick::GameObject* hand = o.find_child("hand_R")) p.hand_bone = hand;
    if constexpr (requires { p.headTransform; }) {
      if (kick::GameObject* head = o.find_child("head")) p.headTransform = head;
      p.sphere = ball;
      p.inGame = referee;
    }
    (spec.tag == match_tags::kUserTeam ? users : rivals).push_back(&p);
    return p;
  }

  Keeper& AddKeeper(const PersonSpec& spec) {
    kick::GameObject& o = Person(spec);
    auto& k = o.template add_component<Keeper>();
    k.set_enabled(spec.live);
    if constexpr (requires { k.hand_bone; }) {
      if (kick::GameObject* hand = o.find_child("hand_R")) k.hand_bone = hand;
      k.sphere = ball;
      k.inGame = referee;
      k.capsuleCollider = o.get_component<kick::CapsuleCollider>();
      k.centro_campo = centre;
    }
    keepers.push_back(&k);
    return k;
  }

  kick::Engine& engine() { return engine_; }

  InGameState_Script* referee = nullptr;
  kick::Camera* camera = nullptr;
  kick::GameObject* marker = nullptr;
  kick::GameObject* centre = nullptr;
  kick::GameObject* ball_object = nullptr;
  kick::RigidBody* body = nullptr;  // the ball's
  kick::SphereCollider* ball_collider = nullptr;
  Sphere* ball = nullptr;
  kick::GameObject* shadow = nullptr;
  ScorerTimeHUD* clock = nullptr;
  std::vector<Player*> users;
  std::vector<Player*> rivals;
  std::vector<Keeper*> keepers;

 private:
  kick::GameObject& Person(const PersonSpec& spec) {
    kick::GameObject& o = engine_.create_object(spec.name);
    o.set_tag(std::string(spec.tag));
    o.transform().set_position(spec.at);
    if (spec.rotation) o.transform().set_rotation(*spec.rotation);
    if (!spec.clips.empty()) {
      auto& anim = o.add_component<kick::Animation>();
      for (const Clip& c : spec.clips)
        anim.add_clip(kick::ClipBuilder(c.name, c.length, c.wrap).build());
    }
    if (spec.body) {
      o.add_component<kick::RigidBody>().set_is_kinematic(true);
      auto& capsule = o.add_component<kick::CapsuleCollider>();
      capsule.set_radius(0.35f);
      capsule.set_height(1.8f);
      capsule.set_center({0, 0.9f, 0});
    }
    if (spec.head) {
      kick::GameObject& head = engine_.create_object("head", &o);
      head.transform().set_local_position(*spec.head);
    }
    if (spec.hand) {
      kick::GameObject& hand = engine_.create_object("hand_R", &o);
      hand.transform().set_local_position(*spec.hand);
      if (spec.hand_rotation) hand.transform().set_local_rotation(*spec.hand_rotation);
    }
    return o;
  }

  kick::Engine& engine_;
};

}  // namespace mini_match

}  // namespace game
