/*
 * Checks what a goalkeeper does when the ball touches him: whether the touch counts as his, and
 * whether he gathers the ball or leaves it. The fixture puts the match in open play with a tagged
 * striker as the ball's owner and last toucher, so a change to either shows the keeper acted. Most
 * tests go through `touch`, which hands the keeper a contact directly without stepping the engine.
 * The last one steps frames instead and lets physics bring keeper and ball together.
 */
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
    // Owner and last toucher go back to the striker on each call, so a result left by an earlier
    // contact can't pass for this one.
    keeper->state = state;
    ball->set_owner(carrier);
    referee->lastTouched = carrier;
    ball_at_local({0, local_height, 0.55f});
    keeper->contact_stay(ball_contact());
  }

  kick::GameObject* carrier = nullptr;
};

TEST_F(KeeperContact, OnlyALowBallInACatchingStateIsGathered) {
  // The rows at 0.34 and 0.36 bracket the catching height: the first is gathered, the second
  // counts as a touch but stays with the striker. A dive or a ball already in hand changes
  // nothing, even at 0.3.
  struct Case {
    K::GoalKeeper_State state;
    float height;
    bool touched;  // counts as the keeper's touch
    bool caught;
  } cases[] = {
      {K::STOLE_BALL, 0.3f, true, true},        {K::STOLE_BALL, 0.4f, true, false},
      {K::STOLE_BALL, 0.34f, true, true},       {K::STOLE_BALL, 0.36f, true, false},
      {K::RESTING, 0.1f, true, true},           {K::GO_ORIGIN, 0.2f, true, true},
      {K::GET_BALL_DOWN, 0.3f, true, true},     {K::RESTING, 1.2f, true, false},
      {K::UP_WITH_BALL, 0.3f, false, false},    {K::PASS_HAND, 0.3f, false, false},
      {K::GOAL_KICK, 0.3f, false, false},       {K::JUMP_LEFT, 0.3f, false, false},
      {K::JUMP_RIGHT, 0.3f, false, false},      {K::JUMP_LEFT_DOWN, 0.3f, false, false},
      {K::JUMP_RIGHT_DOWN, 0.3f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << K::to_string(c.state) << " at " << c.height);
    // A catch starts the gathering clip; left playing, it would fail the next row that expects no
    // catch.
    anim->stop();
    touch(c.state, c.height);
    EXPECT_EQ(referee->lastTouched.get(), c.touched ? keeper_object : carrier);
    // For the GET_BALL_DOWN row the state is the same either way, so the owner and the clip below
    // are what prove the catch.
    EXPECT_EQ(keeper->state, c.caught ? K::GET_BALL_DOWN : c.state);
    EXPECT_EQ(ball->owner.get(), c.caught ? nullptr : carrier);
    EXPECT_EQ(anim->is_playing("goalkeeper_get_ball_front"), c.caught);
  }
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

  // Open play again, so the missing tag is the sole reason left for ignoring the ball.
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
  // The same contact now succeeds, which pins the earlier refusal on the missing referee.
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
  // `touch` first gives the ball to the striker, which may log an owner too, so the last entry is
  // the one that counts.
  EXPECT_TRUE(owners.back()["owner"].is_null());
}

// Through the physics world: the keeper runs into a ball that waits at its feet or at
// chest height.
TEST_F(KeeperContact, RunningIntoTheBallGathersALowOneAndLetsAHighOneBounce) {
  struct Case {
    float height;
    K::GoalKeeper_State then;
  } cases[] = {{0.3f, K::GET_BALL_DOWN}, {1.0f, K::STOLE_BALL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    place_keeper(kSpot, 0);
    ball_body->set_velocity({0, 0, 0});
    ball_at_local({0, c.height, 2.5f});
    ball->set_owner(nullptr);
    referee->lastTouched = carrier;
    keeper->state = K::STOLE_BALL;
    // Stops early on a catch; the high ball runs all 60 frames.
    for (int frame = 0; frame < 60 && keeper->state == K::STOLE_BALL; ++frame) engine.step_frame();
    EXPECT_EQ(keeper->state, c.then);
    // The high ball leaves the state unchanged, so this is what shows the keeper reached it at
    // all.
    EXPECT_EQ(referee->lastTouched.get(), keeper_object);
    anim->stop();
  }
}

}  // namespace
}  // namespace keeper_test

}  // namespace game
