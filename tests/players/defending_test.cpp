// Off the ball while the other side has it: the computer's chaser cuts the carrier off and
// its second man covers; the user's defenders drop between the carrier and their goal.

#include <gtest/gtest.h>

#include "player_fixture.h"

namespace game {

namespace player_test {
namespace {

using P = Player_Script;

class DefendingTest : public PlayerFixture {
 protected:
  // A keeper at each end, so each side knows the goal it defends.
  void Goals() {
    auto batch = engine.batch();
    for (auto [tag, z] :
         {std::pair{"GoalKeeper", -49.0f}, std::pair{"GoalKeeper_Oponent", 49.0f}}) {
      GameObject& k = engine.create_object(tag);
      k.set_tag(tag);
      k.transform().set_position({0, kFeet, z});
    }
  }
  // The carrier at `at` running at `velocity`, as the ball's carry leaves it each frame.
  void Carry(Player_Script& carrier, Vec3 at, Vec3 velocity) {
    carrier.transform().set_position(at);
    ball->set_owner(&carrier.game_object());
    ballObject->transform().set_position(at + Vec3{0, 0.2f, 0.67f});
    ballBody->set_velocity(velocity);
  }
};

// From the side, the chaser runs to where the carrier is going, not to where he is.
TEST_F(DefendingTest, TheChaserCutsTheCarrierOff) {
  PlayerPrefsManager::SetDifficulty(Difficulty::Hard);  // off at once, no moment's reaction
  Player_Script& chaser = AddPlayer("C", "OponentTeam", {0, kFeet, 0});
  Player_Script& carrier = AddPlayer("U", "PlayerTeam1", {0, kFeet, 10});
  Begin();
  inGame->state = PLAYING;
  Place(chaser, {0, kFeet, 0});
  chaser.set_state(P::STOLE_BALL);
  carrier.set_state(P::THROW_IN);
  Carry(carrier, {0, kFeet, 10}, {4.5f, 0, 0});  // straight across in front of him
  engine.step_frame();
  // Running at the ball itself he would not turn at all: it is straight ahead.
  EXPECT_GT(HeadingOf(chaser.transform()), 5.0f);
}

// The computer's man nearest the ball after the chaser covers: goal-side of a carrier coming
// at his goal, and in the way of one running off the other way.
TEST_F(DefendingTest, TheComputersSecondManCoversTheChaser) {
  Goals();
  Player_Script& chaser = AddPlayer("C", "OponentTeam", {0, kFeet, 18});
  Player_Script& cover = AddPlayer("S", "OponentTeam", {8, kFeet, 30});
  Player_Script& far = AddPlayer("F", "OponentTeam", {-20, kFeet, -20});
  Player_Script& carrier = AddPlayer("U", "PlayerTeam1", {0, kFeet, 20});
  Begin();
  struct Case {
    const char* what;
    Vec3 carrier_at, running;
    Vec3 cover_ends_near;
  } cases[] = {
      {"coming at the goal", {0, kFeet, 20}, {0, 0, 4.5f}, {0, kFeet, 27}},
      {"running off", {0, kFeet, 20}, {0, 0, -4.5f}, {0, kFeet, 13.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place(chaser, {0, kFeet, 18});
    Place(cover, {8, kFeet, 30});
    Place(far, {-20, kFeet, -20});
    for (Player_Script* p : {&cover, &far}) p->set_state(P::MOVE_AUTOMATIC);
    chaser.set_state(P::THROW_IN);  // held where he is, as if he were chasing
    carrier.set_state(P::THROW_IN);
    for (int frame = 0; frame < 240; ++frame) {
      Carry(carrier, c.carrier_at, c.running);
      engine.step_frame();
    }
    EXPECT_LT(glm::distance(cover.transform().position(), c.cover_ends_near), 1.5f);
    EXPECT_EQ(cover.state, P::MOVE_AUTOMATIC);
    // The third man keeps to his own zone.
    EXPECT_GT(glm::distance(far.transform().position(), c.cover_ends_near), 10.0f);
  }
}

// The user's defenders drop between a computer carrier and their goal, each to his own side,
// and hold that ground when the carrier comes at them instead of stepping out of his way.
TEST_F(DefendingTest, TheUsersDefendersDropGoalSideAndHoldTheirGround) {
  Goals();
  Player_Script& left = AddPlayer("L", "PlayerTeam1", {-10, kFeet, -10});
  Player_Script& right = AddPlayer("R", "PlayerTeam1", {10, kFeet, -10});
  Player_Script& carrier = AddPlayer("V", "OponentTeam", {0, kFeet, 0});
  Begin();
  left.type = right.type = P::DEFENDER;
  Place(left, {-10, kFeet, -10});
  Place(right, {10, kFeet, -10});
  left.initialPosition = {-10, kFeet, 10};  // home up the pitch: the zone would keep him there
  right.initialPosition = {10, kFeet, 10};
  for (Player_Script* p : {&left, &right}) p->set_state(P::MOVE_AUTOMATIC);
  carrier.set_state(P::THROW_IN);
  for (int frame = 0; frame < 480; ++frame) {
    Carry(carrier, {0, kFeet, 0}, {0, 0, -1});
    engine.step_frame();
  }
  // 40% of the way out from the goal toward the carrier, three metres to his own side.
  EXPECT_LT(glm::distance(left.transform().position(), Vec3{-3, kFeet, -29.4f}), 1.5f);
  EXPECT_LT(glm::distance(right.transform().position(), Vec3{3, kFeet, -29.4f}), 1.5f);
  // The carrier right on him: he stands, where off the ball he would jump back.
  const Vec3 at = left.transform().position();
  Carry(carrier, at + Vec3{0, 0, 1.2f}, {0, 0, -4});
  ballObject->transform().set_position(at + Vec3{0, 0.2f, 0.8f});
  engine.step_frame();
  EXPECT_NE(left.state, P::ONE_STEP_BACK);
  EXPECT_LT(glm::distance(left.transform().position(), at), 0.1f);
}

}  // namespace
}  // namespace player_test

}  // namespace game
