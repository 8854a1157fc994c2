// The recorder keeps the newest frames of running play, each part's pose as it was drawn, and
// who of each side last had the ball since the kick-off.

#include "flow/play_recorder.h"

#include <gtest/gtest.h>

#include "match/in_game_state.h"
#include "match/mini_match.h"
#include "match/stand_ins.h"
#include "platform/core/engine.h"
#include "platform/render/render_data.h"

namespace {

using kick::Vec3;

// Moves its object one metre along x every frame of running time.
class Runner : public kick::Behaviour {
 public:
  void frame_step() override {
    if (delta_time() > 0) transform().translate({1, 0, 0});
  }
};

class Recorder : public ::testing::Test {
 protected:
  Recorder() {
    auto batch = engine.batch();
    match.AddReferee();
    match.AddBall({});
    user = &match.AddPlayer({.name = "Local_9", .tag = match_tags::kUserTeam}).game_object();
    rival = &match.AddPlayer({.name = "Visit_10", .tag = match_tags::kRivalTeam}).game_object();
    keeper =
        &match.AddKeeper({.name = "Keeper_Oponent", .tag = match_tags::kRivalKeeper}).game_object();
    runner = &engine.create_object("Runner");
    runner->add_component<Runner>();
    runner->add_component<kick::MeshRenderer>().mesh = std::make_shared<kick::Mesh>();
    runner->get_component<kick::MeshRenderer>()->material = std::make_shared<kick::Material>();
    recorder = &engine.create_object("Recorder").add_component<PlayRecorder>();
  }

  kick::Engine engine;
  mini_match::MiniMatch<StandInPlayer, StandInKeeper> match{engine};
  kick::GameObject* user = nullptr;
  kick::GameObject* rival = nullptr;
  kick::GameObject* keeper = nullptr;
  kick::GameObject* runner = nullptr;
  PlayRecorder* recorder = nullptr;
};

TEST_F(Recorder, KeepsTheNewestFramesOfRunningPlayInAFixedRing) {
  recorder->Track(*runner);
  ASSERT_EQ(recorder->tracks(), 1u);
  const size_t bytes = recorder->memory_bytes();
  EXPECT_EQ(bytes, PlayRecorder::kFrames * sizeof(PlayRecorder::Pose));

  engine.run_frames(PlayRecorder::kFrames + 50);
  ASSERT_EQ(recorder->recorded(), PlayRecorder::kFrames + 50);
  EXPECT_EQ(recorder->oldest(), 50);
  // The runner stands at x = n after frame n (frames count from 1; the recorder from 0).
  for (int64_t f : {int64_t{50}, int64_t{200}, recorder->recorded() - 1})
    EXPECT_FLOAT_EQ(recorder->pose(f, 0).position.x, static_cast<float>(f + 1)) << f;
  EXPECT_EQ(recorder->pose(100, 0).scale, Vec3(1));
  EXPECT_EQ(recorder->memory_bytes(), bytes) << "recording never grows the ring";

  // A frozen match and a replay reading the frames add none; a part not drawn has no size.
  engine.time().set_time_scale(0);
  engine.run_frames(10);
  engine.time().set_time_scale(1);
  recorder->paused = true;
  engine.run_frames(10);
  recorder->paused = false;
  EXPECT_EQ(recorder->recorded(), PlayRecorder::kFrames + 50);
  runner->get_component<kick::MeshRenderer>()->visible = false;
  engine.step_frame();
  EXPECT_EQ(recorder->pose(recorder->recorded() - 1, 0).scale, Vec3(0));

  recorder->Clear();
  EXPECT_EQ(recorder->oldest(), recorder->recorded());
}

TEST_F(Recorder, RemembersEachSidesLastTouchUntilTheKickOff) {
  recorder->referee = match.referee;
  InGameState_Script& referee = *match.referee;
  referee.state = PLAYING;
  engine.step_frame();
  EXPECT_EQ(recorder->LastTouchOf(true), nullptr);

  referee.BallTouchedBy(*user);
  engine.step_frame();
  referee.BallTouchedBy(*keeper);  // a keeper's touch counts for its side
  engine.step_frame();
  EXPECT_EQ(recorder->LastTouchOf(true), user);
  EXPECT_EQ(recorder->LastTouchOf(false), keeper);

  // Carrying the ball counts, and so does taking a set piece.
  match.ball->set_owner(rival);
  engine.step_frame();
  EXPECT_EQ(recorder->LastTouchOf(false), rival);
  match.ball->set_owner(nullptr);
  referee.candidateToThrowIn = keeper;
  referee.state = CORNER_DOING;
  engine.step_frame();
  EXPECT_EQ(recorder->LastTouchOf(false), keeper);
  EXPECT_EQ(recorder->LastTouchOf(true), user);

  referee.state = PREPARE_TO_KICK_OFF;
  engine.step_frame();
  EXPECT_EQ(recorder->LastTouchOf(true), nullptr) << "nothing before a kick-off counts after it";
  EXPECT_EQ(recorder->LastTouchOf(false), nullptr);
}

}  // namespace
