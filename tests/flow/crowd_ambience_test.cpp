// The crowd murmurs in midfield, swells as the ball nears a goal, holds its breath for the
// goal's own cheer, falls quiet while the match is frozen and follows the effects switch.

#include "flow/crowd_ambience.h"

#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "match/in_game_state.h"
#include "match/sphere.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace game {

namespace {

class Crowd : public ::testing::Test {
 protected:
  Crowd() {
    auto batch = engine.batch();
    kick::GameObject& camera = engine.create_object("Main Camera");
    referee = &camera.add_component<InGameState_Script>();
    referee->set_enabled(false);
    ball = &engine.create_object("Ball");
    referee->sphere = &ball->add_component<Sphere>();
    referee->sphere->set_enabled(false);
    crowd = &camera.add_component<CrowdAmbience>();
    crowd->referee = referee;
  }
  // The murmur's volume once it has settled where it is heading.
  float settled() {
    for (int i = 0; i < 600; ++i) engine.step_frame();
    return crowd->game_object().get_component<kick::AudioSource>()->volume();
  }

  kick::Engine engine;
  InGameState_Script* referee = nullptr;
  kick::GameObject* ball = nullptr;
  CrowdAmbience* crowd = nullptr;
};

TEST_F(Crowd, SwellsTowardsEitherGoalAndSettlesInMidfield) {
  referee->state = PLAYING;
  EXPECT_NEAR(settled(), CrowdAmbience::kQuiet, 0.01f);
  ball->transform().set_position({0, 0, 20});  // short of the stir: still a murmur
  EXPECT_NEAR(settled(), CrowdAmbience::kQuiet, 0.01f);
  ball->transform().set_position({0, 0, -38});
  const float stirring = settled();
  EXPECT_GT(stirring, CrowdAmbience::kQuiet + 0.01f);
  ball->transform().set_position({0, 0, 50});  // on the goal line
  const float roar = settled();
  EXPECT_GT(roar, stirring);
  EXPECT_NEAR(roar, CrowdAmbience::kRoar, 0.02f);
  ball->transform().set_position({0, 0, 0});
  EXPECT_NEAR(settled(), CrowdAmbience::kQuiet, 0.01f);
}

TEST_F(Crowd, HushesForTheGoalAFrozenMatchAndTheEffectsSwitch) {
  referee->state = GOAL;
  EXPECT_NEAR(settled(), 0, 0.01f);

  referee->state = PLAYING;
  engine.time().set_time_scale(0);  // paused: the fade runs on real time
  EXPECT_NEAR(settled(), 0, 0.01f);
  engine.time().set_time_scale(1);

  kick::GameObject& manager_object = [&]() -> kick::GameObject& {
    auto batch = engine.batch();
    return engine.create_object("AudioManager");
  }();
  AudioManager& audio = manager_object.add_component<AudioManager>();
  audio.sfxVolume = 0;
  engine.step_frame();
  ASSERT_EQ(AudioManager::Instance.get(), &audio);
  EXPECT_NEAR(settled(), 0, 0.001f);
  audio.sfxVolume = 1;
  EXPECT_NEAR(settled(), CrowdAmbience::kQuiet, 0.01f);
}

}  // namespace

}  // namespace game
