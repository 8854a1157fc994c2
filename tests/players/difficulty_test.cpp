// The difficulty changes only how the computer's side plays: Normal is the rules as they
// stand (the other tests), Easy and Hard move the computer's choices and reach.

#include "progress/difficulty.h"

#include <gtest/gtest.h>

#include "player_fixture.h"

namespace game {

namespace player_test {
namespace {

using P = Player_Script;

class DifficultyTest : public PlayerFixture {
 protected:
  void Choose(Difficulty d) { PlayerPrefsManager::SetDifficulty(d); }
};

// On Easy the computer's chaser stands a moment before he goes after the ball; on Normal
// he runs at once.
TEST_F(DifficultyTest, TheEasyChaserReactsLate) {
  for (Difficulty d : {Difficulty::Normal, Difficulty::Easy}) {
    SCOPED_TRACE(to_string(d));
    Choose(d);
    Player_Script& c = AddPlayer(std::string("C") + to_string(d), "OponentTeam", {0, kFeet, 0});
    Begin();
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

// On Hard a computer shot is placed inside the post away from the user's keeper (as far as
// the shooter can turn); on Normal it leaves along his facing.
TEST_F(DifficultyTest, TheHardShotGoesAwayFromTheKeeper) {
  Choose(Difficulty::Hard);
  Player_Script& s = AddPlayer("S", "OponentTeam", {0, kFeet, -32}, 180);
  GameObject* goal = nullptr;
  GameObject* keeper = nullptr;
  {
    auto batch = engine.batch();
    goal = &engine.create_object("Goal");
    goal->transform().set_position({0, kFeet, -50});
    keeper = &engine.create_object("Keeper");
    keeper->set_tag("GoalKeeper");
    keeper->transform().set_position({1.0f, kFeet, -49});  // standing right of the middle
  }
  Begin();
  Place(s, {0, kFeet, -32}, 180);  // 18 out, facing the middle of the goal
  s.goalPosition = goal;
  ball->set_owner(&s.game_object());
  s.anim().play("shoot");
  s.anim().state("shoot")->set_normalized_time(0.25f);
  s.set_state(P::SHOOTING);
  engine.step_frame();
  const Vec3 v = ballBody->velocity();
  // At the goal line the ball is on the side away from the keeper, inside the post.
  const float x_at_line = v.x * (18.0f / -v.z);
  EXPECT_LT(x_at_line, -1.5f);
  EXPECT_GT(x_at_line, -3.66f);
  EXPECT_NEAR(glm::length(kick::Vec2(v.x, v.z)), 30.0f, 1e-3f) << "the strength stays the rule's";
  EXPECT_GE(v.y, 3.5f);
  EXPECT_LE(v.y, 8.5f);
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
