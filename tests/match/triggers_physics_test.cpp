/*
 * Moves a ball, a player and a keeper through trigger volumes under the physics world and checks
 * how the referee, the sounds, the score text and the net respond. The fixture builds each volume
 * as a box carrying one script, wired by hand to the ball, referee, keeper or net it needs. A test
 * then places a body, gives it a velocity or shifts it every frame, and steps until a state
 * changes. The numbers it expects follow from the box positions and sizes, so moving a volume
 * means working them out again.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ball_pitch_support.h"
#include "match/hud.h"
#include "match/layers.h"
#include "match/pitch_triggers.h"
#include "platform/physics/box_collider.h"
#include "platform/render/render_data.h"
#include "platform/ui/text.h"

namespace game {

namespace {

using kick::Vec3;
using pitch_test::PitchTest;
using PS = StandInPlayer;

// The far half of a pitch with real volumes: the ball and the bodies move under the
// physics world and the volumes hear about them from its steps.
class PitchVolumes : public PitchTest {
 protected:
  // The inner braces end the batch before the first step, so the scripts have their ball, referee
  // and keeper assigned before a frame runs.
  void SetUp() override {
    {
      auto batch = engine.batch();
      AddPitch(/*ball_body=*/true);
      AddSoundAndPopup();
      runner = &AddPlayer("PlayerTeam1", {29, 0.3f, -10}, /*body=*/true);
      keeper = &AddKeeper("GoalKeeper_Oponent", {4, 0.3f, 44}, /*body=*/true);

      // Centred on x 33.5 and 3 wide, the box has its inner face at x 32, which is where the
      // throw-in test expects the crossing.
      auto& touch_line =
          Volume("Touch line", {33.5f, 1, 0}, {3, 4, 110}).add_component<Banda_Script>();
      touch_line.sphere = ball;
      touch_line.referee = referee;

      // Covers x 8 to 32 and z 50 to 53, beside the goal box, which ends at x 3.66, so a central
      // shot does not touch it.
      auto& line = Volume("Goal line", {20, 1, 51.5f}, {24, 4, 3});
      line.set_tag("Corner_Oponent");
      goal_line = &line.add_component<Corner_Script>();
      up = &engine.create_object("corner up");
      up->transform().set_position({32, 0.3f, 50});
      down = &engine.create_object("corner down");
      down->transform().set_position({-32, 0.3f, 50});
      goal_line->upPosition = up;
      goal_line->downPosition = down;
      goal_line->goalKeeper = &keeper->game_object();
      goal_line->sphere = ball;
      goal_line->referee = referee;

      kick::GameObject& net_object = engine.create_object("net");
      net_object.transform().set_position({0, 0.3f, 51});
      net = &net_object.add_component<kick::MeshRenderer>();
      net->mesh = std::make_shared<kick::Mesh>();
      net->mesh->vertices = {{0, 1, 0}, {0, 1, 1.9f}};
      net->mesh->normals = {{0, 0, -1}, {0, 0, -1}};
      goal = &Volume("Goal", {0, 1.52f, 51}, {7.32f, 2.44f, 2}).add_component<Goal_Script>();
      goal->goalKeeper = &keeper->game_object();
      goal->ingame = referee;
      goal->sphere = ball;
      goal->red = net;

      // Spans z 33.5 to 50; the near edge at 33.5 is the one the keeper test measures against.
      Volume("Penalty area", {0, 1, 41.75f}, {40.3f, 4, 16.5f}).add_component<Area_Script>();

      kick::GameObject& hud = engine.create_object("score");
      score_text = &hud.add_component<kick::Text>();
      hud.add_component<ScoreHUD>().inGame = referee;
    }
    engine.step_frame();
    Settle();
    // Drops what the set-up frames logged, so a test finds only the events it caused.
    events.clear();
  }

  // The position is the centre of the box and the size its full extent. The object is returned so
  // that the caller can add the script that reacts to the trigger.
  kick::GameObject& Volume(const std::string& name, Vec3 at, Vec3 size) {
    kick::GameObject& o = engine.create_object(name);
    o.set_layer(match_layers::kIgnoreRaycast);
    o.transform().set_position(at);
    auto& box = o.add_component<kick::BoxCollider>();
    box.set_size(size);
    box.set_is_trigger(true);
    return o;
  }

  // Steps until `done` holds, at most `limit` frames; the frames it took, or -1.
  template <class F>
  int StepUntil(F done, int limit = 120) {
    // Steps before it checks, so a condition that already holds still takes one frame and returns
    // 1. The condition may also move a body, as the player and keeper tests do, and then runs once
    // a frame.
    for (int i = 1; i <= limit; ++i) {
      engine.step_frame();
      if (done()) return i;
    }
    return -1;
  }

  // Plain pointers to objects that the engine holds, filled in by SetUp for each test.
  PS* runner = nullptr;
  StandInKeeper* keeper = nullptr;
  Corner_Script* goal_line = nullptr;
  Goal_Script* goal = nullptr;
  kick::MeshRenderer* net = nullptr;
  kick::GameObject* up = nullptr;
  kick::GameObject* down = nullptr;
  kick::Text* score_text = nullptr;
};

TEST_F(PitchVolumes, BallRollingOverTheTouchLineGivesAThrowInWhereItCrossed) {
  ball_object->transform().set_position({29, 0.52f, 3});
  // Three units to the face at speed 8 take at most 0.375 seconds, well inside the frame limit.
  ball->body()->set_velocity({8, 0, 0});
  ASSERT_GT(StepUntil([&] { return referee->state != PLAYING; }), 0);
  EXPECT_EQ(referee->state, THROW_IN);
  EXPECT_FLOAT_EQ(referee->timeToChangeState, 2.0f);
  EXPECT_GT(referee->positionSide.x, 31.5f);
  EXPECT_LT(referee->positionSide.x, 32.5f);
  // The velocity has no z part, so the stored place must keep the starting z of 3.
  EXPECT_NEAR(referee->positionSide.z, 3, 1e-3f);
  EXPECT_EQ(Sounds("Whistle"), 1);

  // Staying in the volume is not entering it again.
  engine.run_frames(30);
  EXPECT_EQ(Sounds("Whistle"), 1);
}

TEST_F(PitchVolumes, APlayerRunningOverTheTouchLineIsSentBack) {
  const int frames = StepUntil([&] {
    // The player is shifted by its transform, not a velocity: from x 29 at 0.1 a frame its centre
    // needs 30 frames to reach 32.
    runner->transform().translate({0.1f, 0, 0});
    return runner->state == PS::GO_ORIGIN;
  });
  ASSERT_GT(frames, 0);
  EXPECT_TRUE(runner->temporallyUnselectable);
  EXPECT_FLOAT_EQ(runner->timeToBeSelectable, 0.5f);
  EXPECT_EQ(referee->state, PLAYING);
  EXPECT_EQ(Sounds("Whistle"), 1);
}

TEST_F(PitchVolumes, BallOverTheGoalLineBesideTheGoalGivesASetPieceFromTheNearerCorner) {
  ball_object->transform().set_position({20, 0.52f, 47});
  ball->body()->set_velocity({0, 0, 8});
  ASSERT_GT(StepUntil([&] { return referee->state != PLAYING; }), 0);
  EXPECT_EQ(referee->state, CORNER);
  // The ball crosses near x 20, which is 12 from the corner at 32 and 52 from the one at -32.
  EXPECT_EQ(referee->cornerSource.get(), up);
  EXPECT_EQ(referee->cornerTrigger.get(), &goal_line->game_object());
  EXPECT_EQ(Sounds("Whistle"), 1);
}

TEST_F(PitchVolumes, AShotInCountsOnceAndTheScoreLineShowsItInTheSameFrame) {
  ball_object->transform().set_position({0, 1.2f, 40});
  // Ten units to the goal box at speed 20 take about half a second, which leaves most of the 120
  // frames for the ball to lie in the net.
  ball->body()->set_velocity({0, 0, 20});
  const uint64_t revision = net->mesh->revision;
  int frame_of_goal = -1;
  for (int i = 0; i < 120; ++i) {
    engine.step_frame();
    // Compared after every step, so a score text that lags by a single frame fails on the frame of
    // the goal.
    ASSERT_EQ(score_text->text,
              fmt::format("{} - {}", referee->score_local, referee->score_visiting))
        << "frame " << i;
    if (frame_of_goal < 0 && referee->score_local == 1) {
      frame_of_goal = i;
      ball->body()->set_velocity(Vec3(0));  // the ball comes to rest in the net
    }
  }
  ASSERT_GE(frame_of_goal, 0);
  EXPECT_EQ(score_text->text, "1 - 0");
  EXPECT_EQ(referee->score_visiting, 0);
  EXPECT_EQ(Events("goal").size(), 1u);
  EXPECT_EQ(Sounds("Goal"), 1);
  EXPECT_EQ(referee->state, GOAL);
  EXPECT_EQ(keeper->state, StandInKeeper::GOAL_KICK);
  // The ball stays in the goal: the net is re-shaped every physics step meanwhile.
  EXPECT_GT(net->mesh->revision, revision + 40);
}

TEST_F(PitchVolumes, AKeeperSteppingOutOfItsAreaTurnsBackAtOnce) {
  keeper->state = StandInKeeper::STOLE_BALL;
  engine.run_frames(5);
  EXPECT_EQ(keeper->state, StandInKeeper::STOLE_BALL);  // inside, entering changes nothing
  const int frames = StepUntil([&] {
    keeper->transform().translate({0, 0, -0.2f});
    return keeper->state == StandInKeeper::GO_ORIGIN;
  });
  ASSERT_GT(frames, 0);
  // Its capsule left the area when its centre was within a radius of the edge.
  EXPECT_LT(keeper->transform().position().z, 33.5f + 0.35f + 0.2f);
  // The capsule is fully out when its centre is at 33.5 - 0.35 = 33.15; the bound of 32.65 leaves
  // room for two more steps of 0.2.
  EXPECT_GT(keeper->transform().position().z, 33.5f - 0.35f - 0.5f);
}

}  // namespace

}  // namespace game
