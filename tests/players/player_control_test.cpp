// The user's selected player, the computer's carrier, the tap-to-aim pass and winning
// the ball on contact.

#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "player_fixture.h"

namespace game {

namespace player_test {
namespace {

using P = Player_Script;

class PlayerControlTest : public PlayerFixture {
 protected:
  // A user's player selected and standing at the origin facing +z.
  Player_Script& Selected(bool with_ball) {
    Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
    Begin();
    Place(p, {0, kFeet, 0});
    ball->inputPlayer = &p.game_object();
    if (with_ball) ball->set_owner(&p.game_object());
    p.set_state(P::CONTROLLING);
    return p;
  }
  void Stick(float horizontal, float vertical) {
    ball->fHorizontal = horizontal;
    ball->fVertical = vertical;
  }
  // The stamina factor the last frame step ran with, for a player drained by two GUI passes.
  static float UsedFactor(const Player_Script& p) { return (p.stamina + 3 * kDt) / 64; }
  kick::CapsuleCollider& CapsuleOf(Player_Script& p) {
    return *p.game_object().get_component<kick::CapsuleCollider>();
  }
};

TEST_F(PlayerControlTest, StickSteersRelativeToTheCamera) {
  Player_Script& p = Selected(false);
  // The camera looks along +x: stick up runs the player along +x.
  referee->transform().set_rotation(kick::from_euler({30, 90, 0}));
  Stick(0, 1);
  engine.step_frame();
  EXPECT_NEAR(HeadingOf(p.transform()), 90, 1e-3f);
  // From rest the first frame moves at 1.0 and starts the clip.
  ExpectVec(p.transform().position(), {kDt, kFeet, 0}, 1e-5f);
  ExpectVec(p.actualVelocityPlayer, {kDt, 0, 0}, 1e-5f);
  EXPECT_TRUE(p.anim().is_playing("starting"));
  engine.step_frame();
  // The selected player's bar drains 3/s against a recovery of 2/s, so the factor of this
  // frame is a shade under 1.
  ExpectVec(p.transform().position(), {kDt + 5 * kDt * UsedFactor(p), kFeet, 0}, 1e-6f);
  Stick(-1, 0);  // camera's left: world +z
  engine.step_frame();
  EXPECT_NEAR(HeadingOf(p.transform()), 0, 1e-3f);
}

struct ClipCase {
  bool with_ball;
  const char* starting;
  const char* running;
  float pace;  // full run, before stamina and Speed: a little slower with the ball
};
class RunClipTest : public PlayerControlTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(RunClipTest, StartsThenRunsWithTheRightClips) {
  Player_Script& p = Selected(GetParam().with_ball);
  p.stamina = 20;
  p.Speed = 1.5f;
  Stick(0, 1);
  engine.step_frame();
  EXPECT_TRUE(p.anim().is_playing(GetParam().starting));
  EXPECT_NEAR(p.transform().position().z, 1.0f * 0.5f * 1.5f * kDt, 1e-5f);
  // The 0.3 s start clip stops in its 18th pass, then the run clip takes over.
  Frames(16);
  EXPECT_TRUE(p.anim().is_playing(GetParam().starting));
  Frames(2);
  EXPECT_TRUE(p.anim().is_playing(GetParam().running));
  const float z = p.transform().position().z;
  engine.step_frame();
  EXPECT_NEAR(p.transform().position().z - z, GetParam().pace * 0.5f * 1.5f * kDt, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, RunClipTest,
                         ::testing::Values(ClipCase{true, "starting_ball", "running_ball", 4.5f},
                                           ClipCase{false, "starting", "running", 5.0f}));

TEST_F(PlayerControlTest, NoStickRests) {
  Player_Script& p = Selected(true);
  p.anim().play("running_ball");
  engine.step_frame();
  EXPECT_TRUE(p.anim().is_playing("rest"));
  ExpectVec(p.transform().position(), {0, kFeet, 0});
  EXPECT_EQ(p.state, P::CONTROLLING);
}

TEST_F(PlayerControlTest, LosingTheSelectionKeepsTheZoneAndIgnoresTheButtons) {
  Player_Script& p = Selected(true);
  ball->inputPlayer = nullptr;
  ball->bPassButton = true;
  ball->bShootButtonFinished = true;
  engine.step_frame();
  EXPECT_EQ(p.state, P::MOVE_AUTOMATIC);
  EXPECT_TRUE(ball->bPassButton);
  EXPECT_TRUE(ball->bShootButtonFinished);
}

TEST_F(PlayerControlTest, StickStraightBackWithTheBallTurnsAndPushesTheBall) {
  Player_Script& p = Selected(true);
  PutBall({5, 0.52f, 0});  // clear of the player, so only the push moves it
  Stick(0, 1);
  Frames(5);
  Stick(0, -1);
  engine.step_frame();
  EXPECT_EQ(p.state, P::CHANGE_DIRECTION);
  EXPECT_TRUE(p.anim().is_playing("turn"));
  EXPECT_EQ(ball->owner.get(), nullptr);
  EXPECT_FALSE(CapsuleOf(p).enabled());
  EXPECT_NEAR(HeadingOf(p.transform()), 0, 1e-3f) << "faces the old run while turning";

  // 1500 in the continuous-force mode over one 0.02 s step, along the new direction.
  Frames(2);
  ExpectVec(ballBody->velocity(), {0, 0, -1500 * 0.02f / kBallMass}, 1e-3f);

  // "turn" is 0.6 s at 1.3: its 28th pass ends it, the state follows in the next frame.
  Frames(25);
  EXPECT_EQ(p.state, P::CHANGE_DIRECTION);
  engine.step_frame();
  EXPECT_EQ(p.state, P::CONTROLLING);
  EXPECT_TRUE(CapsuleOf(p).enabled());
  EXPECT_TRUE(p.anim().is_playing("rest"));
  EXPECT_NEAR(std::abs(HeadingOf(p.transform())), 180, 1e-3f);
  // Still pulled back: it runs on the new way without turning again.
  const float z = p.transform().position().z;
  Frames(3);
  EXPECT_EQ(p.state, P::CONTROLLING);
  EXPECT_LT(p.transform().position().z, z);
}

TEST_F(PlayerControlTest, StickStraightBackWithoutTheBallJustTurns) {
  Player_Script& p = Selected(false);
  Stick(0, 1);
  Frames(5);
  Stick(0, -1);
  const float z = p.transform().position().z;
  engine.step_frame();
  EXPECT_EQ(p.state, P::CONTROLLING);
  EXPECT_FALSE(p.anim().is_playing("turn"));
  EXPECT_NEAR(std::abs(HeadingOf(p.transform())), 180, 1e-3f);
  EXPECT_NEAR(p.transform().position().z, z - 5 * kDt * UsedFactor(p), 1e-6f);
  EXPECT_TRUE(CapsuleOf(p).enabled());
}

TEST_F(PlayerControlTest, ReversalAndSlideInOneFrameGiveTheCapsuleBack) {
  Player_Script& p = Selected(true);
  Stick(0, 1);
  Frames(5);
  Stick(0, -1);
  // The reversal frees the ball, so the pass request becomes a slide in the same frame.
  ball->bPassButton = true;
  engine.step_frame();
  EXPECT_EQ(p.state, P::TACKLE);
  engine.step_frame();
  EXPECT_TRUE(CapsuleOf(p).enabled());
}

// Buttons seen in one frame by the selected player, with or without the ball.
struct ButtonCase {
  const char* name;
  bool with_ball;
  bool pass;
  bool shot;
  P::Player_State state;
  const char* clip;  // null: none of the action clips
  std::vector<std::string> sounds;
  bool pass_left;      // bPassButton after the frame
  bool shot_left;      // bShootButtonFinished after the frame
  float unselectable;  // timeToBeSelectable set in the frame, 0 if untouched
};
class ButtonTest : public PlayerControlTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTest, ActsOnTheRequestsAndClearsThem) {
  const ButtonCase& c = GetParam();
  Player_Script& p = Selected(c.with_ball);
  p.timeToBeSelectable = 0;
  ball->bPassButton = ball->pressiPhonePassButton = c.pass;
  ball->bShootButtonFinished = ball->pressiPhoneShootButton = c.shot;
  events.clear();
  engine.step_frame();
  EXPECT_EQ(p.state, c.state);
  for (const char* clip : {"pass", "shoot", "tackle"})
    EXPECT_EQ(p.anim().is_playing(clip), c.clip && std::string(c.clip) == clip) << clip;
  EXPECT_EQ(Sounds(), c.sounds);
  EXPECT_EQ(ball->bPassButton, c.pass_left);
  EXPECT_EQ(ball->pressiPhonePassButton, c.pass_left);
  EXPECT_EQ(ball->bShootButtonFinished, c.shot_left);
  EXPECT_EQ(ball->pressiPhoneShootButton, c.shot_left);
  EXPECT_NEAR(p.timeToBeSelectable, c.unselectable - kDt, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ButtonTest,
    ::testing::Values(
        ButtonCase{
            "PassWithTheBall", true, true, false, P::PASSING, "pass", {"Pass"}, false, false, 2},
        ButtonCase{
            "ShotWithTheBall", true, false, true, P::SHOOTING, "shoot", {"Kick"}, false, false, 2},
        ButtonCase{"PassAndShotTogetherShoot",
                   true,
                   true,
                   true,
                   P::SHOOTING,
                   "shoot",
                   {"Pass", "Kick"},
                   false,
                   false,
                   2},
        ButtonCase{"PassWithoutTheBallTackles",
                   false,
                   true,
                   false,
                   P::TACKLE,
                   "tackle",
                   {"Slide"},
                   false,
                   false,
                   0},
        ButtonCase{"ShotWithoutTheBallWaits",
                   false,
                   false,
                   true,
                   P::CONTROLLING,
                   nullptr,
                   {},
                   false,
                   true,
                   0},
        ButtonCase{
            "NothingPressed", true, false, false, P::CONTROLLING, nullptr, {}, false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The computer's carrier at the origin facing +z in OPONENT_ATTACK.
class CarrierTest : public PlayerFixture {
 protected:
  Player_Script& Carrier(Vec3 goal) {
    Player_Script& p = AddPlayer("C", "OponentTeam", {0, kFeet, 0});
    mate = &AddPlayer("mate", "OponentTeam", {0, kFeet, -10});
    goalObject = &engine.create_object("goal");
    goalObject->transform().set_position(goal);
    p.goalPosition = goalObject;
    Begin();
    Place(p, {0, kFeet, 0});
    Place(*mate, {0, kFeet, -10});
    ball->set_owner(&p.game_object());
    p.set_state(P::OPONENT_ATTACK);
    p.shootFrom = 20;  // as if he had picked the farthest he shoots from on Normal
    return p;
  }
  Player_Script* mate = nullptr;
  GameObject* goalObject = nullptr;
};

struct ShotRangeCase {
  const char* name;
  Vec3 goal;
  bool shoots;
};
class CarrierShotTest : public CarrierTest, public ::testing::WithParamInterface<ShotRangeCase> {};

TEST_P(CarrierShotTest, ShootsOnlyInsideHisDistanceWithTheGoalInFront) {
  Player_Script& p = Carrier(GetParam().goal);
  p.timeToPass = 10;
  events.clear();
  engine.step_frame();
  if (GetParam().shoots) {
    EXPECT_EQ(p.state, P::SHOOTING);
    EXPECT_TRUE(p.anim().is_playing("shoot"));
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Kick"});
    EXPECT_NEAR(p.timeToBeSelectable, 1 - kDt, 1e-5f);
    EXPECT_TRUE(p.temporallyUnselectable);
  } else {
    EXPECT_EQ(p.state, P::OPONENT_ATTACK);
    EXPECT_TRUE(p.anim().is_playing("running_ball"));
    EXPECT_TRUE(Sounds().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CarrierShotTest,
    ::testing::Values(ShotRangeCase{"NineteenAhead", {0, kFeet, 19}, true},
                      ShotRangeCase{"TwentyOneAhead", {0, kFeet, 21}, false},
                      // Turned away from the goal he would shoot wide.
                      ShotRangeCase{"NineteenTenDegreesOff", {3.3f, kFeet, 18.7f}, true},
                      ShotRangeCase{"NineteenFortyDegreesOff", {12, kFeet, 14}, false},
                      ShotRangeCase{"NineteenBehind", {0, kFeet, -19}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarrierTest, RunsAtGoalAndNeverPassesWithEveryoneBehind) {
  Player_Script& p = Carrier({0, kFeet, 80});
  p.stamina = 20;
  for (int i = 0; i < 180; ++i) {
    engine.step_frame();
    ASSERT_EQ(p.state, P::OPONENT_ATTACK) << i;
    ExpectVec(p.actualVelocityPlayer, {0, 0, 5 * kDt}, 1e-6f);
  }
  EXPECT_LT(p.timeToPass, 0);
  // 4 × factor 0.5 for three seconds (the carrier's stamina drifts down from 20).
  EXPECT_NEAR(p.transform().position().z, 6.0f, 1e-3f);
  EXPECT_TRUE(Sounds().empty());
}

// Hemmed in with nobody ahead and the goal out of range he would carry it for as long as
// that lasts: after seven seconds on the ball he passes anyway.
TEST_F(CarrierTest, PassesAfterSevenSecondsOnTheBallWhateverIsAhead) {
  Player_Script& p = Carrier({0, kFeet, 80});
  int frames = 0;
  while (p.state == P::OPONENT_ATTACK && frames < 60 * 10) {
    engine.step_frame();
    ++frames;
  }
  EXPECT_EQ(p.state, P::PASSING);
  EXPECT_NEAR(frames, 60 * 7, 2);
}

TEST_F(CarrierTest, PassesOnceSomeoneIsAheadAndTheCountdownIsOut) {
  Player_Script& p = Carrier({0, kFeet, 80});
  p.timeToPass = 0.5f;
  Frames(20);
  ASSERT_EQ(p.state, P::OPONENT_ATTACK);
  Place(*mate, {3, kFeet, 15});
  Frames(9);
  ASSERT_EQ(p.state, P::OPONENT_ATTACK) << "the countdown is not out yet";
  events.clear();
  Frames(2);
  EXPECT_EQ(p.state, P::PASSING);
  EXPECT_TRUE(p.anim().is_playing("pass"));
  EXPECT_EQ(Sounds(), std::vector<std::string>{"Pass"});
  EXPECT_GE(p.timeToPass, 1.0f - kDt);
  EXPECT_LE(p.timeToPass, 5.0f);
  EXPECT_TRUE(p.temporallyUnselectable);
}

TEST_F(CarrierTest, AShotInTheSameFrameReplacesThePass) {
  Player_Script& p = Carrier({0, kFeet, 15});
  Place(*mate, {0, kFeet, 5});
  p.timeToPass = 0;
  events.clear();
  engine.step_frame();
  EXPECT_EQ(p.state, P::SHOOTING);
  EXPECT_TRUE(p.anim().is_playing("shoot"));
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"Pass", "Kick"}));
}

TEST_F(CarrierTest, TurnsTowardTheGoalByTenPerUnitOfSteer) {
  Player_Script& p = Carrier({40, kFeet, 40});
  p.timeToPass = 10;
  engine.step_frame();
  EXPECT_NEAR(HeadingOf(p.transform()), 10 * std::sqrt(0.5f), 1e-3f);
}

struct AheadCase {
  const char* name;
  std::vector<Vec3> others;  // relative to a player at the origin facing +z
  bool someone_ahead;
};
class NoOneInFrontTest : public PlayerFixture, public ::testing::WithParamInterface<AheadCase> {};

TEST_P(NoOneInFrontTest, TrueAtTheFirstOneAhead) {
  Player_Script& p = AddPlayer("C", "OponentTeam", {0, kFeet, 0});
  std::vector<P::ObjectRef> team{&p.game_object()};
  for (Vec3 at : GetParam().others) {
    GameObject& o = engine.create_object("other");
    o.transform().set_position(at);
    team.emplace_back(&o);
  }
  EXPECT_EQ(p.NoOneInFront(team), GetParam().someone_ahead);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoOneInFrontTest,
    ::testing::Values(AheadCase{"OnlyItself", {}, false},
                      AheadCase{"AllBehindOrLevel", {{0, kFeet, -3}, {9, kFeet, 0}}, false},
                      AheadCase{"OneJustAhead", {{0, kFeet, -3}, {-20, kFeet, 0.01f}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Ball contact through the physics world: the ball is put against the player's capsule
// at a local height and held there.
class ContactTest : public PlayerFixture {
 protected:
  void SetUp() override { inGame->state = PLAYING; }
  // Runs frames until a physics step has run with the ball held at `local` (player frame).
  void Touch(Player_Script& p, Vec3 local, int frames = 3) {
    for (int i = 0; i < frames; ++i) {
      PutBall(p.transform().transform_point(local));
      engine.step_frame();
    }
  }
};

struct ContactCase {
  const char* name;
  const char* team;
  float height;  // of the ball's centre above the player's feet
  bool selectable;
  bool touched;
  bool taken;
  P::Player_State state;
  InGameState referee = PLAYING;  // a dead ball waits for its restart
  bool held = false;              // a keeper has it in his hands (or a set piece holds it)
};
class ContactRuleTest : public ContactTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactRuleTest, TouchesAndTakes) {
  const ContactCase& c = GetParam();
  Player_Script& p = AddPlayer("P", c.team, {0, kFeet, 0});
  Player_Script& other = AddPlayer("O", "PlayerTeam1", {20, kFeet, 0});
  Begin();
  Place(p, {0, kFeet, 0});
  p.set_state(P::THROW_IN);
  if (!c.selectable) {
    p.timeToBeSelectable = 5;
    p.temporallyUnselectable = true;
  }
  ball->set_owner(&other.game_object());
  Frames(31);  // the owner has had the ball for a while
  inGame->state = c.referee;
  ballBody->set_is_kinematic(c.held);
  ballObject->transform().set_rotation(kick::from_euler({20, 40, 0}));
  Touch(p, {0, c.height, 0.5f});
  EXPECT_EQ(inGame->lastTouched.get(), c.touched ? &p.game_object() : nullptr);
  EXPECT_EQ(ball->owner.get(), c.taken ? &p.game_object() : &other.game_object());
  EXPECT_EQ(p.state, c.state);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContactRuleTest,
    ::testing::Values(ContactCase{"UserTakesALowBall", "PlayerTeam1", 0.22f, true, true, true,
                                  P::THROW_IN},
                      ContactCase{"ComputerTakesAndAttacks", "OponentTeam", 0.22f, true, true, true,
                                  P::OPONENT_ATTACK},
                      ContactCase{"ChestHighIsTouchedNotTaken", "PlayerTeam1", 0.4f, true, true,
                                  false, P::THROW_IN},
                      ContactCase{"ComputerChestHighKeepsItsState", "OponentTeam", 0.4f, true, true,
                                  false, P::THROW_IN},
                      ContactCase{"UnselectableIgnoresTheBall", "OponentTeam", 0.22f, false, false,
                                  false, P::THROW_IN},
                      ContactCase{"ADeadBallIsNobodys", "OponentTeam", 0.22f, true, false, false,
                                  P::THROW_IN, THROW_IN},
                      ContactCase{"AHeldBallIsNobodys", "PlayerTeam1", 0.22f, true, false, false,
                                  P::THROW_IN, PLAYING, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Two players both touching the ball would hand it to each other every physics step: the
// man who just lost it waits half a second to take it back, anyone else only a moment, and
// a slide wins it at once.
TEST_F(ContactTest, OnlyTheManWhoLostTheBallWaitsToTakeItBack) {
  struct Case {
    const char* who;
    int frames;  // of touching after the ball changed hands
    bool takes;
  } cases[] = {{"loser", 20, false},
               {"loser", 35, true},
               {"third", 3, false},
               {"third", 9, true},
               {"slider", 1, true}};
  Player_Script& winner = AddPlayer("W", "OponentTeam", {20, kFeet, 0});
  Player_Script& loser = AddPlayer("L", "PlayerTeam1", {0, kFeet, 0});
  Player_Script& third = AddPlayer("T", "PlayerTeam1", {-20, kFeet, 0});
  Begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.who << " touching for " << c.frames << " frames");
    Player_Script& toucher = std::string(c.who) == "third" ? third : loser;
    Place(loser, {0, kFeet, 0});
    Place(third, {-20, kFeet, 0});
    for (Player_Script* p : {&winner, &loser, &third}) p->set_state(P::THROW_IN);
    if (std::string(c.who) == "slider") {
      loser.anim().play("tackle");
      loser.set_state(P::TACKLE);
    }
    ball->set_owner(&loser.game_object());
    ball->set_owner(&winner.game_object());
    Place(toucher, {0, kFeet, 0});
    Touch(toucher, {0, 0.22f, 0.5f}, c.frames);
    EXPECT_EQ(ball->owner.get(), c.takes ? &toucher.game_object() : &winner.game_object());
    EXPECT_EQ(inGame->lastTouched.get(), &toucher.game_object()) << "a touch all the same";
  }
}

TEST_F(ContactTest, TakingTheBallStraightensIt) {
  Player_Script& p = AddPlayer("P", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  Place(p, {0, kFeet, 0});
  ballObject->transform().set_rotation(kick::from_euler({20, 40, 0}));
  int frames = 0;
  while (!ball->owner && frames++ < 4) {
    PutBall({0, 0.52f, 0.5f});
    ballBody->set_angular_velocity(Vec3{0});
    engine.step_frame();
  }
  ASSERT_EQ(ball->owner.get(), &p.game_object());
  EXPECT_NEAR(std::abs(glm::dot(ballObject->transform().rotation(), kick::kIdentity)), 1, 1e-4f);
}

TEST_F(ContactTest, OnlyTheBallCounts) {
  Player_Script& p = AddPlayer("P", "PlayerTeam1", {0, kFeet, 0});
  GameObject* crate = nullptr;
  {
    auto batch = engine.batch();
    crate = &engine.create_object("crate");
    auto& body = crate->add_component<kick::RigidBody>();
    body.set_use_gravity(false);
    crate->add_component<kick::BoxCollider>();
  }
  Begin();
  Place(p, {0, kFeet, 0});
  for (int i = 0; i < 3; ++i) {
    crate->transform().set_position({0, 0.6f, 0.6f});
    engine.step_frame();
  }
  EXPECT_EQ(inGame->lastTouched.get(), nullptr);
  EXPECT_EQ(ball->owner.get(), nullptr);
}

TEST_F(ContactTest, UnselectablePasserWalksThroughTheBallUntilItsTimeRunsOut) {
  Player_Script& p = AddPlayer("P", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  Place(p, {0, kFeet, 0});
  p.timeToBeSelectable = 2.0f;
  p.temporallyUnselectable = true;  // as the frame of its pass left it
  int frames = 0;
  while (!ball->owner && frames < 200) {
    Touch(p, {0, 0.22f, 0.45f}, 1);
    ++frames;
  }
  // Unselectable until the countdown passes 0 after 121 frames; the next physics step takes.
  EXPECT_NEAR(frames, 122, 2);
  EXPECT_EQ(ball->owner.get(), &p.game_object());
}

TEST_F(ContactTest, SlideBringsTheBallToTheFeetAndTakesIt) {
  Player_Script& p = AddPlayer("P", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  Place(p, {0, kFeet, 0}, 90);
  p.anim().play("tackle");
  p.set_state(P::TACKLE);
  // A bouncing ball at chest height would not be taken, but the slide pulls it down.
  Vec3 seen{0};
  for (int i = 0; i < 3 && !ball->owner; ++i) {
    PutBall(p.transform().transform_point({0, 0.6f, 0.4f}));
    engine.step_frame();
    seen = ballObject->transform().position();
  }
  ASSERT_EQ(ball->owner.get(), &p.game_object());
  EXPECT_EQ(inGame->lastTouched.get(), &p.game_object());
  // Put one unit ahead of the tackler as it was at the contact.
  EXPECT_NEAR(seen.y, kFeet, 0.05f);
  EXPECT_GT(seen.x - p.transform().position().x, 0.5f);
}

// Tap-to-aim: a real ray from the camera through the tapped pixel.
class TapTest : public PlayerFixture {
 protected:
  void SetUpTeam() {
    carrier = &AddPlayer("carrier", "PlayerTeam1", {0, kFeet, 0});
    mate = &AddPlayer("mate", "PlayerTeam1", {8, kFeet, 12});
    Begin();
    Place(*carrier, {0, kFeet, 0});
    Place(*mate, {8, kFeet, 12});
    carrier->anim().play("running_ball");
  }
  kick::Vec2 PixelOf(Vec3 world) const {
    const Vec3 s = camera->world_to_screen_point(world);
    return {s.x, s.y};
  }
  void Tap(kick::Vec2 at) {
    input.next_frame([at](kick::Input& in) { in.touch_down(0, at); });
    engine.step_frame();
  }
  void Lift() {
    input.next_frame([](kick::Input& in) { in.touch_up(0, {0, 0}); });
    engine.step_frame();
  }
  Player_Script* carrier = nullptr;
  Player_Script* mate = nullptr;
};

TEST_F(TapTest, TappingATeamMateTurnsTheCarrierAndAsksForAPass) {
  SetUpTeam();
  ball->set_owner(&carrier->game_object());
  Tap(PixelOf(mate->transform().position() + Vec3{0, 0.9f, 0}));
  EXPECT_TRUE(Constants::TouchingPlayer);
  EXPECT_TRUE(Constants::pass);
  EXPECT_EQ(carrier->TouchPlayer.get(), &mate->game_object());
  EXPECT_TRUE(carrier->anim().is_playing("rest"));
  EXPECT_NEAR(HeadingOf(carrier->transform()), glm::degrees(std::atan2(8.0f, 12.0f)), 1e-2f);
  EXPECT_EQ(mate->TouchPlayer.get(), nullptr) << "only the carrier answers";

  // Holding keeps the flag; the end of the touch drops the request, the flag 0.5 s later.
  Frames(10);
  EXPECT_TRUE(Constants::TouchingPlayer);
  Lift();
  EXPECT_FALSE(Constants::pass);
  engine.step_frame();
  Frames(27);
  EXPECT_TRUE(Constants::TouchingPlayer);
  Frames(5);
  EXPECT_FALSE(Constants::TouchingPlayer);
}

TEST_F(TapTest, ATapThatBeginsAndEndsInOneFrameStillAims) {
  SetUpTeam();
  ball->set_owner(&carrier->game_object());
  const kick::Vec2 at = PixelOf(mate->transform().position() + Vec3{0, 0.9f, 0});
  input.next_frame([at](kick::Input& in) {
    in.touch_down(0, at);
    in.touch_up(0, at);
  });
  engine.step_frame();
  EXPECT_TRUE(Constants::TouchingPlayer);
  EXPECT_TRUE(Constants::pass);
  engine.step_frame();
  EXPECT_FALSE(Constants::pass);
  Frames(31);
  EXPECT_FALSE(Constants::TouchingPlayer);
}

TEST_F(TapTest, TriggerVolumesInTheWayAreSeenThrough) {
  SetUpTeam();
  {
    auto batch = engine.batch();
    GameObject& volume = engine.create_object("area");
    volume.set_layer(match_layers::kIgnoreRaycast);
    volume.transform().set_position(mate->transform().position());
    auto& box = volume.add_component<kick::BoxCollider>();
    box.set_is_trigger(true);
    box.set_size({10, 10, 10});
  }
  ball->set_owner(&carrier->game_object());
  Tap(PixelOf(mate->transform().position() + Vec3{0, 0.9f, 0}));
  EXPECT_EQ(carrier->TouchPlayer.get(), &mate->game_object());
}

// A tap is the pitch's only when nothing on screen takes it: a button drawn over the mate
// (a paused match's RESUME sits over the kick-off's receiver) keeps it, and a paused match
// takes no taps at all.
TEST_F(TapTest, ATapOnAControlOrDuringAPauseAsksForNothing) {
  engine.add_system<kick::EventSystem>();
  SetUpTeam();
  ball->set_owner(&carrier->game_object());
  const kick::Vec2 at = PixelOf(mate->transform().position() + Vec3{0, 0.9f, 0});
  GameObject* button = nullptr;
  {
    auto batch = engine.batch();
    GameObject& canvas = engine.create_object("Canvas");
    canvas.add_component<kick::Canvas>();
    button = &engine.create_object("Resume", &canvas);
    auto& rect = button->add_component<kick::RectTransform>();
    rect.anchor_min = rect.anchor_max = rect.pivot = {0, 0};
    rect.size_delta = {200, 100};
    rect.set_anchored_position(at - kick::Vec2{100, 50});
    button->add_component<kick::Image>();
  }
  engine.step_frame();
  Tap(at);
  Lift();
  EXPECT_FALSE(Constants::TouchingPlayer) << "the button's tap";
  EXPECT_EQ(carrier->TouchPlayer.get(), nullptr);

  button->set_active(false);
  engine.time().set_time_scale(0);
  Tap(at);
  Lift();
  engine.time().set_time_scale(1);
  engine.step_frame();
  EXPECT_FALSE(Constants::TouchingPlayer) << "a tap during the pause";
  EXPECT_FALSE(Constants::pass);

  Tap(at);  // and the pitch takes taps again once the match runs
  EXPECT_TRUE(Constants::TouchingPlayer);
  EXPECT_EQ(carrier->TouchPlayer.get(), &mate->game_object());
}

struct MissCase {
  const char* name;
  bool carrier_owns;
  bool wall;    // a solid collider between camera and mate
  bool ground;  // tap the empty pitch instead of the mate
};
class TapMissTest : public TapTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(TapMissTest, ChangesNothingButTheEndStillClears) {
  const MissCase& c = GetParam();
  SetUpTeam();
  if (c.wall) {
    auto batch = engine.batch();
    GameObject& wall = engine.create_object("wall");
    wall.transform().set_position(mate->transform().position() + Vec3{0, 0.9f, -3});
    wall.add_component<kick::BoxCollider>().set_size({6, 6, 0.5f});
  }
  if (c.carrier_owns) ball->set_owner(&carrier->game_object());
  Constants::pass = true;  // the pass button, say
  const Vec3 target =
      c.ground ? Vec3{-12, kFeet, 4} : mate->transform().position() + Vec3{0, 0.9f, 0};
  Tap(PixelOf(target));
  EXPECT_FALSE(Constants::TouchingPlayer);
  EXPECT_EQ(carrier->TouchPlayer.get(), nullptr);
  EXPECT_TRUE(carrier->anim().is_playing("running_ball"));
  EXPECT_TRUE(Constants::pass);
  Lift();
  EXPECT_FALSE(Constants::pass);
}

INSTANTIATE_TEST_SUITE_P(Table, TapMissTest,
                         ::testing::Values(MissCase{"NobodyOwnsTheBall", false, false, false},
                                           MissCase{"ASolidWallInTheWay", true, true, false},
                                           MissCase{"EmptyPitch", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace player_test

}  // namespace game
