/*
 * Checks what the match shows around play: where the camera stands in the phases listed here, and
 * the score text. The camera tests set the referee's phase by hand, step the engine and compare
 * the camera with a place worked out from the ball or the corner taker. The score test builds its
 * own small engine with a switched-off referee and writes the scores straight into it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ball_pitch_support.h"
#include "match/hud.h"
#include "platform/ui/text.h"

namespace game {

namespace {

using kick::Vec3;
using pitch_test::ExpectNear;
using pitch_test::PitchTest;

class MatchCamera : public PitchTest {
 protected:
  void SetUp() override {
    {
      auto batch = engine.batch();
      AddPitch();
      follower = &camera->add_component<Camera_Script>();
      follower->target = ball_object;
      follower->targetOffsetPos = {0, 8, -14};
      follower->inGame = referee;
      taker = &AddPlayer("PlayerTeam1", {31, 0.3f, 49});
    }
    Settle();
    // Ball and camera are placed after Settle(), so these are the positions a test starts from.
    ball_object->transform().set_position({10, 0.52f, 20});
    camera->transform().set_position({-30, 20, -40});
  }
  // Reads the ball's position at the time of the call, so the resting place moves with the ball.
  Vec3 Rest() const { return ball_object->transform().position() + follower->targetOffsetPos; }
  void ExpectLooksAtBall() {
    ExpectNear(camera->transform().forward(),
               glm::normalize(ball_object->transform().position() - camera->transform().position()),
               1e-4f);
  }

  Camera_Script* follower = nullptr;
  StandInPlayer* taker = nullptr;
};

TEST_F(MatchCamera, FollowsFivePercentOfTheRemainingWayAFrameInPlayAndKickOffs) {
  for (InGameState s : {PLAYING, PREPARE_TO_KICK_OFF, GOAL_KICK_RUNNING, GOAL_KICK_KICKING}) {
    SCOPED_TRACE(to_string(s));
    referee->state = s;
    // Without this reset the second phase would start almost at the resting place and prove
    // little.
    camera->transform().set_position({-30, 20, -40});
    const Vec3 start = camera->transform().position();
    engine.step_frame();
    ExpectNear(follower->oldPos, start);
    // Here the way left is (40, -11.48, 46), so the first frame moves the camera by (2, -0.574,
    // 2.3).
    ExpectNear(camera->transform().position(), start + (Rest() - start) * 0.05f);
    ExpectLooksAtBall();

    engine.run_frames(59);
    // Each frame leaves 95 percent of the gap, so after 1 + 59 frames 0.95^60, about 4.6 percent,
    // remains: some 2.9 of the first 62. This holds only while the ball stands still.
    EXPECT_NEAR(glm::distance(camera->transform().position(), Rest()),
                glm::distance(start, Rest()) * std::pow(0.95f, 60), 1e-3f);
    ExpectLooksAtBall();
  }
}

TEST_F(MatchCamera, StandsBehindTheCornerTakerLookingAtTheBall) {
  taker->transform().set_rotation(kick::angle_axis(-135, kick::kUp));
  for (InGameState s : {CORNER_CHASING, CORNER_DOING}) {
    SCOPED_TRACE(to_string(s));
    referee->state = s;
    referee->candidateToThrowIn = &taker->game_object();
    camera->transform().set_position({-30, 20, -40});
    engine.step_frame();
    const kick::Transform& t = taker->transform();
    // One frame has to be enough: the corner view is taken at once from across the pitch, not
    // eased into.
    ExpectNear(camera->transform().position(), t.position() - 15.0f * t.forward() + 3.0f * t.up());
    ExpectLooksAtBall();
  }
}

TEST_F(MatchCamera, HoldsStillInEveryOtherPhase) {
  camera->transform().set_rotation(kick::angle_axis(20, {0, 1, 0.2f}));
  const Vec3 at = camera->transform().position();
  const kick::Quat facing = camera->transform().rotation();
  referee->candidateToThrowIn = &taker->game_object();
  for (InGameState s : {KICK_OFF, GOAL, THROW_IN, THROW_IN_CHASING, THROW_IN_DOING, THROW_IN_DONE,
                        CORNER, CORNER_DOING_2, CORNER_DONE, GOAL_KICK}) {
    SCOPED_TRACE(to_string(s));
    referee->state = s;
    // The ball moves in each phase, and a taker is set above, so a camera that still followed or
    // turned to either would be caught.
    ball_object->transform().translate({1, 0, 1});
    engine.run_frames(3);
    ExpectNear(camera->transform().position(), at);
    EXPECT_NEAR(glm::angle(camera->transform().rotation() * glm::inverse(facing)), 0, 1e-4f);
  }
  // A corner with no taker chosen yet leaves the camera where it is too.
  referee->candidateToThrowIn = nullptr;
  referee->state = CORNER_CHASING;
  engine.step_frame();
  ExpectNear(camera->transform().position(), at);
}

TEST(ScoreLine, ShowsBothScoresAfterEveryFrame) {
  kick::Engine engine;
  InGameState_Script* referee = nullptr;
  kick::Text* label = nullptr;
  {
    auto batch = engine.batch();
    kick::GameObject& cam = engine.create_object("camera");
    cam.set_tag("MainCamera");
    referee = &cam.add_component<InGameState_Script>();
    // Switched off so that the scores change only where this test writes them.
    referee->set_enabled(false);
    kick::GameObject& hud = engine.create_object("score");
    label = &hud.add_component<kick::Text>();
    hud.add_component<ScoreHUD>().inGame = referee;
  }
  engine.step_frame();
  EXPECT_EQ(label->text, "0 - 0");
  referee->score_local = 2;
  referee->score_visiting = 1;
  engine.step_frame();
  EXPECT_EQ(label->text, "2 - 1");
  // Ten shows that the scores are not padded or cut to one digit.
  referee->score_visiting = 10;
  engine.step_frame();
  EXPECT_EQ(label->text, "2 - 10");
}

}  // namespace

}  // namespace game
