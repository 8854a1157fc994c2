#pragma once
// A small match for the referee's tests: the camera carrying the referee, the ball, the
// centre spot, the clock and two teams with their keepers. Everything but the referee is
// held (its own behaviour does not run), so each test sees only what the referee does;
// tests move the clock, the stick and the pass input by hand.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "match/hud.h"
#include "match/in_game_state.h"
#include "match/sphere.h"
#include "menus/info_popup.h"
#include "platform/animation/animation.h"
#include "platform/animation/clip_builder.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/render_data.h"
#include "platform/store/prefs_store.h"
#include "players/goalkeeper.h"
#include "players/player.h"
#include "progress/constants.h"
#include "progress/player_prefs_manager.h"

namespace referee_test {

inline constexpr float kBallMass = 7.0f;
inline constexpr float kGround = 0.3f;  // where everyone's feet are
inline const kick::Vec3 kCentre{0, kGround, 0};
inline const kick::Vec3 kHand{0.3f, 1.5f, 0.2f};  // the hand bone, in the player's frame

struct Spot {
  kick::Vec3 at;
  Player_Script::TypePlayer type = Player_Script::MIDDLER;
};

// Two defenders, a middler and two attackers per side in their own half.
inline std::vector<Spot> UserLineUp() {
  return {{{-10, kGround, -30}, Player_Script::DEFENDER},
          {{10, kGround, -30}, Player_Script::DEFENDER},
          {{0, kGround, -15}, Player_Script::MIDDLER},
          {{-8, kGround, -5}, Player_Script::ATTACKER},
          {{8, kGround, -5}, Player_Script::ATTACKER}};
}
inline std::vector<Spot> RivalLineUp() {
  std::vector<Spot> spots = UserLineUp();
  for (Spot& s : spots) s.at.z = -s.at.z;
  return spots;
}

inline kick::Vec3 Flat(kick::Vec3 v) {
  return {v.x, 0, v.z};
}
inline kick::Vec3 FlatDirection(kick::Vec3 from, kick::Vec3 to) {
  return glm::normalize(Flat(to - from));
}

inline void ExpectNear(kick::Vec3 actual, kick::Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class RefereeTest : public ::testing::Test {
 protected:
  RefereeTest() {
    Constants::reset_for_tests();
    PlayerPrefsManager::Bind(store.get());
    engine.events().set_writer(
        [this](const std::string& line) { events.push_back(nlohmann::json::parse(line)); });
  }
  ~RefereeTest() override {
    PlayerPrefsManager::Bind(nullptr);
    Constants::reset_for_tests();
  }

  // Builds the match; `extra` runs inside the same batch, before the creation steps.
  void Build(std::vector<Spot> user_spots = UserLineUp(),
             std::vector<Spot> rival_spots = RivalLineUp(), std::function<void()> extra = {}) {
    auto batch = engine.batch();
    camera = &engine.create_object("Main Camera");
    camera->set_tag("MainCamera");
    camera->add_component<kick::Camera>();
    referee = &camera->add_component<InGameState_Script>();

    engine.create_object("Marker").set_tag("PlayerSelected");
    centre = &engine.create_object("Centre");
    centre->transform().set_position(kCentre);

    kick::GameObject& ball_object = engine.create_object("Ball");
    ball_object.set_tag("Ball");
    ball_object.transform().set_position(kCentre);
    body = &ball_object.add_component<kick::RigidBody>();
    body->set_mass(kBallMass);
    body->set_use_gravity(false);  // forces are read straight off the velocity
    ball_object.add_component<kick::SphereCollider>().set_radius(0.22f);
    ball = &ball_object.add_component<Sphere>();
    ball->set_enabled(false);  // the tests play the stick and the pass input themselves

    clock = &engine.create_object("Clock").add_component<ScorerTimeHUD>();
    clock->set_enabled(false);  // the tests move the minutes

    for (const Spot& s : user_spots) users.push_back(&AddPlayer("PlayerTeam1", s));
    for (const Spot& s : rival_spots) rivals.push_back(&AddPlayer("OponentTeam", s));
    keeper = &AddKeeper("GoalKeeper", {0, kGround, -49});
    rival_keeper = &AddKeeper("GoalKeeper_Oponent", {0, kGround, 49});

    referee->sphere = ball;
    referee->center = centre;
    referee->scorerTime = clock;
    referee->GameMatchTime = 4;
    referee->localMaterial = local_kit;
    referee->visitMaterial = visit_kit;
    if (users.size() >= 2) {
      referee->passer = users[4 % users.size()];
      referee->passed = users[3 % users.size()];
    }
    if (rivals.size() >= 2) {
      referee->passer_oponent = rivals[4 % rivals.size()];
      referee->passed_oponent = rivals[3 % rivals.size()];
    }
    if (extra) extra();
  }

  // The sound and popup managers, so whistles and messages reach the event log.
  void AddSoundAndPopup() {
    kick::GameObject& am = engine.create_object("AudioManager");
    am.add_component<kick::AudioSource>();
    am.add_component<AudioManager>();
    engine.create_object("MessageSystem").add_component<InfoPopup>();
  }

  // Players leave their creation step unselectable and kicking off; make them idle.
  void Settle() {
    for (auto* side : {&users, &rivals})
      for (Player_Script* p : *side) {
        p->temporallyUnselectable = false;
        p->set_state(Player_Script::RESTING);
      }
  }

  // Awards a restart the way the pitch's volumes do, with no hold-off unless asked.
  void Award(InGameState s, float hold_off = 0) {
    referee->set_state(s);
    referee->timeToChangeState = hold_off;
  }

  void Frames(int n) { engine.run_frames(n); }
  void Seconds(double s) { engine.run_frames(static_cast<int>(s * 60 + 0.5)); }
  // Steps until the referee is in `s` (at most `limit` frames); the frames it took.
  int FramesUntil(InGameState s, int limit = 1200) {
    for (int n = 0; n < limit; ++n) {
      if (referee->state == s) return n;
      engine.step_frame();
    }
    return referee->state == s ? limit : -1;
  }

  std::vector<nlohmann::json> Events(const std::string& type) const {
    std::vector<nlohmann::json> found;
    for (const auto& e : events)
      if (e["type"] == type) found.push_back(e);
    return found;
  }
  int Count(const std::string& type, const std::string& field, const std::string& value) const {
    int n = 0;
    for (const auto& e : Events(type))
      if (e[field] == value) ++n;
    return n;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& e : Events("message")) texts.push_back(e["text"]);
    return texts;
  }

  kick::Animation& Anim(kick::Behaviour& b) {
    return *b.game_object().get_component<kick::Animation>();
  }
  kick::Vec3 Position(kick::Behaviour& b) { return b.transform().position(); }
  kick::Vec3 Forward(kick::Behaviour& b) { return b.transform().forward(); }
  kick::Vec3 BallPosition() { return ball->transform().position(); }
  kick::GameObject* Taker() { return referee->candidateToThrowIn.get(); }

  std::unique_ptr<kick::PrefsStore> store = kick::PrefsStore::open_in_memory();
  kick::Engine engine{11};
  std::vector<nlohmann::json> events;
  kick::GameObject* camera = nullptr;
  InGameState_Script* referee = nullptr;
  kick::GameObject* centre = nullptr;
  Sphere* ball = nullptr;
  kick::RigidBody* body = nullptr;
  ScorerTimeHUD* clock = nullptr;
  std::vector<Player_Script*> users;
  std::vector<Player_Script*> rivals;
  GoalKeeper_Script* keeper = nullptr;
  GoalKeeper_Script* rival_keeper = nullptr;
  std::shared_ptr<kick::Material> local_kit = std::make_shared<kick::Material>();
  std::shared_ptr<kick::Material> visit_kit = std::make_shared<kick::Material>();

 private:
  static void AddClips(kick::GameObject& o) {
    auto& anim = o.add_component<kick::Animation>();
    anim.add_clip(kick::ClipBuilder("rest", 1.0f, kick::WrapMode::Loop).build());
    anim.add_clip(kick::ClipBuilder("saque_banda", 1.2f).build());
    anim.add_clip(kick::ClipBuilder("backwards", 1.0f).build());
    anim.add_clip(kick::ClipBuilder("saque_esquina", 1.0f).build());
  }

  Player_Script& AddPlayer(const std::string& tag, const Spot& spot) {
    const std::string name =
        (tag == "PlayerTeam1" ? "user " : "rival ") + std::to_string(users.size() + rivals.size());
    kick::GameObject& o = engine.create_object(name);
    o.set_tag(tag);
    o.transform().set_position(spot.at);
    AddClips(o);
    kick::GameObject& hand = engine.create_object("hand_R", &o);
    hand.transform().set_local_position(kHand);
    auto& p = o.add_component<Player_Script>();
    p.set_enabled(false);
    p.type = spot.type;
    p.hand_bone = &hand;
    p.resetPosition = spot.at;
    return p;
  }

  GoalKeeper_Script& AddKeeper(const std::string& tag, kick::Vec3 at) {
    kick::GameObject& o = engine.create_object(tag);
    o.set_tag(tag);
    o.transform().set_position(at);
    AddClips(o);
    auto& k = o.add_component<GoalKeeper_Script>();
    k.set_enabled(false);
    return k;
  }
};

}  // namespace referee_test
