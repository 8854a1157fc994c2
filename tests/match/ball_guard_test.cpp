// The ball found outside the pitch's space is brought back as the rules would restart play,
// and the match counts it.

#include "match/ball_guard.h"

#include <gtest/gtest.h>

#include "ball_pitch_support.h"
#include "match/pitch_triggers.h"
#include "platform/physics/rigid_body.h"

namespace game {

namespace {

using kick::Vec3;
using pitch_test::ExpectNear;
using pitch_test::PitchTest;

// Grass height and ball radius together put the centre of a resting ball at y = 0.52, the height
// the guard is expected to bring it back to.
constexpr float kGrass = 0.3f;
constexpr float kRadius = 0.22f;

// Sets a guard on a ball with a real body, beside one goal line complete with keeper, corner spots
// and goal kick spot, so that a restart has everything it refers to.
class BallGuardTest : public PitchTest {
 protected:
  void SetUp() override {
    {
      auto batch = engine.batch();
      AddPitch(/*ball_body=*/true);
      AddSoundAndPopup();
      StandInKeeper& keeper = AddKeeper("GoalKeeper_Oponent", {0, kGrass, 49});
      kick::GameObject& line = engine.create_object("Goal line");
      line.set_tag("Corner_Oponent");
      line.transform().set_position({20, kGrass, 52});
      goal_line = &line.add_component<Corner_Script>();
      // The spot at x = -31.5 becomes downPosition and the one at x = 31.5 becomes upPosition; the
      // corner case below relies on which is which.
      for (float side : {-1.0f, 1.0f}) {
        kick::GameObject& spot = engine.create_object(side < 0 ? "corner L" : "corner R");
        spot.transform().set_position({side * 31.5f, kGrass + kRadius, 49.5f});
        (side < 0 ? goal_line->downPosition : goal_line->upPosition) = &spot;
      }
      goal_line->area = &engine.create_object("corner zone");
      goal_line->point_goalkick = &engine.create_object("goal kick spot");
      goal_line->goalKeeper = &keeper.game_object();
      goal_line->sphere = ball;
      goal_line->referee = referee;
      guard = &ball_object->add_component<BallGuard>();
      guard->sphere = ball;
      guard->referee = referee;
      // The floor of the space is 0.3 - 0.22 = 0.08, below the centre of a resting ball, so a ball
      // lying on the grass counts as inside.
      guard->spaceMin = {-37.5f, kGrass - kRadius, -56.8f};
      guard->spaceMax = {37.5f, kGrass + 40, 56.8f};
      guard->halfWidth = 32;
      guard->halfLength = 50;
      // Added to the half sizes this gives the places just over the line: 32 + 0.28 = 32.28 at the
      // side and 50 + 0.28 = 50.28 behind the goal.
      guard->overTheLine = 0.28f;
      guard->ballRadius = kRadius;
      ball_object->transform().set_position({0, kGrass + kRadius, 0});
    }
    // A frame with the ball in mid-pitch must count nothing, which makes zero the starting point
    // for the counts in the tests.
    engine.step_frame();
    ASSERT_EQ(Counted(), 0);
    body = ball_object->get_component<kick::RigidBody>();
  }
  // The ball found at `at`, falling on as it would with nothing to stop it.
  void Escape(Vec3 at) {
    ball_object->transform().set_position(at);
    // The fast fall shows whether the guard also stops the ball; moving it back alone would leave
    // it dropping at 20 units a second.
    body->set_velocity({0, -20, 0});
    engine.step_frame();
  }
  int Counted() const { return referee->play_record().ball_brought_back(); }

  Corner_Script* goal_line = nullptr;
  BallGuard* guard = nullptr;
  kick::RigidBody* body = nullptr;
};

TEST_F(BallGuardTest, InPlayItRestartsAsTheRulesWouldAndCountsIt) {
  struct Case {
    const char* what;
    Vec3 found;
    InGameState then;
    Vec3 put;  // where the ball is brought back to, still
  } cases[] = {
      {"past the boards beside the pitch",
       {39, 0.5f, 10},
       THROW_IN,
       {32.28f, kGrass + kRadius, 10}},
      {"through the grass", {5, -1, 20}, PLAYING, {5, kGrass + kRadius, 20}},
      {"past the boards behind a goal", {12, 0.6f, 58}, CORNER, {12, kGrass + kRadius, 50.28f}},
  };
  // The referee's record is not reset between cases, so the expected count climbs by one with
  // each.
  int count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    referee->set_state(PLAYING);
    referee->timeToChangeState = -1;
    ball->set_owner(nullptr);
    // Emptied for each case, so that exactly one ball_guard entry can be demanded after the
    // escape.
    events.clear();
    Escape(c.found);
    EXPECT_EQ(referee->state, c.then);
    EXPECT_EQ(Counted(), ++count);
    ASSERT_EQ(Events("ball_guard").size(), 1u);
    // The entry holds the state the ball was lost in, not the one the restart moves to.
    EXPECT_EQ(Events("ball_guard")[0]["state"], "PLAYING");
    if (c.then == PLAYING) {
      // Only the height changes here: y goes from -1 to 0.52, while x and z stay at 5 and 20.
      ExpectNear(ball_object->transform().position(), c.put, 0.05f);
      ExpectNear(body->velocity(), Vec3{0}, 0.5f);
    } else if (c.then == THROW_IN) {
      ExpectNear(referee->positionSide, c.put, 0.05f);
      EXPECT_GT(referee->timeToChangeState, 1.9f) << "the usual hold-off before the restart";
    } else {
      EXPECT_EQ(referee->cornerTrigger.get(), &goal_line->game_object());
      // From x = 12 the spot at 31.5 is 19.5 away along the line and the one at -31.5 is 43.5
      // away.
      EXPECT_EQ(referee->cornerSource.get(), goal_line->upPosition.get()) << "the nearer spot";
    }
  }
}

// Out of play already, the restart coming will place the ball: the guard only keeps it in
// sight on the pitch. A ball the game holds still it leaves alone.
TEST_F(BallGuardTest, OutOfPlayItOnlyBringsTheBallBack) {
  referee->set_state(THROW_IN);
  referee->timeToChangeState = 1.5f;
  Escape({45, 8, -3});
  EXPECT_EQ(referee->state, THROW_IN);
  EXPECT_EQ(Counted(), 1);
  // The ball comes back to the line itself, x = 32, without the extra 0.28 that a throw-in
  // position gets.
  ExpectNear(ball_object->transform().position(), {32, kGrass + kRadius, -3}, 0.05f);

  // A kinematic body is the sign that the game holds the ball: the same spot that was corrected a
  // moment ago is now left alone and not counted.
  body->set_is_kinematic(true);
  ball_object->transform().set_position({45, 8, -3});
  engine.step_frame();
  EXPECT_EQ(Counted(), 1);
  ExpectNear(ball_object->transform().position(), {45, 8, -3});
}

}  // namespace

}  // namespace game
