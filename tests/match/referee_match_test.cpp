// The referee's own phases: start, the frame gate, kick-offs, the goal pause, the
// halves, the final whistle and the kits.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "match/kits.h"
#include "platform/core/log.h"
#include "referee_fixture.h"

namespace game {

namespace referee_test {
namespace {

TEST(RefereeStateNames, EveryPhaseHasItsNameAndOthersAQuestionMark) {
  const std::vector<std::string> names = {
      "PLAYING",     "PREPARE_TO_KICK_OFF", "KICK_OFF",          "GOAL",
      "THROW_IN",    "THROW_IN_CHASING",    "THROW_IN_DOING",    "THROW_IN_DONE",
      "CORNER",      "CORNER_CHASING",      "CORNER_DOING",      "CORNER_DOING_2",
      "CORNER_DONE", "GOAL_KICK",           "GOAL_KICK_RUNNING", "GOAL_KICK_KICKING"};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(to_string(static_cast<InGameState>(i)), names[i]) << i;
  EXPECT_STREQ(to_string(static_cast<InGameState>(-1)), "?");
  EXPECT_STREQ(to_string(static_cast<InGameState>(16)), "?");
}

using RefereeStart = RefereeTest;

TEST_F(RefereeStart, FindsTheTeamsLogsTheKitsAndSetsUpTheFirstKickOff) {
  PlayerPrefsManager::SetString("Local", "Red");
  PlayerPrefsManager::SetString("Visit", "Blue");
  Build();
  referee->state = GOAL;  // the start step sets the phase whatever the scene left
  referee->bFirstHalf = 2;
  kick::LogCapture log;
  Frames(1);

  EXPECT_TRUE(log.contains("my team = Red  oponentBlue"));
  ASSERT_EQ(referee->players.size(), users.size());
  ASSERT_EQ(referee->oponents.size(), rivals.size());
  for (size_t i = 0; i < users.size(); ++i)
    EXPECT_EQ(referee->players[i].get(), &users[i]->game_object());
  for (size_t i = 0; i < rivals.size(); ++i)
    EXPECT_EQ(referee->oponents[i].get(), &rivals[i]->game_object());
  EXPECT_EQ(referee->keeper.get(), &keeper->game_object());
  EXPECT_EQ(referee->keeper_oponent.get(), &rival_keeper->game_object());
  EXPECT_EQ(referee->bFirstHalf, 0);
  EXPECT_EQ(InGameState_Script::instance.get(), referee);
  EXPECT_EQ(referee->state, PREPARE_TO_KICK_OFF);
  ASSERT_EQ(Events("state").size(), 1u);
  EXPECT_EQ(Events("state")[0]["from"], "GOAL");
  EXPECT_EQ(Events("state")[0]["to"], "PREPARE_TO_KICK_OFF");
  // The gate is open at once: the user's side is already set up to kick off.
  EXPECT_EQ(referee->passer->current_state(), StandInPlayer::KICK_OFFER);
  EXPECT_EQ(ball->owner.get(), &referee->passer->game_object());
}

TEST_F(RefereeStart, EveryChangeOfPhaseIsLoggedOnceWithBothNames) {
  Build();
  Frames(1);
  events.clear();
  referee->set_state(THROW_IN);
  referee->set_state(THROW_IN);  // no change, nothing to log
  referee->set_state(CORNER_DOING_2);
  ASSERT_EQ(Events("state").size(), 2u);
  EXPECT_EQ(Events("state")[0]["from"], "PREPARE_TO_KICK_OFF");
  EXPECT_EQ(Events("state")[0]["to"], "THROW_IN");
  EXPECT_EQ(Events("state")[1]["from"], "THROW_IN");
  EXPECT_EQ(Events("state")[1]["to"], "CORNER_DOING_2");
  EXPECT_EQ(referee->state, CORNER_DOING_2);
}

using RefereeGate = RefereeTest;

TEST_F(RefereeGate, AHoldOffOfTwoSecondsKeepsTheHandlerAway) {
  Build();
  Frames(1);
  Settle();
  Award(GOAL, 2.0f);
  Frames(118);  // 1.97 s
  for (StandInPlayer* p : users) EXPECT_EQ(p->state, StandInPlayer::RESTING);
  EXPECT_GT(referee->timeToChangeState, 0);
  Frames(4);  // 2.03 s
  for (StandInPlayer* p : users) EXPECT_EQ(p->state, StandInPlayer::THROW_IN);
  EXPECT_LT(referee->timeToChangeState, 0);
}

TEST_F(RefereeGate, APhaseOutsideTheKnownOnesAndTheReservedKickOffDoNothing) {
  Build();
  Frames(1);
  Settle();
  const kick::Vec3 ball_at = BallPosition() + kick::Vec3{3, 0, 3};
  ball->transform().set_position(ball_at);
  for (InGameState s : {KICK_OFF, static_cast<InGameState>(42)}) {
    referee->state = s;
    Frames(30);
    EXPECT_EQ(referee->state, s);
    ExpectNear(BallPosition(), ball_at);
    for (StandInPlayer* p : users) EXPECT_EQ(p->state, StandInPlayer::RESTING);
  }
}

struct KickOffCase {
  bool users_kick_off;
  float taker_dz;     // taker's offset from the ball along z
  float receiver_dz;  // receiver's offset from the ball along z
};

class RefereeKickOffSides : public RefereeTest,
                            public ::testing::WithParamInterface<KickOffCase> {};

TEST_P(RefereeKickOffSides, TakerAndReceiverArePlacedOnceForTheSideThatKicksOff) {
  const KickOffCase c = GetParam();
  Build();
  referee->scoredbyvisiting = c.users_kick_off;
  referee->scoredbylocal = !c.users_kick_off;
  MatchPlayer* taker = c.users_kick_off ? referee->passer.get() : referee->passer_oponent.get();
  MatchPlayer* receiver = c.users_kick_off ? referee->passed.get() : referee->passed_oponent.get();
  MatchPlayer* other_taker =
      c.users_kick_off ? referee->passer_oponent.get() : referee->passer.get();
  const kick::Vec3 other_at = Position(*other_taker);
  Frames(1);

  ExpectNear(BallPosition(), kCentre);
  ExpectNear(Position(*taker), kCentre + kick::Vec3{0, 0, c.taker_dz});
  ExpectNear(Forward(*taker), {0, 0, -c.taker_dz});
  ExpectNear(Position(*receiver), kCentre + kick::Vec3{0, 0, c.receiver_dz});
  EXPECT_EQ(taker->current_state(), StandInPlayer::KICK_OFFER);
  EXPECT_EQ(ball->owner.get(), &taker->game_object());
  ASSERT_EQ(Events("owner").size(), 1u);
  EXPECT_EQ(Events("owner")[0]["owner"], taker->game_object().name());
  ExpectNear(Position(*other_taker), other_at);
  EXPECT_NE(other_taker->current_state(), StandInPlayer::KICK_OFFER);
  EXPECT_FALSE(referee->scoredbylocal);
  EXPECT_FALSE(referee->scoredbyvisiting);
  // Everyone faces the ball, turning about the vertical only.
  for (auto* side : {&users, &rivals})
    for (StandInPlayer* p : *side)
      if (p != taker && p != receiver)
        ExpectNear(Forward(*p), FlatDirection(Position(*p), kCentre));

  // Later frames keep the ball on the spot and the players turned to it, but leave the
  // taker where it goes: it is the taker's pass that ends the phase.
  taker->transform().set_position({5, kGround, 5});
  ball->transform().set_position({1, kGround, 1});
  receiver->transform().set_position({-6, kGround, -20});
  Frames(10);
  ExpectNear(BallPosition(), kCentre);
  ExpectNear(Position(*taker), {5, kGround, 5});
  ExpectNear(Forward(*receiver), FlatDirection({-6, kGround, -20}, kCentre));
  EXPECT_EQ(referee->state, PREPARE_TO_KICK_OFF);
  EXPECT_EQ(Events("owner").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothSides, RefereeKickOffSides,
                         ::testing::Values(KickOffCase{true, 1, -4}, KickOffCase{false, -1, 4}));

using RefereeKickOff = RefereeTest;

TEST_F(RefereeKickOff, ABallLeftHeldByARestartIsFreedForTheKickOff) {
  Build();
  Frames(1);
  body->set_is_kinematic(true);  // a goal straight from a restart that held it
  referee->scoredbylocal = true;
  Award(GOAL, 0);
  Seconds(4.1);
  EXPECT_EQ(referee->state, PREPARE_TO_KICK_OFF);
  EXPECT_FALSE(body->is_kinematic());
}

// The other side takes the ball off the user's taker while he waits for the pass input:
// nobody can kick off any more, so the kick-off is over and play goes on.
TEST_F(RefereeKickOff, ATakerWhoLosesTheBallBeforeTheKickStillStartsPlay) {
  Build();
  Frames(1);  // the user's side is set up to kick off
  MatchPlayer* taker = referee->passer.get();
  ASSERT_EQ(taker->current_state(), StandInPlayer::KICK_OFFER);
  Frames(30);
  EXPECT_EQ(referee->state, PREPARE_TO_KICK_OFF) << "nothing happens while he waits";
  ball->set_owner(&rivals[0]->game_object());
  Frames(1);
  EXPECT_EQ(referee->state, PLAYING);
  EXPECT_EQ(taker->current_state(), StandInPlayer::MOVE_AUTOMATIC);
  EXPECT_EQ(ball->owner.get(), &rivals[0]->game_object());
}

// A keeper still holding the ball at the second-half set-up would take it back to his hands
// and throw it away from the kick-off.
TEST_F(RefereeKickOff, AKeeperHoldingTheBallLetsItGoForTheKickOff) {
  Build();
  Frames(1);
  referee->set_state(PLAYING);
  keeper->state = StandInKeeper::UP_WITH_BALL;
  rival_keeper->state = StandInKeeper::RESTING;
  body->set_is_kinematic(true);
  referee->bFirstHalf = 1;
  clock->minutes = 3;
  Frames(2);  // the second half is set up and then placed
  EXPECT_EQ(referee->state, PREPARE_TO_KICK_OFF);
  EXPECT_EQ(keeper->state, StandInKeeper::GO_ORIGIN);
  EXPECT_EQ(rival_keeper->state, StandInKeeper::RESTING);
  EXPECT_FALSE(body->is_kinematic());
}

// Only a restart moves a player out of the states a restart leaves him in; when play starts
// again they all rejoin it, whatever put them there.
TEST_F(RefereeKickOff, PlayersLeftWaitingRejoinPlayWhenItRestarts) {
  Build();
  Frames(1);
  const StandInPlayer::Player_State waiting[] = {StandInPlayer::PREPARE_TO_KICK_OFF,
                                                 StandInPlayer::RESTING, StandInPlayer::THROW_IN,
                                                 StandInPlayer::CORNER_KICK};
  for (size_t i = 0; i < users.size(); ++i) users[i]->state = waiting[i % 4];
  rivals[0]->state = StandInPlayer::GO_ORIGIN;
  rivals[1]->state = StandInPlayer::STOLE_BALL;
  referee->KickOffTaken();
  for (StandInPlayer* p : users) EXPECT_EQ(p->state, StandInPlayer::MOVE_AUTOMATIC);
  EXPECT_EQ(rivals[0]->state, StandInPlayer::GO_ORIGIN) << "a player on his way keeps going";
  EXPECT_EQ(rivals[1]->state, StandInPlayer::STOLE_BALL);
}

using RefereeGoal = RefereeTest;

TEST_F(RefereeGoal, TwoSecondsAfterTheGoalAllStandForFourThenTheConcedingSideKicksOff) {
  Build();
  Frames(1);
  Settle();
  keeper->state = StandInKeeper::STOLE_BALL;
  rival_keeper->state = StandInKeeper::GO_ORIGIN;
  for (StandInPlayer* p : users) Anim(*p).stop();
  // The user's side scored: the goal trigger's bookkeeping.
  referee->scoredbylocal = true;
  referee->scoredbyvisiting = false;
  Award(GOAL, 2.0f);

  Seconds(2.05);
  for (auto* side : {&users, &rivals})
    for (StandInPlayer* p : *side) {
      EXPECT_EQ(p->state, StandInPlayer::THROW_IN);
      EXPECT_TRUE(Anim(*p).is_playing("rest"));
    }
  EXPECT_EQ(keeper->state, StandInKeeper::RESTING);
  EXPECT_EQ(rival_keeper->state, StandInKeeper::RESTING);
  EXPECT_EQ(referee->state, GOAL);

  Seconds(3.9);  // 5.95 s after the goal
  EXPECT_EQ(referee->state, GOAL);
  Seconds(0.1);  // 6.05 s
  EXPECT_EQ(referee->state, PREPARE_TO_KICK_OFF);
  EXPECT_FLOAT_EQ(referee->timeToKickOff, 4.0f);
  Frames(1);
  EXPECT_EQ(referee->passer_oponent->current_state(), StandInPlayer::KICK_OFFER);
  EXPECT_EQ(ball->owner.get(), &referee->passer_oponent->game_object());
  ExpectNear(Position(*referee->passer_oponent), kCentre + kick::Vec3{0, 0, -1});
}

// Plays a match clock through by hand and notes the minute of every referee milestone.
struct HalvesCase {
  int game_match_time;
  int half_time;    // minute of "Half Time !"
  int second_half;  // minute of the second-half set-up
  int time_up;      // minute of "Time Up !"
};

class RefereeHalves : public RefereeTest, public ::testing::WithParamInterface<HalvesCase> {};

TEST_P(RefereeHalves, WhistlesAtTheirMinutesAndTheFinalOneOnlyOnce) {
  const HalvesCase c = GetParam();
  Build({}, {}, [&] { AddSoundAndPopup(); });
  int told = 0;  // the match controller hides the HUD when told
  referee->on_time_up.push_back([&] { ++told; });
  referee->GameMatchTime = c.game_match_time;
  Frames(1);
  events.clear();
  referee->set_state(PLAYING);

  std::map<std::string, int> minute_of;
  int kick_offs = 0;
  for (int minute = 0; minute <= c.game_match_time + 2; ++minute) {
    clock->minutes = minute;
    for (int frame = 0; frame < 30; ++frame) {
      if (referee->state != PLAYING) {
        ++kick_offs;
        referee->set_state(PLAYING);  // the kick-off taker's pass
      }
      const size_t seen = Messages().size();
      Frames(1);
      for (size_t i = seen; i < Messages().size(); ++i) minute_of.emplace(Messages()[i], minute);
    }
  }
  EXPECT_EQ(minute_of["Half Time !"], c.half_time);
  EXPECT_EQ(minute_of["Second Half Started !"], c.second_half);
  EXPECT_EQ(minute_of["Time Up !"], c.time_up);
  EXPECT_EQ(Messages().size(), 3u);
  EXPECT_EQ(Count("sound", "name", "Whistle"), 2);
  EXPECT_EQ(kick_offs, 1);
  EXPECT_EQ(referee->bFirstHalf, 2);
  EXPECT_TRUE(Constants::isGameOver);
  EXPECT_EQ(told, 1);
}

INSTANTIATE_TEST_SUITE_P(MatchLengths, RefereeHalves,
                         ::testing::Values(HalvesCase{4, 2, 3, 5}, HalvesCase{5, 2, 3, 6},
                                           HalvesCase{1, 0, 1, 2}));

using RefereeHalf = RefereeTest;

TEST_F(RefereeHalf, WithOneMinuteHalfTimeComesInTheFirstFrameOfOpenPlay) {
  Build({}, {}, [&] { AddSoundAndPopup(); });
  referee->GameMatchTime = 1;
  Frames(1);
  events.clear();
  referee->set_state(PLAYING);
  Frames(1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Half Time !"});
  EXPECT_EQ(referee->bFirstHalf, 1);
}

TEST_F(RefereeHalf, SecondHalfPutsEveryoneBackAndTheRivalsKickOff) {
  Build();
  Frames(1);
  referee->set_state(PLAYING);
  Settle();
  referee->bFirstHalf = 1;
  clock->minutes = 3;
  for (auto* side : {&users, &rivals})
    for (StandInPlayer* p : *side) {
      p->transform().set_position(p->resetPosition + kick::Vec3{4, 0, 7});
      Anim(*p).stop();
    }
  ball->transform().set_position({20, kGround, 30});
  Frames(1);

  EXPECT_EQ(referee->bFirstHalf, 2);
  EXPECT_EQ(referee->state, PREPARE_TO_KICK_OFF);
  ExpectNear(BallPosition(), kCentre);
  for (auto* side : {&users, &rivals})
    for (StandInPlayer* p : *side) {
      ExpectNear(Position(*p), p->resetPosition);
      EXPECT_TRUE(Anim(*p).is_playing("rest"));
      EXPECT_EQ(p->state, StandInPlayer::RESTING);  // behaviour states are left alone
    }
  Frames(1);
  EXPECT_EQ(referee->passer_oponent->current_state(), StandInPlayer::KICK_OFFER);
  EXPECT_EQ(ball->owner.get(), &referee->passer_oponent->game_object());
}

TEST_F(RefereeHalf, ThreeSecondsAfterTimeUpTheGameFreezesOnTheResultScreen) {
  int built = 0;
  engine.templates().add("Menu/LevelClearMenu", [&](kick::Engine& e) -> kick::GameObject& {
    ++built;
    return e.create_object("LevelClearMenu");
  });
  Build();
  Frames(1);
  referee->set_state(PLAYING);
  referee->bFirstHalf = 2;
  clock->minutes = 5;
  Frames(1);
  ASSERT_TRUE(Constants::isGameOver);
  EXPECT_EQ(referee->state, PLAYING);  // play goes on meanwhile

  Seconds(2.95);
  EXPECT_EQ(built, 0);
  EXPECT_FLOAT_EQ(engine.time().time_scale(), 1.0f);
  Seconds(0.1);
  EXPECT_EQ(built, 1);
  EXPECT_FLOAT_EQ(engine.time().time_scale(), 0.0f);
  EXPECT_EQ(Count("screen", "path", "Menu/LevelClearMenu"), 1);
  Frames(600);
  EXPECT_EQ(built, 1);
}

// Kit textures by colour, as the content provides them; records every path asked for.
class RefereeKits : public RefereeTest {
 protected:
  RefereeKits() {
    engine.resources().provide_prefix("Textures/player_", [this](std::string_view path) {
      asked.emplace_back(path);
      std::shared_ptr<kick::Resource> texture;
      for (const char* colour : {"Red", "Blue", "Yellow", "White", "Green", "Black"})
        if (path == "Textures/player_" + std::string(colour) + "_texture") {
          texture = std::make_shared<kick::Texture>();
          texture->path = path;
        }
      return texture;
    });
  }
  static std::string PathOf(const std::shared_ptr<kick::Material>& m) {
    return m->main_texture ? m->main_texture->path : "none";
  }
  std::vector<std::string> asked;
};

struct KitCase {
  const char* local;  // nullptr: no key stored
  const char* visit;
  const char* local_texture;
  const char* visit_texture;
};

class RefereeKitColours : public RefereeKits, public ::testing::WithParamInterface<KitCase> {};

TEST_P(RefereeKitColours, EachSideWearsItsColourAndTheVisitorsChangeOnAClash) {
  const KitCase c = GetParam();
  if (c.local) PlayerPrefsManager::SetString("Local", c.local);
  PlayerPrefsManager::SetString("Visit", c.visit);
  Build();
  Frames(1);
  EXPECT_EQ(PathOf(local_kit), c.local_texture);
  EXPECT_EQ(PathOf(visit_kit), c.visit_texture);
  // The stored choices stay as the menus left them.
  EXPECT_EQ(PlayerPrefsManager::HasKey("Local"), c.local != nullptr);
  EXPECT_EQ(PlayerPrefsManager::GetString("Visit", "?"), c.visit);
  if (c.local) {
    EXPECT_EQ(PlayerPrefsManager::GetString("Local", "?"), c.local);
  }
  // The keepers are tinted for the kits the sides wear now, the visitors' change included.
  auto worn = [](const char* texture) {
    const std::string path = texture;
    const size_t at = path.find("player_");
    return at == std::string::npos ? std::string() : path.substr(at + 7, path.rfind('_') - at - 7);
  };
  const kits::KeeperPair keepers =
      kits::ChooseKeepers(worn(c.local_texture), worn(c.visit_texture));
  EXPECT_EQ(local_keeper_kit->color, keepers.local.tint);
  EXPECT_EQ(visit_keeper_kit->color, keepers.visit.tint);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, RefereeKitColours,
    ::testing::Values(
        KitCase{"Red", "Blue", "Textures/player_Red_texture", "Textures/player_Blue_texture"},
        KitCase{"Green", "Yellow", "Textures/player_Green_texture",
                "Textures/player_Yellow_texture"},
        KitCase{nullptr, "Blue", "none", "Textures/player_Blue_texture"},
        KitCase{"Purple", "White", "none", "Textures/player_White_texture"},
        KitCase{"Red", "Red", "Textures/player_Red_texture", "Textures/player_Blue_texture"},
        KitCase{"Blue", "Blue", "Textures/player_Blue_texture", "Textures/player_Red_texture"},
        KitCase{"White", "White", "Textures/player_White_texture", "Textures/player_Red_texture"}));

TEST_F(RefereeKits, AMissingKeyAsksForTheEmptyColourAndLeavesTheKitAlone) {
  PlayerPrefsManager::SetString("Visit", "Blue");
  auto scene_texture = std::make_shared<kick::Texture>();
  scene_texture->path = "scene kit";
  local_kit->main_texture = scene_texture;
  Build();
  Frames(1);
  EXPECT_NE(std::find(asked.begin(), asked.end(), "Textures/player__texture"), asked.end());
  EXPECT_EQ(local_kit->main_texture, scene_texture);
  EXPECT_EQ(PathOf(visit_kit), "Textures/player_Blue_texture");
}

}  // namespace
}  // namespace referee_test

}  // namespace game
