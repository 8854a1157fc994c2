#include <nlohmann/json.hpp>

#include "goalkeeper_test_support.h"
#include "platform/core/events.h"

namespace game {

namespace keeper_test {
namespace {

class KeeperContact : public KeeperTest {
 protected:
  void SetUp() override {
    begin();
    referee->set_state(PLAYING);
    ball_object->transform().set_position({0, 0.52f, 20});
    carrier = &engine.create_object("Striker");
    carrier->set_tag("OponentTeam");
  }
  // One contact of the ball at a local height, with the keeper in `state`.
  void touch(K::GoalKeeper_State state, float local_height) {
    keeper->state = state;
    ball->set_owner(carrier);
    referee->lastTouched = carrier;
    ball_at_local({0, local_height, 0.55f});
    keeper->contact_stay(ball_contact());
  }

  kick::GameObject* carrier = nullptr;
};

// Standing, walking or running out he holds whatever reaches him below his reach; lying in a
// dive he holds only a ball that has slowed, and turns the rest away; with the ball already
// in his hands, or taking a goal kick, the ball is his and a touch changes nothing.
TEST_F(KeeperContact, WhatComesAtHimHeHoldsAndADiveHoldsOnlyASlowBall) {
  struct Case {
    K::GoalKeeper_State state;
    float height;
    float speed;   // of the ball as it reaches him
    bool touched;  // counts as the keeper's touch
    bool caught;
  } cases[] = {
      {K::STOLE_BALL, 0.3f, 20, true, true},       {K::STOLE_BALL, 1.4f, 20, true, true},
      {K::RESTING, 0.1f, 25, true, true},          {K::GO_ORIGIN, 1.9f, 25, true, true},
      {K::RESTING, 2.2f, 25, true, false},         {K::GET_BALL_DOWN, 0.3f, 0, false, false},
      {K::UP_WITH_BALL, 0.3f, 0, false, false},    {K::PASS_HAND, 0.3f, 0, false, false},
      {K::GOAL_KICK, 0.3f, 0, false, false},       {K::JUMP_LEFT, 1.6f, 20, true, false},
      {K::JUMP_RIGHT_DOWN, 0.3f, 25, true, false}, {K::JUMP_LEFT_DOWN, 0.3f, 8, true, true},
      {K::JUMP_RIGHT, 1.6f, 6, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << K::to_string(c.state) << " at " << c.height << " and " << c.speed);
    anim->stop();
    ball_body->set_is_kinematic(false);
    ball_body->set_velocity({0, 0, -c.speed});
    touch(c.state, c.height);
    EXPECT_EQ(referee->lastTouched.get(), c.touched ? keeper_object : carrier);
    EXPECT_EQ(keeper->state, c.caught ? K::GET_BALL_DOWN : c.state);
    EXPECT_EQ(ball->owner.get(), c.caught ? nullptr : carrier);
    EXPECT_EQ(anim->is_playing("goalkeeper_get_ball_front"), c.caught);
    // In his hands the ball is held still: nobody's boot meets it there.
    EXPECT_EQ(ball_body->is_kinematic(), c.caught);
  }
}

// Lying across a shot, the body's round top would send it straight up and out of the
// ground: a block never sends the ball higher or faster than a parry does.
TEST_F(KeeperContact, ADiveTurnsTheBallAwayLowAndSlow) {
  anim->stop();
  ball_body->set_velocity({3, 16, 22});  // as the physics sent it off his body
  touch(K::JUMP_LEFT, 1.6f);
  const Vec3 v = ball_body->velocity();
  EXPECT_LE(v.y, 4.0f);
  EXPECT_LE(glm::length(v), 14.0f + 1e-3f);
  EXPECT_GT(v.z, 0) << "still the way the physics sent it";
}

TEST_F(KeeperContact, TheHeightIsTakenInTheKeepersOwnFrame) {
  // A keeper standing on a raised step: world height 0.3 above the pitch is local 0.
  place_keeper(kSpot + Vec3{0, 0.5f, 0}, 70);
  touch(K::STOLE_BALL, 0.3f);
  EXPECT_EQ(keeper->state, K::GET_BALL_DOWN);
}

TEST_F(KeeperContact, IgnoredOutsideOpenPlayAndForAnythingButTheBall) {
  referee->set_state(THROW_IN);
  touch(K::STOLE_BALL, 0.2f);
  EXPECT_EQ(keeper->state, K::STOLE_BALL);
  EXPECT_EQ(referee->lastTouched.get(), carrier);
  EXPECT_EQ(ball->owner.get(), carrier);

  referee->set_state(PLAYING);
  ball_object->set_tag("Untagged");
  touch(K::STOLE_BALL, 0.2f);
  EXPECT_EQ(keeper->state, K::STOLE_BALL);
  EXPECT_EQ(referee->lastTouched.get(), carrier);
}

TEST_F(KeeperContact, OnlyTheRefereeTheKeeperWasGivenCounts) {
  // Without it the keeper cannot tell open play from a stoppage, so it leaves the ball be.
  keeper->inGame = nullptr;
  touch(K::STOLE_BALL, 0.2f);
  EXPECT_EQ(keeper->state, K::STOLE_BALL);
  keeper->inGame = referee;
  touch(K::STOLE_BALL, 0.2f);
  EXPECT_EQ(keeper->state, K::GET_BALL_DOWN);
}

TEST_F(KeeperContact, TheCatchLogsTheLossOfOwner) {
  std::vector<nlohmann::json> owners;
  engine.events().set_writer([&](const std::string& line) {
    auto e = nlohmann::json::parse(line);
    if (e["type"] == "owner") owners.push_back(e);
  });
  touch(K::STOLE_BALL, 0.3f);
  ASSERT_FALSE(owners.empty());
  EXPECT_TRUE(owners.back()["owner"].is_null());
}

// Through the physics world: the keeper runs into a ball that waits at its feet or at
// chest height, and holds it either way.
TEST_F(KeeperContact, RunningIntoTheBallHeGathersItAtHisFeetOrAtHisChest) {
  struct Case {
    float height;
    K::GoalKeeper_State then;
  } cases[] = {{0.3f, K::GET_BALL_DOWN}, {1.0f, K::GET_BALL_DOWN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    place_keeper(kSpot, 0);
    ball_body->set_velocity({0, 0, 0});
    ball_at_local({0, c.height, 2.5f});
    ball->set_owner(nullptr);
    ball_body->set_is_kinematic(false);
    referee->lastTouched = carrier;
    keeper->state = K::STOLE_BALL;
    for (int frame = 0; frame < 60 && keeper->state == K::STOLE_BALL; ++frame) engine.step_frame();
    EXPECT_EQ(keeper->state, c.then);
    EXPECT_EQ(referee->lastTouched.get(), keeper_object);
    anim->stop();
  }
}

}  // namespace
}  // namespace keeper_test

}  // namespace game
