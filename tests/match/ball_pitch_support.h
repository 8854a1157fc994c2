#pragma once
// A small pitch for the ball, trigger and HUD tests: a camera with a held referee (its own
// state machine does not run, so each test sets the phase it needs), the selection marker,
// the ball with its shadow, and players whose own behaviour is held too.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "input/virtual_input.h"
#include "match/in_game_state.h"
#include "match/mini_match.h"
#include "match/sphere.h"
#include "match/stand_ins.h"
#include "match/tags.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/input/scripted_input.h"
#include "progress/constants.h"
#include "progress/fresh_run.h"

namespace game {

namespace pitch_test {

inline constexpr float kBallRadius = 0.22f;

class PitchTest : public ::testing::Test {
 protected:
  PitchTest() {
    engine.events().set_writer(
        [this](const std::string& line) { events.push_back(nlohmann::json::parse(line)); });
    engine.set_input_source(&script);
  }

  // Camera with the referee, marker, ball and shadow; call inside a batch.
  void AddPitch(bool ball_body = false) {
    referee = &match.AddReferee();
    referee->state = PLAYING;
    camera = &referee->game_object();
    marker = &match.AddMarker();
    ball = &match.AddBall({.live = true, .body = ball_body, .shadow = true});
    ball_object = match.ball_object;
    shadow = match.shadow;
  }

  // An outfield player standing at `at`; call inside a batch.
  StandInPlayer& AddPlayer(std::string_view tag, kick::Vec3 at, bool body = false) {
    const std::string name = (tag == match_tags::kUserTeam ? "user " : "rival ") +
                             std::to_string(users.size() + rivals.size());
    auto& p = match.AddPlayer({.name = name, .tag = tag, .at = at, .body = body});
    (tag == match_tags::kUserTeam ? users : rivals).push_back(&p);
    return p;
  }

  // A keeper standing at `at`; call inside a batch.
  StandInKeeper& AddKeeper(std::string_view tag, kick::Vec3 at, bool body = false) {
    return match.AddKeeper({.name = std::string(tag), .tag = tag, .at = at, .body = body});
  }

  // Players come out of their creation step unselectable; make them plain, idle players.
  void Settle() {
    for (auto* list : {&users, &rivals})
      for (StandInPlayer* p : *list) {
        p->temporallyUnselectable = false;
        p->set_state(StandInPlayer::RESTING);
        p->actualVelocityPlayer = kick::Vec3(0);
      }
  }

  // Sounds and messages are seen through the event log.
  void AddSoundAndPopup() {
    kick::GameObject& am = engine.create_object("AudioManager");
    am.add_component<kick::AudioSource>();
    am.add_component<AudioManager>();
    messages.emplace(engine);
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

  FreshRun run;
  kick::Engine engine;
  std::optional<MessageLog> messages;  // once AddSoundAndPopup is called
  mini_match::MiniMatch<StandInPlayer, StandInKeeper> match{engine};
  kick::ScriptedInput script;
  std::vector<nlohmann::json> events;
  kick::GameObject* camera = nullptr;
  InGameState_Script* referee = nullptr;
  kick::GameObject* marker = nullptr;
  kick::GameObject* ball_object = nullptr;
  Sphere* ball = nullptr;
  kick::GameObject* shadow = nullptr;
  std::vector<StandInPlayer*> users;
  std::vector<StandInPlayer*> rivals;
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

}  // namespace game
