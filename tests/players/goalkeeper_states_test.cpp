#include <cmath>
#include <vector>

#include "goalkeeper_test_support.h"
#include "platform/core/log.h"

namespace game {

namespace keeper_test {
namespace {

TEST_F(KeeperTest, SceneStartTakesTheSpotAndRests) {
  keeper->state = K::PASS_HAND;
  anim->set_speed("running", 0.25f);
  anim->set_speed("goalkeeper_clear_left_down", 3.0f);
  engine.step_frame();
  EXPECT_EQ(keeper->state, K::RESTING);
  ExpectNear(keeper->initial_Position, kSpot);
  EXPECT_FLOAT_EQ(anim->state("running")->speed(), 1.0f);
  EXPECT_FLOAT_EQ(anim->state("goalkeeper_clear_left_down")->speed(), 1.0f);
  EXPECT_TRUE(anim->is_playing("goalkeeper_rest"));
}

TEST_F(KeeperTest, ARestingKeeperRunsOutOnlyAtABallCloserThanTen) {
  struct Case {
    float distance;
    K::GoalKeeper_State then;
  } cases[] = {
      {9.9f, K::STOLE_BALL}, {10.0f, K::RESTING}, {10.1f, K::RESTING}, {3.0f, K::STOLE_BALL}};
  begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    keeper->state = K::RESTING;
    place_keeper(kSpot, 0);
    ball_object->transform().set_position(kSpot + Vec3{0, 0, c.distance});
    engine.step_frame();
    EXPECT_EQ(keeper->state, c.then);
  }
}

TEST_F(KeeperTest, RestingStandsUprightAndWatchesTheBall) {
  begin();
  capsule->set_direction(kick::CapsuleCollider::kAxisX);
  ball_object->transform().set_position(kSpot + Vec3{-12, 3, 12});
  engine.step_frame();
  EXPECT_EQ(capsule->direction(), kick::CapsuleCollider::kAxisY);
  // Facing is level: the ball's height does not tip the keeper.
  ExpectNear(keeper_forward(), glm::normalize(Vec3{-1, 0, 1}));
  EXPECT_EQ(keeper->state, K::RESTING);
}

TEST_F(KeeperTest, ChasingTurnsTenDegreesPerUnitOfSteerAndRunsAtSix) {
  begin();
  ball_object->transform().set_position(kSpot + Vec3{4, 0.22f, 6});
  keeper->state = K::STOLE_BALL;
  for (int frame = 0; frame < 20; ++frame) {
    Vec3 local =
        keeper_object->transform().inverse_transform_point(ball_object->transform().position());
    float steer = local.x / glm::length(local);
    Vec3 before = keeper_position(), facing = keeper_forward();
    engine.step_frame();
    ASSERT_EQ(keeper->state, K::STOLE_BALL);
    EXPECT_NEAR(yaw_between(facing, keeper_forward()), steer * 10.0f, 1e-3f);
    ExpectNear(keeper_position() - before, keeper_forward() * (6.0f / 60.0f));
  }
  EXPECT_TRUE(anim->is_playing("running"));
}

// Back to the spot: every frame turns by steer × 10 and walks 6 units a second along the
// new facing; the first frame that starts within 1.0 of the spot rests, and the keeper
// then faces the ball.
TEST_F(KeeperTest, GoOriginWalksBackToTheSpotAndThenWatchesTheBall) {
  struct Case {
    Vec3 offset;
    float yaw;
  } cases[] = {{{8, 0, 6}, 200}, {{-5, 0, 9}, 30}, {{0.5f, 0, 3}, 90}, {{-3, 0, -0.5f}, -120}};
  begin();
  ball_object->transform().set_position({20, 0.52f, 10});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.z);
    place_keeper(kSpot + c.offset, c.yaw);
    keeper->state = K::GO_ORIGIN;
    int frames = 0;
    for (; frames < 1000 && keeper->state == K::GO_ORIGIN; ++frames) {
      Vec3 local = keeper_object->transform().inverse_transform_point(keeper->initial_Position);
      float d = glm::length(local);
      float steer = local.x / d;
      Vec3 before = keeper_position(), facing = keeper_forward();
      engine.step_frame();
      EXPECT_NEAR(yaw_between(facing, keeper_forward()), steer * 10.0f, 1e-3f);
      ExpectNear(keeper_position() - before, keeper_forward() * 0.1f);
      EXPECT_EQ(keeper->state == K::RESTING, d < 1.0f);
    }
    ASSERT_EQ(keeper->state, K::RESTING);
    EXPECT_LT(glm::distance(keeper_position(), kSpot), 1.1f);
    EXPECT_NEAR(keeper_position().y, kSpot.y, 1e-4f);
    engine.step_frame();
    EXPECT_EQ(keeper->state, K::RESTING);
    Vec3 to_ball = ball_object->transform().position() - keeper_position();
    ExpectNear(keeper_forward(), glm::normalize(Vec3{to_ball.x, 0, to_ball.z}));
  }
}

TEST_F(KeeperTest, StandingOnTheSpotInGoOriginRestsWithoutSpinning) {
  begin();
  place_keeper(kSpot, 30);
  keeper->state = K::GO_ORIGIN;
  engine.step_frame();
  EXPECT_EQ(keeper->state, K::RESTING);
  EXPECT_NEAR(yaw_between(kick::from_euler({0, 30, 0}) * kick::kForward, keeper_forward()), 0,
              1e-3f);
  EXPECT_FALSE(std::isnan(keeper_forward().x));
}

// The whole hold: pick-up clip, catch clip, 1.0 s in the hand, the throw at 0.65 of the
// throw clip, then back to the spot.
TEST_F(KeeperTest, HoldAndThrowOut) {
  begin();
  centre->transform().set_position({0, 2.3f, 0});  // above the keeper: the look is 3D
  place_keeper(kSpot + Vec3{1, 0, 3}, 0);
  ball_at_local({0, 0.3f, 0.5f});
  ball_body->set_velocity({0, 0, -12});
  keeper->state = K::GET_BALL_DOWN;
  anim->play("goalkeeper_get_ball_front");

  auto expect_in_hand = [&] {
    ExpectNear(ball_object->transform().position(), hand->transform().position());
    EXPECT_LT(std::abs(glm::dot(ball_object->transform().rotation(), hand->transform().rotation())),
              1.0001f);
    EXPECT_GT(std::abs(glm::dot(ball_object->transform().rotation(), hand->transform().rotation())),
              0.9999f);
  };

  // Picking up: glued, still a physical ball.
  int frames = 0;
  while (keeper->state == K::GET_BALL_DOWN && frames++ < 100) {
    engine.step_frame();
    expect_in_hand();
  }
  EXPECT_EQ(frames, 31);  // 0.5 s clip, seen over in the frame after it ends
  ASSERT_EQ(keeper->state, K::UP_WITH_BALL);
  EXPECT_FALSE(ball_body->is_kinematic());
  EXPECT_TRUE(anim->is_playing("goalkeeper_catch_ball"));

  // Catch clip: glued, then turned to look straight at the centre (so the ball sits where
  // the hand was before the turn), not yet kinematic.
  while (anim->is_playing("goalkeeper_catch_ball") && frames++ < 200) {
    Vec3 hand_before = hand->transform().position();
    engine.step_frame();
    ExpectNear(ball_object->transform().position(), hand_before);
    if (anim->is_playing("goalkeeper_catch_ball")) EXPECT_FALSE(ball_body->is_kinematic());
  }
  Vec3 to_centre = glm::normalize(centre->transform().position() - keeper_position());
  ExpectNear(keeper_forward(), to_centre);
  EXPECT_GT(to_centre.y, 0.01f);

  // Standing with the ball: kinematic, glued, and the first throw comes 1.0 s later.
  int held = 0;
  while (keeper->state == K::UP_WITH_BALL && held < 400) {
    engine.step_frame();
    ++held;
    EXPECT_TRUE(ball_body->is_kinematic());
    if (keeper->state == K::UP_WITH_BALL) expect_in_hand();
  }
  ASSERT_EQ(keeper->state, K::PASS_HAND);
  EXPECT_NEAR(held, 60, 1);
  EXPECT_GE(keeper->timeToSacar, 2.0f);
  EXPECT_LE(keeper->timeToSacar, 5.0f);
  EXPECT_TRUE(anim->is_playing("goalkeeper_throw_out"));

  // Throwing: the frame step of frame N sees the clip time left by frame N-1.
  Vec3 facing = keeper_forward();
  float seen = anim->normalized_time("goalkeeper_throw_out");
  int releases = 0;
  while (keeper->state == K::PASS_HAND && frames++ < 400) {
    bool was_kinematic = ball_body->is_kinematic();
    Vec3 hand_before = hand->transform().position();
    engine.step_frame();
    if (was_kinematic && !ball_body->is_kinematic()) {
      ++releases;
      EXPECT_GT(seen, 0.65f);
    } else if (ball_body->is_kinematic()) {
      EXPECT_LT(seen, 0.65f + 1e-6f);
      ExpectNear(ball_object->transform().position(), hand_before);
    }
    seen = anim->normalized_time("goalkeeper_throw_out");
  }
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(keeper->state, K::GO_ORIGIN);

  // One force of forward × 5000 + (0, 1300, 0): a velocity change of F × 0.02 / m.
  engine.run_frames(3);
  Vec3 expected = (facing * 5000.0f + Vec3{0, 1300, 0}) * (0.02f / kBallMass);
  ExpectNear(ball_body->velocity(), expected, 1e-2f);
}

TEST_F(KeeperTest, TimeToSacarCarriesOverAndLaterHoldsLastTwoToFiveSeconds) {
  begin();
  ball_object->transform().set_position(kSpot + Vec3{0, 1, 1});
  std::vector<float> holds;
  float planned = keeper->timeToSacar;
  for (int hold = 0; hold < 5; ++hold) {
    SCOPED_TRACE(hold);
    ball_body->set_is_kinematic(false);
    keeper->state = K::UP_WITH_BALL;  // catch clip already over
    int frames = 0;
    while (keeper->state == K::UP_WITH_BALL && frames < 400) {
      engine.step_frame();
      ++frames;
    }
    ASSERT_EQ(keeper->state, K::PASS_HAND);
    EXPECT_NEAR(frames / 60.0f, planned, 1.5f / 60.0f);
    planned = keeper->timeToSacar;
    EXPECT_GE(planned, 2.0f);
    EXPECT_LE(planned, 5.0f);
    holds.push_back(planned);
    anim->stop();
  }
  // Random, not one fixed value.
  EXPECT_NE(holds.front(), holds.back());
}

TEST_F(KeeperTest, GoalKickStateLeavesTheKeeperToTheReferee) {
  begin();
  place_keeper(kSpot + Vec3{2, 0, 2}, 45);
  ball_object->transform().set_position(kSpot + Vec3{0, 0.22f, 3});
  keeper->state = K::GOAL_KICK;
  Vec3 before = keeper_position(), facing = keeper_forward();
  engine.run_frames(10);
  EXPECT_EQ(keeper->state, K::GOAL_KICK);
  ExpectNear(keeper_position(), before);
  ExpectNear(keeper_forward(), facing);
}

TEST(GoalKeeperNames, EveryStateHasItsName) {
  const char* names[] = {"RESTING",      "GO_ORIGIN",      "STOLE_BALL",     "GET_BALL_DOWN",
                         "UP_WITH_BALL", "PASS_HAND",      "GOAL_KICK",      "JUMP_LEFT",
                         "JUMP_RIGHT",   "JUMP_LEFT_DOWN", "JUMP_RIGHT_DOWN"};
  for (int i = 0; i <= 10; ++i)
    EXPECT_STREQ(K::to_string(static_cast<K::GoalKeeper_State>(i)), names[i]);
  EXPECT_STREQ(K::to_string(static_cast<K::GoalKeeper_State>(11)), "?");
}

}  // namespace
}  // namespace keeper_test

}  // namespace game
