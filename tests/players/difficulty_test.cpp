// The difficulty changes only how the computer's side plays: its choices and reach.

#include "progress/difficulty.h"

#include <gtest/gtest.h>

#include "match/ball_flight.h"
#include "player_fixture.h"

namespace game {

namespace player_test {
namespace {

using P = Player_Script;

class DifficultyTest : public PlayerFixture {
 protected:
  void Choose(Difficulty d) { PlayerPrefsManager::SetDifficulty(d); }
};

// On Easy the computer's chaser stands a moment longer before he goes after the ball than
// on Normal.
TEST_F(DifficultyTest, TheEasyChaserReactsLate) {
  for (Difficulty d : {Difficulty::Normal, Difficulty::Easy}) {
    SCOPED_TRACE(to_string(d));
    Choose(d);
    Player_Script& c = AddPlayer(std::string("C") + to_string(d), "OponentTeam", {0, kFeet, 0});
    Begin();
    inGame->state = PLAYING;
    Place(c, {0, kFeet, 0});
    PutBall({0, 0.52f, 15});
    c.set_state(P::STOLE_BALL);
    Frames(6);  // a tenth of a second
    const bool moved = c.transform().position().z > 0.1f;
    EXPECT_EQ(moved, d == Difficulty::Normal);
    Frames(54);  // a second on he is running after it at any difficulty
    EXPECT_GT(c.transform().position().z, 0.1f);
    engine.destroy(c.game_object());
    engine.step_frame();
  }
}

// A computer shot is placed: inside the post away from the user's keeper (as far as the
// shooter can turn), at the rule's strength, its lift chosen to bring it in under the bar
// (on Hard close enough that it always does).
TEST_F(DifficultyTest, AComputerShotGoesInsideThePostAwayFromTheKeeperAndUnderTheBar) {
  struct Case {
    Difficulty difficulty;
    Vec3 shooter;  // facing the middle of the goal
    float keeper_x;
  } cases[] = {
      {Difficulty::Hard, {0, kFeet, -32}, 1.0f},   {Difficulty::Hard, {0, kFeet, -32}, -1.0f},
      {Difficulty::Hard, {-6, kFeet, -37}, 0.5f},  {Difficulty::Hard, {5, kFeet, -40}, 0.6f},
      {Difficulty::Normal, {0, kFeet, -33}, 1.0f}, {Difficulty::Normal, {-4, kFeet, -36}, -0.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << to_string(c.difficulty) << " from " << c.shooter.x << ", " << c.shooter.z);
    Choose(c.difficulty);
    Player_Script& s = AddPlayer("S", "OponentTeam", c.shooter, 180);
    GameObject* goal = nullptr;
    GameObject* keeper = nullptr;
    {
      auto batch = engine.batch();
      goal = &engine.create_object("Goal");
      goal->transform().set_position({0, kFeet, -50});
      goal->transform().look_at({0, kFeet, -60});  // its frame faces away from the pitch
      keeper = &engine.create_object("Keeper");
      keeper->set_tag("GoalKeeper");
      keeper->transform().set_position({c.keeper_x, kFeet, -49});
    }
    Begin();
    Place(s, c.shooter);
    s.transform().look_at({0, kFeet, -50});
    s.goalPosition = goal;
    ball->set_owner(&s.game_object());
    // At his feet, as the ball's carry keeps it.
    PutBall(s.transform().position() + s.transform().forward() / 1.5f + Vec3{0, 0.2f, 0});
    s.anim().play("shoot");
    s.anim().state("shoot")->set_normalized_time(0.25f);
    s.set_state(P::SHOOTING);
    engine.step_frame();
    const Vec3 v = ballBody->velocity();
    EXPECT_NEAR(glm::length(kick::Vec2(v.x, v.z)), 30.0f, 1e-3f) << "the strength stays the rule's";
    const auto at = ball_flight::CrossPlane(
        {ballObject->transform().position(), v, ballBody->drag(), kFeet + 0.22f}, {0, kFeet, -50},
        {0, 0, 1});
    ASSERT_TRUE(at.has_value());
    EXPECT_LT(at->at.x * c.keeper_x, 0) << "away from the keeper";
    EXPECT_LT(std::abs(at->at.x), 3.66f - 0.2f) << "inside the post";
    if (c.difficulty == Difficulty::Hard) {
      EXPECT_LT(at->at.y - kFeet, 2.44f) << "under the bar";
      EXPECT_GT(at->at.y - kFeet, 0.1f);
    }
    for (GameObject* o : {goal, keeper, &s.game_object()}) engine.destroy(*o);
    engine.step_frame();
  }
}

// The computer's carrier runs round a man standing in his way, on the side with more room; on
// Easy barely.
TEST_F(DifficultyTest, TheComputersCarrierRunsRoundAManInHisWay) {
  for (Difficulty d : {Difficulty::Normal, Difficulty::Hard}) {
    SCOPED_TRACE(to_string(d));
    Choose(d);
    Player_Script& c = AddPlayer("C", "OponentTeam", {0, kFeet, 0});
    Player_Script& man = AddPlayer("M", "PlayerTeam1", {0.4f, kFeet, 3});
    GameObject* goal = nullptr;
    {
      auto batch = engine.batch();
      goal = &engine.create_object("Goal");
      goal->transform().set_position({0, kFeet, 40});
    }
    Begin();
    Place(c, {0, kFeet, 0});
    Place(man, {0.4f, kFeet, 3});
    man.set_state(P::THROW_IN);
    c.goalPosition = goal;
    c.shootFrom = 0;
    c.timeToPass = 10;
    ball->set_owner(&c.game_object());
    c.set_state(P::OPONENT_ATTACK);
    engine.step_frame();
    // The man stands a little to his right: he goes left of him.
    EXPECT_LT(HeadingOf(c.transform()), -2.0f);
    for (GameObject* o : {goal, &c.game_object(), &man.game_object()}) engine.destroy(*o);
    engine.step_frame();
  }
}

// The computer's keeper stretches further the harder the setting; the user's keeper never
// changes.
TEST_F(DifficultyTest, OnlyTheComputersKeeperReachChanges) {
  std::vector<float> rival_reach;
  for (Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard}) {
    SCOPED_TRACE(to_string(d));
    Choose(d);
    GoalKeeper_Script* users = nullptr;
    GoalKeeper_Script* rivals = nullptr;
    {
      auto batch = engine.batch();
      users = &match.AddKeeper({.name = "K",
                                .tag = match_tags::kUserKeeper,
                                .live = true,
                                .clips = {{"goalkeeper_rest", 1.0f, kick::WrapMode::Loop}}});
      rivals = &match.AddKeeper({.name = "R",
                                 .tag = match_tags::kRivalKeeper,
                                 .live = true,
                                 .clips = {{"goalkeeper_rest", 1.0f, kick::WrapMode::Loop}}});
      users->diveBodyLength = rivals->diveBodyLength = 2.0f;
    }
    engine.step_frame();
    EXPECT_FLOAT_EQ(users->diveBodyLength, 2.0f);
    rival_reach.push_back(rivals->diveBodyLength);
    engine.destroy(users->game_object());
    engine.destroy(rivals->game_object());
    engine.step_frame();
  }
  EXPECT_LT(rival_reach[0], rival_reach[1]);
  EXPECT_FLOAT_EQ(rival_reach[1], 2.0f) << "Normal is the scene's reach";
  EXPECT_GT(rival_reach[2], rival_reach[1]);
}

}  // namespace
}  // namespace player_test

}  // namespace game
