#pragma once
// A small match for the referee's tests: the camera carrying the referee, the ball, the
// centre spot, the clock and two teams with their keepers. Everything but the referee is
// held (its own behaviour does not run), so each test sees only what the referee does;
// tests move the clock, the stick and the pass input by hand.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "match/hud.h"
#include "match/in_game_state.h"
#include "match/mini_match.h"
#include "match/sphere.h"
#include "match/stand_ins.h"
#include "match/tags.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/render_data.h"
#include "progress/constants.h"
#include "progress/fresh_run.h"
#include "progress/player_prefs_manager.h"

namespace game {

namespace referee_test {

inline constexpr float kBallMass = 7.0f;
inline constexpr float kGround = 0.3f;  // where everyone's feet are
inline const kick::Vec3 kCentre{0, kGround, 0};
inline const kick::Vec3 kHand{0.3f, 1.5f, 0.2f};  // the hand bone, in the player's frame

struct Spot {
  kick::Vec3 at;
  MatchPlayer::TypePlayer type = MatchPlayer::MIDDLER;
};

// Two defenders, a middler and two attackers per side in their own half.
inline std::vector<Spot> UserLineUp() {
  return {{{-10, kGround, -30}, MatchPlayer::DEFENDER},
          {{10, kGround, -30}, MatchPlayer::DEFENDER},
          {{0, kGround, -15}, MatchPlayer::MIDDLER},
          {{-8, kGround, -5}, MatchPlayer::ATTACKER},
          {{8, kGround, -5}, MatchPlayer::ATTACKER}};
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
    engine.events().set_writer(
        [this](const std::string& line) { events.push_back(nlohmann::json::parse(line)); });
  }

  // Builds the match; `extra` runs inside the same batch, before the creation steps.
  void Build(std::vector<Spot> user_spots = UserLineUp(),
             std::vector<Spot> rival_spots = RivalLineUp(), std::function<void()> extra = {}) {
    auto batch = engine.batch();
    referee = &match.AddReferee({.live = true, .camera = true});
    camera = &referee->game_object();
    match.AddMarker();
    centre = &match.AddCentre("Centre", kCentre);
    ball = &match.AddBall({.at = kCentre, .mass = kBallMass});
    body = match.body;
    clock = &match.AddClock(false);  // the tests move the minutes

    for (const Spot& s : user_spots) users.push_back(&AddPlayer(match_tags::kUserTeam, s));
    for (const Spot& s : rival_spots) rivals.push_back(&AddPlayer(match_tags::kRivalTeam, s));
    keeper = &AddKeeper(match_tags::kUserKeeper, {0, kGround, -49});
    rival_keeper = &AddKeeper(match_tags::kRivalKeeper, {0, kGround, 49});

    referee->GameMatchTime = 4;
    referee->localMaterial = local_kit;
    referee->visitMaterial = visit_kit;
    referee->localKeeperMaterial = local_keeper_kit;
    referee->visitKeeperMaterial = visit_keeper_kit;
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
    messages.emplace(engine);
  }

  // Players leave their creation step unselectable and kicking off; make them idle.
  void Settle() {
    for (auto* side : {&users, &rivals})
      for (StandInPlayer* p : *side) {
        p->temporallyUnselectable = false;
        p->set_state(MatchPlayer::RESTING);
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

  FreshRun run;
  kick::Engine engine{11};
  std::optional<MessageLog> messages;  // once AddSoundAndPopup is called
  mini_match::MiniMatch<StandInPlayer, StandInKeeper> match{engine};
  std::vector<nlohmann::json> events;
  kick::GameObject* camera = nullptr;
  InGameState_Script* referee = nullptr;
  kick::GameObject* centre = nullptr;
  Sphere* ball = nullptr;
  kick::RigidBody* body = nullptr;
  ScorerTimeHUD* clock = nullptr;
  std::vector<StandInPlayer*> users;
  std::vector<StandInPlayer*> rivals;
  StandInKeeper* keeper = nullptr;
  StandInKeeper* rival_keeper = nullptr;
  std::shared_ptr<kick::Material> local_kit = std::make_shared<kick::Material>();
  std::shared_ptr<kick::Material> visit_kit = std::make_shared<kick::Material>();
  std::shared_ptr<kick::Material> local_keeper_kit = std::make_shared<kick::Material>();
  std::shared_ptr<kick::Material> visit_keeper_kit = std::make_shared<kick::Material>();

 private:
  StandInPlayer& AddPlayer(std::string_view tag, const Spot& spot) {
    const std::string name = (tag == match_tags::kUserTeam ? "user " : "rival ") +
                             std::to_string(users.size() + rivals.size());
    auto& p = match.AddPlayer({.name = name,
                               .tag = tag,
                               .at = spot.at,
                               .clips = mini_match::SetPieceClips(),
                               .hand = kHand});
    p.type = spot.type;
    p.resetPosition = spot.at;
    return p;
  }

  StandInKeeper& AddKeeper(std::string_view tag, kick::Vec3 at) {
    return match.AddKeeper(
        {.name = std::string(tag), .tag = tag, .at = at, .clips = mini_match::SetPieceClips()});
  }
};

}  // namespace referee_test

}  // namespace game
