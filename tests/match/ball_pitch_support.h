#pragma once
// A small pitch for the ball, trigger and HUD tests: a camera with a held referee (its own
// state machine does not run, so each test sets the phase it needs), the selection marker,
// the ball with its shadow, and players whose own behaviour is held too.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "input/virtual_input.h"
#include "match/in_game_state.h"
#include "match/sphere.h"
#include "menus/info_popup.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "players/goalkeeper.h"
#include "players/player.h"
#include "progress/constants.h"

namespace pitch_test {

inline constexpr float kBallRadius = 0.22f;

class PitchTest : public ::testing::Test {
 protected:
  PitchTest() {
    Constants::reset_for_tests();
    VirtualInput::ClearForTests();
    engine.events().set_writer(
        [this](const std::string& line) { events.push_back(nlohmann::json::parse(line)); });
    engine.set_input_source(&script);
  }
  ~PitchTest() override {
    VirtualInput::ClearForTests();
    Constants::reset_for_tests();
  }

  // Camera with the referee, marker, ball and shadow; call inside a batch.
  void AddPitch(bool ball_body = false) {
    camera = &engine.create_object("Main Camera");
    camera->set_tag("MainCamera");
    referee = &camera->add_component<InGameState_Script>();
    referee->set_enabled(false);
    referee->state = PLAYING;

    marker = &engine.create_object("Marker");
    marker->set_tag("PlayerSelected");

    ball_object = &engine.create_object("Ball");
    ball_object->set_tag("Ball");
    if (ball_body) {
      auto& rb = ball_object->add_component<kick::RigidBody>();
      rb.set_mass(7);
      rb.set_use_gravity(false);
      ball_object->add_component<kick::SphereCollider>().set_radius(kBallRadius);
    }
    ball = &ball_object->add_component<Sphere>();
    shadow = &engine.create_object("Shadow");
    ball->shadowBall = shadow;
    referee->sphere = ball;
  }

  // An outfield player standing at `at`; call inside a batch.
  Player_Script& AddPlayer(const std::string& tag, kick::Vec3 at, bool body = false) {
    const std::string name =
        (tag == "PlayerTeam1" ? "user " : "rival ") + std::to_string(users.size() + rivals.size());
    kick::GameObject& o = engine.create_object(name);
    o.set_tag(tag);
    o.transform().set_position(at);
    if (body) AddBody(o);
    auto& p = o.add_component<Player_Script>();
    p.set_enabled(false);
    (tag == "PlayerTeam1" ? users : rivals).push_back(&p);
    return p;
  }

  // A keeper standing at `at`; call inside a batch.
  GoalKeeper_Script& AddKeeper(const std::string& tag, kick::Vec3 at, bool body = false) {
    kick::GameObject& o = engine.create_object(tag);
    o.set_tag(tag);
    o.transform().set_position(at);
    if (body) AddBody(o);
    auto& k = o.add_component<GoalKeeper_Script>();
    k.set_enabled(false);
    return k;
  }

  // Players come out of their creation step unselectable; make them plain, idle players.
  void Settle() {
    for (auto* list : {&users, &rivals})
      for (Player_Script* p : *list) {
        p->temporallyUnselectable = false;
        p->set_state(Player_Script::RESTING);
        p->actualVelocityPlayer = kick::Vec3(0);
      }
  }

  // Sounds and messages are seen through the event log.
  void AddSoundAndPopup() {
    kick::GameObject& am = engine.create_object("AudioManager");
    am.add_component<kick::AudioSource>();
    am.add_component<AudioManager>();
    engine.create_object("MessageSystem").add_component<InfoPopup>();
  }

  std::vector<nlohmann::json> Events(const std::string& type) const {
    std::vector<nlohmann::json> found;
    for (const auto& e : events)
      if (e["type"] == type) found.push_back(e);
    return found;
  }
  int Sounds(const std::string& name) const {
    int n = 0;
    for (const auto& e : Events("sound"))
      if (e["name"] == name) ++n;
    return n;
  }

  kick::Engine engine;
  kick::ScriptedInput script;
  std::vector<nlohmann::json> events;
  kick::GameObject* camera = nullptr;
  InGameState_Script* referee = nullptr;
  kick::GameObject* marker = nullptr;
  kick::GameObject* ball_object = nullptr;
  Sphere* ball = nullptr;
  kick::GameObject* shadow = nullptr;
  std::vector<Player_Script*> users;
  std::vector<Player_Script*> rivals;

 private:
  static void AddBody(kick::GameObject& o) {
    o.add_component<kick::RigidBody>().set_is_kinematic(true);
    auto& capsule = o.add_component<kick::CapsuleCollider>();
    capsule.set_radius(0.35f);
    capsule.set_height(1.8f);
    capsule.set_center({0, 0.9f, 0});
  }
};

// A stick axis published the way the on-screen stick does.
class StickAxes {
 public:
  StickAxes() {
    VirtualInput::RegisterVirtualAxis(&horizontal_);
    VirtualInput::RegisterVirtualAxis(&vertical_);
  }
  ~StickAxes() {
    VirtualInput::UnregisterVirtualAxis(&horizontal_);
    VirtualInput::UnregisterVirtualAxis(&vertical_);
  }
  void set(float h, float v) {
    horizontal_.Value = h;
    vertical_.Value = v;
  }

 private:
  VirtualAxis horizontal_{"Horizontal", 0};
  VirtualAxis vertical_{"Vertical", 0};
};

inline void ExpectNear(kick::Vec3 actual, kick::Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace pitch_test
