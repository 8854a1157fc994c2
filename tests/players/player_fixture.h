#pragma once
// A bare pitch for outfield players: a referee on the main camera, a floating ball and
// players with the real clip names, colliders and a tappable "Touch" child. The referee
// and the ball's own steps are switched off so only the players act; tests write the
// ball's input fields and owner by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "match/in_game_state.h"
#include "match/mini_match.h"
#include "match/sphere.h"
#include "match/tags.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/render_data.h"
#include "players/goalkeeper.h"
#include "players/player.h"
#include "progress/constants.h"
#include "progress/fresh_run.h"
#include "progress/player_prefs_manager.h"

namespace game {

namespace player_test {

using kick::GameObject;
using kick::Quat;
using kick::Vec3;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kFeet = 0.3f;  // the pitch surface, where players stand

inline Quat Yaw(float degrees) {
  return kick::from_euler({0, degrees, 0});
}

// Heading of a player about the vertical, degrees in (-180, 180].
inline float HeadingOf(const kick::Transform& t) {
  Vec3 f = t.forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

inline void ExpectVec(Vec3 actual, Vec3 expected, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// Feeds input at the start of the coming frames.
class FedInput : public kick::InputSource {
 public:
  void next_frame(std::function<void(kick::Input&)> action) {
    pending_.push_back(std::move(action));
  }
  std::function<void(kick::Input&)> every;  // run at the start of every frame
  void poll(kick::Input& input, kick::Engine&) override {
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& action : due) action(input);
    if (every) every(input);
  }

 private:
  std::vector<std::function<void(kick::Input&)>> pending_;
};

class PlayerFixture : public ::testing::Test {
 protected:
  PlayerFixture() {
    kick::log::set_quiet(true);  // missing sounds and scene pieces the fixture leaves out
    engine.events().set_writer(
        [this](const std::string& line) { events.push_back(nlohmann::json::parse(line)); });
    engine.set_input_source(&input);
    kick::PhysicsWorld::of(engine);

    auto batch = engine.batch();
    // High behind the user's half, looking up the pitch.
    inGame = &match.AddReferee(
        {.name = "Referee", .camera = true, .at = Vec3{0, 15, -15}, .looks_at = Vec3{0, 0, 5}});
    referee = &inGame->game_object();
    camera = match.camera;
    ball = &match.AddBall({.at = kFarBall, .mass = kBallMass, .drag = 0.0f});
    ballObject = match.ball_object;
    ballBody = match.body;

    GameObject& sound = engine.create_object("AudioManager");
    sound.add_component<AudioManager>();
  }
  ~PlayerFixture() override { kick::log::set_quiet(false); }

  static constexpr float kBallMass = 2.0f;
  static constexpr Vec3 kFarBall{0, 40, 200};  // out of everyone's way

  // A player standing at `feet`, facing `heading` degrees (0 is +z, 90 is +x).
  Player_Script& AddPlayer(const std::string& name, std::string_view tag, Vec3 feet,
                           float heading = 0) {
    auto batch = engine.batch();
    using kick::WrapMode;
    auto& p = match.AddPlayer({.name = name,
                               .tag = tag,
                               .at = feet,
                               .rotation = Yaw(heading),
                               .live = true,
                               .body = true,
                               .clips = {{"rest", 1.0f, WrapMode::Loop},
                                         {"starting", 0.3f},
                                         {"starting_ball", 0.3f},
                                         {"running", 0.6f, WrapMode::Loop},
                                         {"running_ball", 0.6f, WrapMode::Loop},
                                         {"pass", 0.8f},
                                         {"shoot", 0.8f},
                                         {"turn", 0.6f},
                                         {"tackle", 1.0f},
                                         {"fight", 0.8f},
                                         {"jump_backwards_bucle", 0.5f}},
                               .hand = Vec3{0.3f, 1.0f, 0},
                               .head = Vec3{0, 1.65f, 0},
                               .tap_target = true});
    p.Name = name;
    p.barTexture = barTexture;
    p.barStaminaTexture = barStaminaTexture;
    return p;
  }

  // Runs the first frame (the scene-start steps) with every player parked in a state
  // that does nothing, so each test arranges positions and states from a known start.
  void Begin() {
    for (auto* p : engine.find_objects_of_type<Player_Script>())
      p->set_state(Player_Script::THROW_IN);
    engine.step_frame();
  }

  // Puts the player at `feet` facing `heading`, home where it stands, selectable.
  static void Place(Player_Script& p, Vec3 feet, float heading = 0) {
    p.transform().set_position(feet);
    p.transform().set_rotation(Yaw(heading));
    p.initialPosition = feet;
    p.timeToBeSelectable = -1;
    p.temporallyUnselectable = false;
  }

  void PutBall(Vec3 at) {
    ballObject->transform().set_position(at);
    ballBody->set_velocity(Vec3{0});
  }

  void Frames(int n) { engine.run_frames(n); }

  std::vector<std::string> Sounds() const {
    std::vector<std::string> names;
    for (const auto& e : events)
      if (e["type"] == "sound") names.push_back(e["name"]);
    return names;
  }

  FreshRun run;
  FedInput input;
  kick::Engine engine;
  mini_match::MiniMatch<Player_Script, GoalKeeper_Script> match{engine};
  GameObject* referee = nullptr;
  kick::Camera* camera = nullptr;
  InGameState_Script* inGame = nullptr;
  GameObject* ballObject = nullptr;
  kick::RigidBody* ballBody = nullptr;
  Sphere* ball = nullptr;
  std::shared_ptr<kick::Texture> barTexture = std::make_shared<kick::Texture>();
  std::shared_ptr<kick::Texture> barStaminaTexture = std::make_shared<kick::Texture>();
  std::vector<nlohmann::json> events;  // the run's event log
};

}  // namespace player_test

}  // namespace game
