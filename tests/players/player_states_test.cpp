// The per-frame state machine: kick-off, the way home, passes and shots and their release
// moments, keeping the zone, the jump back, the chase and the slide.

#include <gtest/gtest.h>

#include <set>

#include "player_fixture.h"

namespace game {

namespace player_test {
namespace {

using P = Player_Script;

class PlayerStatesTest : public PlayerFixture {};

TEST_F(PlayerStatesTest, UserKickOffTakerWaitsForThePassButton) {
  Player_Script& taker = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  taker.set_state(P::KICK_OFFER);
  Frames(30);
  EXPECT_EQ(taker.state, P::KICK_OFFER);
  EXPECT_EQ(inGame->state, game::PREPARE_TO_KICK_OFF);

  ball->bPassButton = true;
  engine.step_frame();
  EXPECT_EQ(taker.state, P::PASSING);
  EXPECT_TRUE(taker.anim().is_playing("pass"));
  EXPECT_NEAR(taker.timeToBeSelectable, 2.0f - kDt, 1e-5f);
  EXPECT_EQ(inGame->state, game::PLAYING);
}

TEST_F(PlayerStatesTest, ComputerKickOffTakerPassesInItsFirstFrame) {
  Player_Script& taker = AddPlayer("C", "OponentTeam", {0, kFeet, 0}, 180);
  Begin();
  taker.set_state(P::KICK_OFFER);
  engine.step_frame();
  EXPECT_EQ(taker.state, P::PASSING);
  EXPECT_TRUE(taker.anim().is_playing("pass"));
  EXPECT_EQ(inGame->state, game::PLAYING);
}

TEST_F(PlayerStatesTest, WaitingStatesFaceTheBallWithoutMoving) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  PutBall({5, 0.52f, 0});
  for (P::Player_State s : {P::PREPARE_TO_KICK_OFF, P::RESTING}) {
    Place(p, {0, kFeet, 0});
    p.anim().play("running");
    p.set_state(s);
    engine.step_frame();
    EXPECT_NEAR(HeadingOf(p.transform()), 90, 1e-3f) << P::to_string(s);
    ExpectVec(p.transform().position(), {0, kFeet, 0});
    EXPECT_EQ(p.state, s);
  }
  EXPECT_TRUE(p.anim().is_playing("rest"));
}

TEST_F(PlayerStatesTest, StatesTheRefereeDrivesDoNothingHere) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  PutBall({5, 0.52f, 3});
  for (int s : {int{P::PICK_BALL}, int{P::THROW_IN}, int{P::CORNER_KICK}, 16, -1, 99}) {
    Place(p, {1, kFeet, 2}, 10);
    p.timeToBeSelectable = 0.5f;
    p.set_state(static_cast<P::Player_State>(s));
    engine.step_frame();
    ExpectVec(p.transform().position(), {1, kFeet, 2});
    EXPECT_NEAR(HeadingOf(p.transform()), 10, 1e-3f) << s;
    EXPECT_EQ(p.state, s);
    EXPECT_NEAR(p.timeToBeSelectable, 0.5f - kDt, 1e-5f) << "the countdown runs in every state";
  }
}

TEST_F(PlayerStatesTest, HomeStraightBehindTurnsAHundredDegreesInOneFrame) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  Place(p, {0, kFeet, 0});
  p.initialPosition = {0, kFeet, -10};
  p.set_state(P::GO_ORIGIN);
  engine.step_frame();
  EXPECT_FLOAT_EQ(p.inputSteer, 10.0f);
  EXPECT_NEAR(HeadingOf(p.transform()), 100, 1e-3f);
  EXPECT_TRUE(p.anim().is_playing("running"));
  EXPECT_NEAR(glm::length(p.transform().position() - Vec3{0, kFeet, 0}), 6 * kDt, 1e-4f);
}

struct HomeRunCase {
  float stamina;
  float speed;
  float per_second;  // 3 × (factor × Speed + 1)
};
class GoOriginSpeedTest : public PlayerFixture,
                          public ::testing::WithParamInterface<HomeRunCase> {};

TEST_P(GoOriginSpeedTest, RunsHomeTwiceAFrame) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  Place(p, {0, kFeet, 0});
  p.initialPosition = {0, kFeet, 30};
  p.stamina = GetParam().stamina;
  p.Speed = GetParam().speed;
  p.set_state(P::GO_ORIGIN);
  Frames(60);
  EXPECT_NEAR(p.transform().position().z, GetParam().per_second, 0.02f);
  EXPECT_EQ(p.state, P::GO_ORIGIN);
}

INSTANTIATE_TEST_SUITE_P(Table, GoOriginSpeedTest,
                         ::testing::Values(HomeRunCase{64, 1, 6}, HomeRunCase{20, 1, 4.5f},
                                           HomeRunCase{64, 2, 9}));

TEST_F(PlayerStatesTest, ArrivingHomeKeepsTheZone) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  Place(p, {0, kFeet, 0});
  p.initialPosition = {0, kFeet, 0.9f};
  p.set_state(P::GO_ORIGIN);
  engine.step_frame();
  EXPECT_EQ(p.state, P::MOVE_AUTOMATIC);
}

// A passer at the origin facing +z (or +x) holding the ball, past the release point.
struct PassCase {
  const char* name;
  const char* team;
  float heading;
  std::vector<Vec3> mates;  // feet positions of the team-mates, in array order
  int receiver;             // index into mates, −1 for none
  Vec3 velocity;
};

class PassReleaseTest : public PlayerFixture, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassReleaseTest, ChoosesTheReceiverAndKicks) {
  const PassCase& c = GetParam();
  Player_Script& passer = AddPlayer("passer", c.team, {0, kFeet, 0});
  std::vector<Player_Script*> mates;
  for (size_t i = 0; i < c.mates.size(); ++i)
    mates.push_back(&AddPlayer("mate" + std::to_string(i), c.team, c.mates[i]));
  Begin();
  Place(passer, {0, kFeet, 0}, c.heading);
  for (size_t i = 0; i < mates.size(); ++i) Place(*mates[i], c.mates[i]);
  GameObject* selected = nullptr;
  ball->inputPlayer = selected;
  ball->set_owner(&passer.game_object());
  passer.anim().play("pass");
  passer.anim().state("pass")->set_normalized_time(0.5f);
  passer.set_state(P::PASSING);
  engine.step_frame();

  EXPECT_EQ(ball->owner.get(), nullptr);
  ExpectVec(ballBody->velocity(), c.velocity);
  GameObject* expected = c.receiver < 0 ? nullptr : &mates[c.receiver]->game_object();
  EXPECT_EQ(ball->inputPlayer.get(), expected);
}

const float kF25 = std::sqrt(9.0f + 625.0f) * 1.4f;   // the receiver 3 left, 25 ahead
const float kF10 = std::sqrt(36.0f + 100.0f) * 1.4f;  // 6 right, 10 ahead
const float kF20 = std::sqrt(9.0f + 400.0f) * 1.4f;   // 3 right, 20 ahead
const float kF4 = std::sqrt(16.0f + 100.0f) * 1.4f;   // 4 right, 10 ahead: just over 15

INSTANTIATE_TEST_SUITE_P(
    Table, PassReleaseTest,
    ::testing::Values(
        PassCase{"UserMate35AheadIsOutOfReach", "PlayerTeam1", 0, {{0, kFeet, 35}}, -1, {0, 0, 24}},
        PassCase{
            "UserMate10AheadGetsTheLowerClamp", "PlayerTeam1", 0, {{0, kFeet, 10}}, 0, {0, 3, 15}},
        PassCase{
            "UserMate29AheadGetsTheUpperClamp", "PlayerTeam1", 0, {{0, kFeet, 29}}, 0, {0, 8, 40}},
        PassCase{"UserPrefersTheSmallestSideOffset",
                 "PlayerTeam1",
                 0,
                 {{5, kFeet, 20}, {-3, kFeet, 25}},
                 1,
                 {-3 / std::sqrt(634.0f) * kF25, kF25 / 5, 25 / std::sqrt(634.0f) * kF25}},
        PassCase{"UserTieKeepsTheFirst",
                 "PlayerTeam1",
                 0,
                 {{4, kFeet, 10}, {-4, kFeet, 10}},
                 0,
                 {4 / std::sqrt(116.0f) * kF4, kF4 / 5, 10 / std::sqrt(116.0f) * kF4}},
        PassCase{"UserMatesBehindOrLevelAreIgnored",
                 "PlayerTeam1",
                 0,
                 {{0, kFeet, -5}, {5, kFeet, 0}},
                 -1,
                 {0, 0, 24}},
        PassCase{"UserUsesTheFacingNotTheWorld",
                 "PlayerTeam1",
                 90,
                 {{10, kFeet, 0}, {0, kFeet, 10}},
                 0,
                 {15, 3, 0}},
        PassCase{"NoMatesKicksStraightAhead", "PlayerTeam1", 90, {}, -1, {24, 0, 0}},
        PassCase{"ComputerReceiver30AwayGetsFortyAndEight",
                 "OponentTeam",
                 0,
                 {{0, kFeet, 30}},
                 0,
                 {0, 8, 40}},
        PassCase{"ComputerReachesPastThirty", "OponentTeam", 0, {{0, kFeet, 50}}, 0, {0, 8, 40}},
        PassCase{"ComputerSideLimitIsTwenty", "OponentTeam", 0, {{21, kFeet, 5}}, -1, {0, 0, 24}},
        PassCase{"ComputerWeighsSideOffsetPlusDistance",
                 "OponentTeam",
                 0,
                 {{3, kFeet, 20}, {6, kFeet, 10}},
                 1,
                 {6 / std::sqrt(136.0f) * kF10, kF10 / 5, 10 / std::sqrt(136.0f) * kF10}},
        PassCase{"UserPicksTheNearerLineInTheSameShape",
                 "PlayerTeam1",
                 0,
                 {{3, kFeet, 20}, {6, kFeet, 10}},
                 0,
                 {3 / std::sqrt(409.0f) * kF20, kF20 / 5, 20 / std::sqrt(409.0f) * kF20}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerStatesTest, PassIsNotReleasedWithoutTheBall) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  AddPlayer("mate", "PlayerTeam1", {0, kFeet, 10});
  Begin();
  Place(p, {0, kFeet, 0});
  p.anim().play("pass");
  p.anim().state("pass")->set_normalized_time(0.5f);
  p.set_state(P::PASSING);
  engine.step_frame();
  ExpectVec(ballBody->velocity(), {0, 0, 0});
  EXPECT_EQ(ball->inputPlayer.get(), nullptr);
  EXPECT_EQ(p.state, P::PASSING);
}

// The user presses a button with the ball; the clip plays from that frame on.
struct ReleaseCase {
  const char* name;
  bool shot;
  int release_frame;  // frames after the press
  P::Player_State after;
};
class ReleaseMomentTest : public PlayerFixture,
                          public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleaseMomentTest, BallLeavesOnTheFrameTheClipPassesItsMark) {
  const ReleaseCase& c = GetParam();
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  Place(p, {0, kFeet, 0});
  ball->inputPlayer = &p.game_object();
  ball->set_owner(&p.game_object());
  p.set_state(P::CONTROLLING);
  (c.shot ? ball->bShootButtonFinished : ball->bPassButton) = true;
  engine.step_frame();
  ASSERT_EQ(p.state, c.shot ? P::SHOOTING : P::PASSING);
  for (int frame = 1; frame < c.release_frame; ++frame) {
    engine.step_frame();
    ASSERT_EQ(ball->owner.get(), &p.game_object()) << "released early, frame " << frame;
  }
  engine.step_frame();
  EXPECT_EQ(ball->owner.get(), nullptr);
  EXPECT_EQ(p.state, c.after);
  EXPECT_GT(ballBody->velocity().z, 20.0f);
}

// "pass" at 1.8 advances 0.0375 of its length a frame: past 0.3 after 9 frames (8 lands
// exactly on it). "shoot" at 1.0 advances 1/48: past 0.2 after 10.
INSTANTIATE_TEST_SUITE_P(Table, ReleaseMomentTest,
                         ::testing::Values(ReleaseCase{"Pass", false, 9, P::PASSING},
                                           ReleaseCase{"Shot", true, 10, P::MOVE_AUTOMATIC}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerStatesTest, PassingEndsWithItsClip) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  Place(p, {0, kFeet, 0});
  p.anim().play("pass");
  p.set_state(P::PASSING);
  // 0.8 s at 1.8: the clip stops in its 27th animation pass, the state follows a frame on.
  Frames(27);
  EXPECT_EQ(p.state, P::PASSING);
  engine.step_frame();
  EXPECT_EQ(p.state, P::MOVE_AUTOMATIC);
}

struct ShotCase {
  const char* team;
  float heading;
  float charge;
};
class ShotTest : public PlayerFixture, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ShotTest, LeavesAtThirtyAlongTheFacing) {
  const ShotCase& c = GetParam();
  Player_Script& p = AddPlayer("S", c.team, {0, kFeet, 0});
  Begin();
  const bool user = std::string(c.team) == "PlayerTeam1";
  std::set<float> lifts;
  for (int i = 0; i < 40; ++i) {
    Place(p, {0, kFeet, 0}, c.heading);
    p.barPosition = 40;
    ball->timeShootButtonPressed = c.charge;
    ball->set_owner(&p.game_object());
    p.anim().play("shoot");
    p.anim().state("shoot")->set_normalized_time(0.25f);
    p.set_state(P::SHOOTING);
    engine.step_frame();
    ASSERT_EQ(p.state, P::MOVE_AUTOMATIC);
    ASSERT_EQ(ball->owner.get(), nullptr);
    const Vec3 v = ballBody->velocity();
    const Vec3 f = p.transform().forward();
    EXPECT_NEAR(v.x, f.x * 30, 1e-3f);
    EXPECT_NEAR(v.z, f.z * 30, 1e-3f);
    if (user) {
      EXPECT_FLOAT_EQ(v.y, 5.0f);
      EXPECT_EQ(p.barPosition, 0);
    } else {
      EXPECT_GE(v.y, 4.0f);
      EXPECT_LE(v.y, 10.0f);
      EXPECT_EQ(p.barPosition, 40);
    }
    lifts.insert(v.y);
  }
  if (!user) {
    EXPECT_GT(lifts.size(), 10u) << "the computer's lift is drawn each time";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ShotTest,
                         ::testing::Values(ShotCase{"PlayerTeam1", 0, 0.05f},
                                           ShotCase{"PlayerTeam1", 90, 0.4f},
                                           ShotCase{"PlayerTeam1", -45, 2.0f},
                                           ShotCase{"OponentTeam", 180, 0},
                                           ShotCase{"OponentTeam", 30, 0}));

// A player at home at the origin facing +z; the ball somewhere in its zone.
struct ZoneCase {
  const char* name;
  Vec3 ball;
  P::Player_State state;
  const char* clip;
  float heading;  // after the frame
  bool moved;
};
class MoveAutomaticTest : public PlayerFixture, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(MoveAutomaticTest, ChoosesItsBandByTheBallDistance) {
  const ZoneCase& c = GetParam();
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  Place(p, {0, kFeet, 0});
  p.timeToRemove = 3;
  PutBall(c.ball);
  p.set_state(P::MOVE_AUTOMATIC);
  engine.step_frame();
  EXPECT_EQ(p.state, c.state);
  EXPECT_TRUE(p.anim().is_playing(c.clip));
  EXPECT_NEAR(HeadingOf(p.transform()), c.heading, 1e-2f);
  EXPECT_EQ(p.transform().position() != Vec3(0, kFeet, 0), c.moved);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MoveAutomaticTest,
    ::testing::Values(
        ZoneCase{"JumpsBackFromABallAt0_8",
                 {0, kFeet, 0.8f},
                 P::ONE_STEP_BACK,
                 "jump_backwards_bucle",
                 0,
                 false},
        ZoneCase{"StandsAndFacesABallAt3", {-3, kFeet, 0}, P::MOVE_AUTOMATIC, "rest", -90, false},
        // The meeting points of the bands stand and face the ball.
        ZoneCase{"StandsAtExactlyOne", {1, kFeet, 0}, P::MOVE_AUTOMATIC, "rest", 90, false},
        ZoneCase{"StandsAtExactlyFourAndAHalf",
                 {-4.5f, kFeet, 0},
                 P::MOVE_AUTOMATIC,
                 "rest",
                 -90,
                 false},
        ZoneCase{"RunsStraightOnWithTheSupportPointOnItsLeft",
                 {-8, kFeet, 6},
                 P::MOVE_AUTOMATIC,
                 "running",
                 0,
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerStatesTest, SupportPointOnTheRightTurnsThePlayer) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  Place(p, {0, kFeet, 0});
  PutBall({8, kFeet, 6});
  p.set_state(P::MOVE_AUTOMATIC);
  engine.step_frame();
  // S = home + (0.8, 0, 0.6) × 20, aimed at S + (2, 2, 2) taken on the ground: local
  // (18, 0, 14).
  const float steer = 18 / std::sqrt(18.0f * 18 + 14 * 14);
  EXPECT_NEAR(p.inputSteer, steer, 1e-4f);
  EXPECT_NEAR(HeadingOf(p.transform()), 20 * steer, 1e-3f);
}

TEST_F(PlayerStatesTest, LeavingTheZoneTurnsThePlayerHome) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  Place(p, {0, kFeet, 0});
  PutBall({-8, kFeet, 6});
  p.set_state(P::MOVE_AUTOMATIC);
  int frames = 0;
  while (HeadingOf(p.transform()) == 0 && frames < 400) {
    engine.step_frame();
    ++frames;
  }
  // 5 units a second with the support point on its left: straight on to the edge of
  // its 20-unit zone, then the return rule swings it round (home straight behind).
  EXPECT_NEAR(frames, 241, 2);
  EXPECT_NEAR(std::abs(HeadingOf(p.transform())), 160, 1e-2f);  // 200° the other way round
  EXPECT_NEAR(p.transform().position().x, std::sin(glm::radians(200.0f)) * 4.5f * kDt, 1e-4f);
  EXPECT_FLOAT_EQ(p.inputSteer, 10.0f);
}

TEST_F(PlayerStatesTest, AfterRestingWaitsMoreThanASecondBeforeRunning) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  Place(p, {0, kFeet, 0});
  PutBall({0, kFeet, 3});
  p.set_state(P::MOVE_AUTOMATIC);
  engine.step_frame();
  ASSERT_EQ(p.timeToRemove, 0);
  PutBall({-8, kFeet, 6});
  Frames(59);
  ExpectVec(p.transform().position(), {0, kFeet, 0});
  Frames(3);
  EXPECT_GT(p.transform().position().z, 0);
  EXPECT_TRUE(p.anim().is_playing("running"));
}

TEST_F(PlayerStatesTest, ReachingTheSupportPointStandsAndFacesTheBall) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  // Home placed so that home + 20 toward the ball + (2, 2, 2) is where the player stands.
  Place(p, {0, kFeet, 0});
  const Vec3 ballAt{-10, kFeet, -10};
  const Vec3 toward = kick::normalized(ballAt - Vec3{0, kFeet, 0});
  p.initialPosition = Vec3{0, kFeet, 0} - Vec3{2} - toward * 20.0f;
  ASSERT_LT(glm::length(p.initialPosition - Vec3{0, kFeet, 0}), 20.0f);
  PutBall(ballAt);
  p.set_state(P::MOVE_AUTOMATIC);
  engine.step_frame();
  EXPECT_TRUE(p.anim().is_playing("rest"));
  EXPECT_NEAR(HeadingOf(p.transform()), -135, 1e-2f);
  EXPECT_EQ(p.timeToRemove, 0);
  ExpectVec(p.transform().position(), {0, kFeet, 0});
}

// Home on the ground and the ball far off: the player runs out to his support point and
// settles there. (Measured two units up, as the target once was, it could never be reached
// and he ran on for ever.)
TEST_F(PlayerStatesTest, AnOffBallPlayerSettlesAtHisSupportPoint) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  // Facing -z, the ball far behind him on his right: the support point, 20 toward the ball
  // and (2, 2, 2) on, lies inside his zone, ahead and to his right.
  Place(p, {0, kFeet, 0}, 180);
  PutBall({-18, 0.52f, -24});
  p.set_state(P::MOVE_AUTOMATIC);
  int settled_at = -1;
  for (int frame = 0; frame < 600 && settled_at < 0; ++frame) {
    engine.step_frame();
    if (p.timeToRemove == 0) settled_at = frame;
  }
  ASSERT_GE(settled_at, 0) << "never came to rest";
  EXPECT_TRUE(p.anim().is_playing("rest"));
  const Vec3 at = p.transform().position();
  EXPECT_NEAR(at.y, kFeet, 1e-4f);
  Frames(30);  // within a second of resting he stands
  ExpectVec(p.transform().position(), at, 1e-3f);
  EXPECT_EQ(p.state, P::MOVE_AUTOMATIC);
}

// A pass names its receiver as the ball's controlled player for either side, so the ball's
// selection puts a computer receiver where the computer has no behaviour of its own.
TEST_F(PlayerStatesTest, AComputerReceiverLeftControlledPlaysOn) {
  Player_Script& c = AddPlayer("C", "OponentTeam", {0, kFeet, 10}, 180);
  Player_Script& goal = AddPlayer("G", "OponentTeam", {0, kFeet, -40});  // stands for the goal
  Begin();
  Place(c, {0, kFeet, 10}, 180);
  c.goalPosition = &goal.game_object();
  goal.set_state(P::THROW_IN);

  // Waiting for the pass while it is still the ball's controlled player: it waits.
  ball->inputPlayer = &c.game_object();
  c.set_state(P::CONTROLLING);
  Frames(10);
  EXPECT_EQ(c.state, P::CONTROLLING);
  ExpectVec(c.transform().position(), {0, kFeet, 10});

  // With the ball it plays on as its attack would: toward the goal it attacks.
  ball->set_owner(&c.game_object());
  Frames(1);
  EXPECT_EQ(c.state, P::OPONENT_ATTACK);
  EXPECT_LT(c.transform().position().z, 10.0f);

  // Without the ball, once the selection has moved on, it plays off the ball.
  ball->set_owner(nullptr);
  ball->inputPlayer = nullptr;
  c.set_state(P::CONTROLLING);
  Frames(1);
  EXPECT_EQ(c.state, P::MOVE_AUTOMATIC);
}

TEST_F(PlayerStatesTest, JumpBackLastsItsClipAtFourUnitsASecond) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  Place(p, {0, kFeet, 0});
  p.stamina = 20;  // the jump is not scaled by stamina
  PutBall({0, kFeet, 0.8f});
  p.set_state(P::MOVE_AUTOMATIC);
  engine.step_frame();
  ASSERT_EQ(p.state, P::ONE_STEP_BACK);
  PutBall({30, kFeet, 0});
  // 0.5 s at 1.5: the clip stops in its 20th pass, the state follows in the next frame.
  Frames(19);
  EXPECT_EQ(p.state, P::ONE_STEP_BACK);
  EXPECT_NEAR(p.transform().position().z, -19 * 4 * kDt, 1e-4f);
  engine.step_frame();
  EXPECT_EQ(p.state, P::MOVE_AUTOMATIC);
  EXPECT_NEAR(p.transform().position().z, -20 * 4 * kDt, 1e-4f);
}

TEST_F(PlayerStatesTest, ChaserTurnsTowardTheBallAndRuns) {
  Player_Script& p = AddPlayer("C", "OponentTeam", {0, kFeet, 0});
  Begin();
  Place(p, {0, kFeet, 0});
  PutBall({10, kFeet, 10});
  p.set_state(P::STOLE_BALL);
  engine.step_frame();
  const float turn = 20 * std::sqrt(0.5f);
  EXPECT_NEAR(HeadingOf(p.transform()), turn, 1e-3f);
  const float step = 4.5f * kDt;
  ExpectVec(p.transform().position(),
            {std::sin(glm::radians(turn)) * step, kFeet, std::cos(glm::radians(turn)) * step},
            1e-5f);
  EXPECT_TRUE(p.anim().is_playing("running"));
  EXPECT_EQ(p.state, P::STOLE_BALL);
}

TEST_F(PlayerStatesTest, ChaserWithTheBallStraightBehindDoesNotTurn) {
  Player_Script& p = AddPlayer("C", "OponentTeam", {0, kFeet, 0});
  Begin();
  Place(p, {0, kFeet, 0});
  PutBall({0, kFeet, -10});
  p.set_state(P::STOLE_BALL);
  Frames(10);
  EXPECT_NEAR(HeadingOf(p.transform()), 0, 1e-4f);
}

TEST_F(PlayerStatesTest, TackleSlidesAndSlowsToAStop) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  Place(p, {0, kFeet, 0}, 90);
  p.anim().play("tackle");
  p.set_state(P::TACKLE);
  // Clip time k/30 in frame k + 1: the slide adds (1 − k/30) × 10/60 for k = 0..29.
  float expected = 0;
  for (int k = 0; k < 30; ++k) {
    engine.step_frame();
    expected += (1 - k / 30.0f) * 10 * kDt;
    ASSERT_EQ(p.state, P::TACKLE) << k;
    EXPECT_NEAR(p.transform().position().x, expected, 1e-4f) << k;
  }
  engine.step_frame();
  EXPECT_EQ(p.state, P::MOVE_AUTOMATIC);
  EXPECT_TRUE(p.anim().is_playing("rest"));
  EXPECT_NEAR(p.transform().position().x, 15.5f * 10 * kDt, 1e-4f);
  EXPECT_NEAR(p.transform().position().z, 0, 1e-4f);
}

}  // namespace
}  // namespace player_test

}  // namespace game
