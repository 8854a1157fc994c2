// The restarts after the ball went out: who takes them, how the taker and the ball are
// placed, aiming, the wait of the computer's side, the release and its push.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "referee_fixture.h"

namespace game {

namespace referee_test {
namespace {

// The throws and kicks push the ball for a single physics step, so this length turns a push into
// the speed expected, and a measured speed back into the push.
constexpr float kStep = kick::PhysicsWorld::kStepSeconds;

// The velocity a push gives the held-still ball in one physics step.
kick::Vec3 VelocityOf(kick::Vec3 force) {
  // Acceleration is force over mass and acts for one step. The result is the ball's whole velocity
  // because the held ball starts from rest; a second push would double it, which is how the later
  // velocity checks notice one.
  return force * (kStep / kBallMass);
}

// A test calls Build, then Open, then sets the referee's facts about the ball going out, then
// Award. Open steps a frame of its own, so facts meant for the restart are set after it, and flags
// meant for the first kick-off before it.
class SetPieceTest : public RefereeTest {
 protected:
  // The match under way: kicked off, everyone idle and selectable, ball loose at `ball_at`.
  void Open(kick::Vec3 ball_at = {20, kGround, 10}) {
    // The first frame runs the start step and sets up the kick-off, which moves players to the
    // centre and gives the ball to the taker. The lines below undo that.
    Frames(1);
    // The kick-off phase has to be left first: while it lasts, the referee puts the ball back on
    // the centre spot in each frame.
    referee->set_state(PLAYING);
    Settle();
    // Back to the line-up spots, so that a test can tell from its numbers who is nearest to the
    // ball.
    for (auto* side : {&users, &rivals})
      for (StandInPlayer* p : *side) p->transform().set_position(p->resetPosition);
    ball->set_owner(nullptr);
    ball->transform().set_position(ball_at);
    // Cleared last, since the changes above log events too. A test's list of phases then begins
    // with its own award.
    events.clear();
  }
  // A tag matching none of the four gives null, which the tables use for no touch yet. The same
  // call supplies both the toucher handed to the referee and the one expected back.
  kick::GameObject* ToucherFor(const std::string& tag) {
    if (tag == "PlayerTeam1") return &users[2]->game_object();
    if (tag == "OponentTeam") return &rivals[2]->game_object();
    if (tag == "GoalKeeper") return &keeper->game_object();
    if (tag == "GoalKeeper_Oponent") return &rival_keeper->game_object();
    return nullptr;
  }
  // Null belongs to neither side. Where a test expects opposite answers from IsUser and IsRival, a
  // missing taker therefore fails one of the two.
  bool IsUser(kick::GameObject* o) { return o && o->compare_tag("PlayerTeam1"); }
  bool IsRival(kick::GameObject* o) { return o && o->compare_tag("OponentTeam"); }
  // Dereferences the taker unchecked, so it may be called only once a restart has chosen one.
  // Hand() relies on it and has the same condition.
  StandInPlayer& TakerScript() { return *Taker()->get_component<StandInPlayer>(); }
  kick::Vec3 Hand() { return TakerScript().hand_bone->transform().position(); }
  // Steps until the ball is pushed; the frames it took, or nothing.
  std::optional<int> FramesUntilReleased(int limit = 600) {
    // The release shows as the body ceasing to be kinematic. The check comes before the step, so a
    // ball that is already free gives 0; the limit of 600 frames is ten seconds.
    for (int n = 0; n < limit; ++n) {
      if (!body->is_kinematic()) return n;
      Frames(1);
    }
    return std::nullopt;
  }
  // Once pushed, the first physics step applies it; the ball flies free of gravity and drag.
  kick::Vec3 VelocityAfterPush() {
    // Three frames are 0.05 s. Steps after the one that applies the push do no harm, because
    // nothing slows or bends the flight.
    Frames(3);
    return body->velocity();
  }
};

// The search for the nearest player and the scatter into the corner zone.

struct SearchCase {
  const char* what;
  // The length of this list is also the size of the side that gets built, and `unselectable` is
  // read by the same index, so both lists need the same length.
  std::vector<float> distances;  // each player's distance from the ball along x
  std::vector<bool> unselectable;
  float ball_scale;
  int expected;  // index of the player found, -1 for none
};

class SearchPlayerNearBallCases : public RefereeTest,
                                  public ::testing::WithParamInterface<SearchCase> {};

// Height and z are the same for the ball and the players, which leaves the x offset as the whole
// distance. The sign has no effect: -4 beats 6.
TEST_P(SearchPlayerNearBallCases, FindsTheNearestSelectablePlayerInTheBallsFrame) {
  const SearchCase c = GetParam();
  SCOPED_TRACE(c.what);
  std::vector<Spot> spots;
  for (float d : c.distances) spots.push_back({{d, kGround, 0}});
  Build(spots, RivalLineUp());
  Frames(1);
  Settle();
  // Placed again because the frame above set up a kick-off, which can move players to the centre.
  // The flags are set here too, after the match has started.
  for (size_t i = 0; i < users.size(); ++i) {
    users[i]->transform().set_position({c.distances[i], kGround, 0});
    users[i]->temporallyUnselectable = c.unselectable[i];
  }
  ball->transform().set_position({0, kGround, 0});
  // A scaled ball shrinks distances in its own frame. With scale 2, 1500 counts as 750 and passes
  // the limit of 1000, while 2500 counts as 1250 and does not.
  ball->transform().set_local_scale(kick::Vec3{c.ball_scale});
  kick::GameObject* found = referee->SearchPlayerNearBall(referee->players).get();
  if (c.expected < 0)
    EXPECT_EQ(found, nullptr);
  else
    EXPECT_EQ(found, &users[c.expected]->game_object());
}

// The limit of 1000 is strict: 999 is found and 1000 is not. A later player must be strictly
// nearer to replace the one found so far, so 8, -8, 8 gives index 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchPlayerNearBallCases,
    ::testing::Values(
        SearchCase{"nearest wins", {30, 5, 12}, {false, false, false}, 1, 1},
        SearchCase{"either side of the ball", {-4, 6, -9}, {false, false, false}, 1, 0},
        SearchCase{"an unselectable player is skipped", {30, 5, 12}, {false, true, false}, 1, 2},
        SearchCase{"a tie keeps the earlier", {8, -8, 8}, {false, false, false}, 1, 0},
        SearchCase{"just under the limit counts", {999, 1500}, {false, false}, 1, 0},
        SearchCase{"the limit itself does not", {1000, 1200}, {false, false}, 1, -1},
        SearchCase{"measured in the ball's frame", {1500, 2500}, {false, false}, 2, 0},
        SearchCase{"nobody selectable", {3, 4}, {true, true}, 1, -1}));

TEST_F(SetPieceTest, SearchingAnEmptySideFindsNobody) {
  Build();
  Open();
  // Both sides on the pitch are full here, so a result other than null would mean the search
  // looked beyond the list it was given.
  EXPECT_EQ(referee->SearchPlayerNearBall({}).get(), nullptr);
}

TEST_F(SetPieceTest, CornerZoneTakesOnlyTheRoleAskedForSpreadOverTheBoxAtOwnHeight) {
  kick::GameObject* zone = nullptr;
  Build(UserLineUp(), RivalLineUp(), [&] {
    zone = &engine.create_object("Corner zone");
    // The zone's height differs from that of the players, so a scatter that copied the zone's y
    // would show up in the height checks below.
    zone->transform().set_position({24, 1.3f, 44});
    auto& box = zone->add_component<kick::BoxCollider>();
    // Half the size either way from the centre gives x from 24 - 5 = 19 to 29 and z from 44 - 3 =
    // 41 to 47, the bounds checked below.
    box.set_size({10, 2, 6});
    box.set_is_trigger(true);
  });
  Open();
  referee->areaCorner = zone;
  users[3]->transform().set_position({-8, 0.9f, -5});  // an attacker off the ground
  const kick::Vec3 defender_at = Position(*users[0]);

  // The bounds start inside out, so the first position replaces both; glm::min and glm::max work
  // on x, y and z separately.
  kick::Vec3 lo{1e9f}, hi{-1e9f}, sum{0};
  const int rounds = 300;
  for (int i = 0; i < rounds; ++i) {
    // One call moves both attackers, so 300 rounds give 600 samples, hence the divisor 2 * rounds
    // for the means.
    referee->PutPlayersInCornerArea(referee->players, StandInPlayer::ATTACKER);
    for (StandInPlayer* p : {users[3], users[4]}) {
      const kick::Vec3 at = Position(*p);
      lo = glm::min(lo, at);
      hi = glm::max(hi, at);
      sum += at;
    }
  }
  EXPECT_FLOAT_EQ(Position(*users[3]).y, 0.9f);
  EXPECT_FLOAT_EQ(Position(*users[4]).y, kGround);
  EXPECT_GE(lo.x, 19.0f);
  EXPECT_LE(hi.x, 29.0f);
  EXPECT_GE(lo.z, 41.0f);
  EXPECT_LE(hi.z, 47.0f);
  // Uniform over the box: the whole range is reached and the mean sits in the middle.
  EXPECT_LT(lo.x, 19.3f);
  // The outer 0.3 of a 10-wide range is 3 % of it. The chance that 600 uniform draws all miss such
  // a band is 0.97 to the power 600, about one in a hundred million, so the check does not fail by
  // bad luck.
  EXPECT_GT(hi.x, 28.7f);
  EXPECT_LT(lo.z, 41.2f);
  EXPECT_GT(hi.z, 46.8f);
  // The mean of 600 uniform draws over 10 units strays by about 0.12, so 0.5 is roughly four times
  // that. The 0.3 for the 6 units along z is in the same proportion.
  EXPECT_NEAR(sum.x / (2 * rounds), 24.0f, 0.5f);
  EXPECT_NEAR(sum.z / (2 * rounds), 44.0f, 0.3f);
  // The defender and the player of the third role stay where Open put them, which shows that the
  // role filter works.
  ExpectNear(Position(*users[0]), defender_at);
  ExpectNear(Position(*users[2]), {0, kGround, -15});
}

// Who restarts: the side of the last touch, a keeper's touch counting for its team.

struct ThrowerCase {
  const char* last_touch;  // tag of the last toucher; "" for no touch yet
  bool rivals_kicked_off;  // the rivals kicked the half off
  bool users_throw;
};

class ThrowInSide : public SetPieceTest, public ::testing::WithParamInterface<ThrowerCase> {};

TEST_P(ThrowInSide, TheOtherSideFromTheLastTouchThrows) {
  const ThrowerCase c = GetParam();
  Build();
  // These flags choose who kicks off: a goal by the local side gives the kick-off to the rivals.
  // They must be set before Open, whose first frame uses and clears them.
  if (c.rivals_kicked_off) {
    referee->scoredbyvisiting = false;
    referee->scoredbylocal = true;
  }
  Open();
  referee->lastTouched = ToucherFor(c.last_touch);
  referee->positionSide = {32.3f, kGround, 10};
  Award(THROW_IN);
  Frames(1);
  // The referee carries lastTouched over to whoLastTouched when it handles the award, and a null
  // is carried over as well.
  EXPECT_EQ(referee->whoLastTouched.get(), ToucherFor(c.last_touch));
  ASSERT_NE(Taker(), nullptr);
  EXPECT_EQ(IsUser(Taker()), c.users_throw);
  EXPECT_EQ(IsRival(Taker()), !c.users_throw);
  EXPECT_EQ(referee->state, THROW_IN_CHASING);
}

INSTANTIATE_TEST_SUITE_P(LastTouch, ThrowInSide,
                         ::testing::Values(ThrowerCase{"PlayerTeam1", false, false},
                                           ThrowerCase{"GoalKeeper", false, false},
                                           ThrowerCase{"OponentTeam", false, true},
                                           ThrowerCase{"GoalKeeper_Oponent", false, true},
                                           // No touch yet: the side that kicked off put it out.
                                           ThrowerCase{"", false, false},
                                           ThrowerCase{"", true, true}));

struct CornerCase {
  bool at_rivals_end;      // the goal line is the one tagged "Corner_Oponent"
  const char* last_touch;  // "" for no touch yet (the users kicked off)
  bool goal_kick;
  bool users_take;  // for a corner
};

class CornerOrGoalKick : public SetPieceTest, public ::testing::WithParamInterface<CornerCase> {};

// The side defending the end decides the outcome. If its own player touched the ball last, the
// other side gets a corner; if an opponent did, its keeper gets a goal kick.
TEST_P(CornerOrGoalKick, TheLastTouchAndTheEndDecide) {
  const CornerCase c = GetParam();
  kick::GameObject* line = nullptr;
  kick::GameObject* spot = nullptr;
  kick::GameObject* kick_spot = nullptr;
  Build(UserLineUp(), RivalLineUp(), [&] {
    line = &engine.create_object("Goal line");
    // The referee tells the ends apart by this tag, not by where the line object stands, which is
    // why the line needs no position here.
    line->set_tag(c.at_rivals_end ? "Corner_Oponent" : "Untagged");
    spot = &engine.create_object("Corner spot");
    spot->transform().set_position({31.5f, kGround, c.at_rivals_end ? 49.5f : -49.5f});
    kick_spot = &engine.create_object("Goal kick spot");
  });
  Open({28, kGround, c.at_rivals_end ? 51.0f : -51.0f});
  referee->lastTouched = ToucherFor(c.last_touch);
  referee->cornerTrigger = line;
  referee->cornerSource = spot;
  referee->goal_kick = kick_spot;
  referee->goalKeeper = c.at_rivals_end ? &rival_keeper->game_object() : &keeper->game_object();
  Award(CORNER);
  Frames(1);
  EXPECT_EQ(referee->whoLastTouched.get(), ToucherFor(c.last_touch));
  if (c.goal_kick) {
    // The deciding frame only changes the phase to GOAL_KICK, so the last logged change is
    // checked. The players are still RESTING as Open left them, because the kick itself is set up
    // a frame later.
    EXPECT_EQ(Events("state").back()["to"], "GOAL_KICK");
    EXPECT_EQ(Events("state").back()["from"], "CORNER");
    for (StandInPlayer* p : users) EXPECT_EQ(p->state, StandInPlayer::RESTING);
  } else {
    EXPECT_EQ(referee->state, CORNER_CHASING);
    EXPECT_EQ(IsUser(Taker()), c.users_take);
    EXPECT_EQ(IsRival(Taker()), !c.users_take);
  }
}

INSTANTIATE_TEST_SUITE_P(
    LastTouch, CornerOrGoalKick,
    ::testing::Values(CornerCase{true, "PlayerTeam1", true, false},
                      CornerCase{true, "GoalKeeper", true, false},
                      CornerCase{true, "OponentTeam", false, true},
                      CornerCase{true, "GoalKeeper_Oponent", false, true},
                      CornerCase{false, "PlayerTeam1", false, false},
                      CornerCase{false, "GoalKeeper", false, false},
                      CornerCase{false, "OponentTeam", true, false},
                      CornerCase{false, "GoalKeeper_Oponent", true, false},
                      // No touch since the users kicked off: their touch, as it were.
                      CornerCase{true, "", true, false}, CornerCase{false, "", false, false}));

// The throw-in.

TEST_F(SetPieceTest, UserThrowInStepByStep) {
  Build();
  // The ball lies half a unit beyond positionSide. The thrower is chosen by distance to the ball
  // but placed at positionSide, so the two points are kept different.
  Open({32.8f, kGround, 10.4f});
  referee->lastTouched = &rivals[0]->game_object();
  referee->positionSide = {32.3f, kGround, 10};
  ball->fHorizontal = 0.5f;
  Award(THROW_IN, 2.0f);
  // 119 frames are 1.98 s, still inside the two-second hold-off; two more make 2.02 s and let the
  // handler run.
  Frames(119);
  EXPECT_EQ(referee->state, THROW_IN);
  EXPECT_EQ(Taker(), nullptr);
  Frames(2);

  // The nearest of the users to the ball, on the line facing the centre spot turned by the stick.
  ASSERT_EQ(Taker(), &users[4]->game_object());
  EXPECT_EQ(referee->state, THROW_IN_CHASING);
  StandInPlayer& thrower = TakerScript();
  ExpectNear(Position(thrower), {32.3f, kGround, 10});
  const kick::Vec3 to_centre = FlatDirection(Position(thrower), kCentre);
  // The stick turns the first facing by ten degrees at full tilt, so 0.5 gives 5 degrees. The
  // rival's throw-in below, with 0.8, expects 8.
  ExpectNear(Forward(thrower), kick::angle_axis(5.0f, kick::kUp) * to_centre);
  EXPECT_EQ(thrower.state, StandInPlayer::THROW_IN);
  for (auto* side : {&users, &rivals})
    for (StandInPlayer* p : *side)
      if (p != &thrower) {
        EXPECT_EQ(p->state, StandInPlayer::RESTING);
      }
  EXPECT_EQ(ball->owner.get(), nullptr);
  // A kinematic body is not moved by forces, so the ball stays in the hand until the referee frees
  // it.
  EXPECT_TRUE(body->is_kinematic());
  ExpectNear(BallPosition(), Hand());
  // The aim is a point that starts one unit in front of the thrower; the stick moves that point
  // and the thrower turns to follow it.
  ExpectNear(referee->target_throw_in, Position(thrower) + Forward(thrower));
  auto* clip = Anim(thrower).state("saque_banda");
  EXPECT_TRUE(clip->playing());
  // The clip counts as playing but has speed 0, which freezes the thrower in the pose at 0.1 s
  // while he aims.
  EXPECT_FLOAT_EQ(clip->time(), 0.1f);
  EXPECT_FLOAT_EQ(clip->speed(), 0.0f);

  // Aiming: the stick slides the aim along z; the thrower stays and turns to it.
  ball->fHorizontal = 1.0f;
  const kick::Vec3 aim = referee->target_throw_in;
  Frames(10);
  // Ten frames at full stick move the aim by 1.0, which is 0.1 a frame.
  ExpectNear(referee->target_throw_in, aim + kick::Vec3{0, 0, 1.0f}, 1e-3f);
  ExpectNear(Position(thrower), {32.3f, kGround, 10});
  // The thrower turns to the aim before the stick moves it on in the same frame.
  ExpectNear(Forward(thrower),
             FlatDirection(Position(thrower), referee->target_throw_in - kick::Vec3{0, 0, 0.1f}),
             1e-3f);
  EXPECT_FLOAT_EQ(clip->time(), 0.1f);
  ExpectNear(BallPosition(), Hand());
  EXPECT_EQ(referee->state, THROW_IN_CHASING);

  // The pass input throws: the ball stays in the hand until half-way through the clip.
  ball->fHorizontal = 0;
  ball->bPassButton = true;
  Frames(1);
  EXPECT_EQ(referee->state, THROW_IN_DOING);
  // The button goes up after one frame, so the rest of the throw has to run without it.
  ball->bPassButton = false;
  const std::optional<int> frames = FramesUntilReleased();
  ASSERT_TRUE(frames.has_value());
  EXPECT_GE(clip->normalized_time(), 0.5f);
  // From 0.1 s of a 1.2 s clip to 0.6 s: half a second of play.
  EXPECT_NEAR(*frames, 30, 2);
  // The facing is read at the release, before more frames run, because the push goes along it.
  const kick::Vec3 facing = Forward(thrower);
  ExpectNear(VelocityAfterPush(), VelocityOf(facing * 4000.0f + kick::Vec3{0, 1300, 0}), 1e-3f);

  FramesUntil(PLAYING, 120);
  EXPECT_EQ(referee->state, PLAYING);
  EXPECT_FALSE(clip->playing());
  EXPECT_EQ(thrower.state, StandInPlayer::MOVE_AUTOMATIC);
  // Pushed once only, whatever the half-way test said later.
  ExpectNear(body->velocity(), VelocityOf(facing * 4000.0f + kick::Vec3{0, 1300, 0}), 1e-3f);
  std::vector<std::string> path;
  for (const auto& e : Events("state")) path.push_back(e["to"]);
  EXPECT_EQ(path, (std::vector<std::string>{"THROW_IN", "THROW_IN_CHASING", "THROW_IN_DOING",
                                            "THROW_IN_DONE", "PLAYING"}));
}

TEST_F(SetPieceTest, PassHeldWhenTheThrowInIsReadyStartsItAtOnce) {
  Build();
  Open({32.8f, kGround, 10.4f});
  referee->lastTouched = &rivals[0]->game_object();
  referee->positionSide = {32.3f, kGround, 10};
  ball->bPassButton = true;
  Award(THROW_IN);
  Frames(1);
  // The frame that places the thrower does not read the pass input, even when it is already held;
  // the next frame does.
  EXPECT_EQ(referee->state, THROW_IN_CHASING);
  Frames(1);
  EXPECT_EQ(referee->state, THROW_IN_DOING);
}

TEST_F(SetPieceTest, RivalThrowInFacesTheNearestFreeMateAndWaitsThreeSeconds) {
  Build();
  Open({-32.6f, kGround, 4});
  // This rival is about 3.3 from the ball and the mate about 8.9, which settles who throws and who
  // is the target.
  rivals[3]->transform().set_position({-30, kGround, 6});   // the thrower
  rivals[0]->transform().set_position({-26, kGround, -2});  // the mate it throws to
  referee->lastTouched = &keeper->game_object();
  referee->positionSide = {-32.3f, kGround, 4};
  ball->fHorizontal = 0.8f;  // the stick does not move the computer's aim afterwards
  Award(THROW_IN);
  Frames(1);

  ASSERT_EQ(Taker(), &rivals[3]->game_object());
  StandInPlayer& thrower = TakerScript();
  // The nearest-player search skips an unselectable player, so for one second the thrower, who
  // stands closest to the ball, cannot be picked.
  EXPECT_TRUE(thrower.temporallyUnselectable);
  EXPECT_FLOAT_EQ(thrower.timeToBeSelectable, 1.0f);
  const kick::Vec3 to_mate = FlatDirection(Position(thrower), Position(*rivals[0]));
  ExpectNear(Forward(thrower), kick::angle_axis(8.0f, kick::kUp) * to_mate);
  const kick::Vec3 aim = referee->target_throw_in;

  // 2.95 s falls just short of the three-second wait and the next 0.1 s passes it. The counter is
  // then back at 3.0 for the next restart.
  Seconds(2.95);
  EXPECT_EQ(referee->state, THROW_IN_CHASING);
  ExpectNear(referee->target_throw_in, aim);
  ExpectNear(BallPosition(), Hand());
  Seconds(0.1);
  EXPECT_EQ(referee->state, THROW_IN_DOING);
  EXPECT_FLOAT_EQ(referee->timeToSaqueOponent, 3.0f);
  ASSERT_TRUE(FramesUntilReleased().has_value());
  const kick::Vec3 facing = Forward(thrower);
  ExpectNear(VelocityAfterPush(), VelocityOf(facing * 4000.0f + kick::Vec3{0, 1300, 0}), 1e-3f);
  EXPECT_GE(FramesUntil(PLAYING), 0);
  EXPECT_EQ(thrower.state, StandInPlayer::MOVE_AUTOMATIC);
}

TEST_F(SetPieceTest, AnUntouchedBallOutGoesAgainstTheSideThatKickedTheHalfOff) {
  Build();
  Open({32.8f, kGround, 10.4f});
  referee->positionSide = {32.3f, kGround, 10};
  // The users kicked the half off; a goal of theirs has the rivals kick off again.
  referee->scoredbylocal = true;
  referee->scoredbyvisiting = false;
  Award(GOAL);
  ASSERT_GE(FramesUntil(PREPARE_TO_KICK_OFF, 300), 0);
  Frames(1);
  ASSERT_EQ(ball->owner.get(), &referee->passer_oponent->game_object());
  referee->set_state(PLAYING);
  referee->lastTouched = nullptr;
  Award(THROW_IN);
  Frames(1);
  EXPECT_TRUE(IsRival(Taker()));

  // The rivals kick the second half off.
  referee->set_state(PLAYING);
  // One frame at minute 3 brings on the second half, and another places the players and gives the
  // ball to the rivals' taker.
  clock->minutes = 3;
  Frames(1);
  ASSERT_EQ(referee->bFirstHalf, 2);
  Frames(1);
  ASSERT_EQ(ball->owner.get(), &referee->passer_oponent->game_object());
  // The throw-in cut off above was holding the ball kinematic, and the kick-off has to free it.
  // lastTouched is still null, so this time the rivals' kick-off decides and the users throw.
  EXPECT_FALSE(body->is_kinematic());
  referee->set_state(PLAYING);
  ball->transform().set_position({32.8f, kGround, 10.4f});
  Award(THROW_IN);
  Frames(1);
  EXPECT_TRUE(IsUser(Taker()));
}

TEST_F(SetPieceTest, ThrowInWithNoSelectableThrowerTakesTheNearestAnyway) {
  Build();
  Open({32.8f, kGround, 10.4f});
  // Set after Open, so it covers the whole side when the referee looks for a thrower. The fallback
  // drops the selectable test but still goes by distance, giving the same users[4] as an ordinary
  // throw-in.
  for (StandInPlayer* p : users) p->temporallyUnselectable = true;
  referee->lastTouched = &rivals[0]->game_object();
  referee->positionSide = {32.3f, kGround, 10};
  Award(THROW_IN);
  Frames(1);
  ASSERT_EQ(Taker(), &users[4]->game_object());
  EXPECT_EQ(referee->state, THROW_IN_CHASING);
  ball->bPassButton = true;
  EXPECT_GE(FramesUntil(PLAYING, 300), 0);
  EXPECT_FALSE(body->is_kinematic());
}

TEST_F(SetPieceTest, ThrowInWithEveryoneFarAwayTakesTheNearestAnyway) {
  // Both are beyond the search limit of 1000 from the ball. The nearer one is second in the list,
  // so a fallback that simply took the first player would fail.
  std::vector<Spot> far_users = {{{1500, kGround, 0}}, {{1200, kGround, 0}}};
  Build(far_users, RivalLineUp());
  Open({32.8f, kGround, 10.4f});  // the kick-off is over: back to their far spots
  referee->lastTouched = &rivals[0]->game_object();
  referee->positionSide = {32.3f, kGround, 10};
  Award(THROW_IN);
  Frames(1);
  ASSERT_EQ(Taker(), &users[1]->game_object());
  ExpectNear(Position(*users[1]), {32.3f, kGround, 10});
}

TEST_F(SetPieceTest, ARivalThrowerWithNoFreeMateFacesItsNearestMate) {
  Build();
  Open({-32.6f, kGround, 4});
  rivals[3]->transform().set_position({-30, kGround, 6});
  rivals[0]->transform().set_position({-26, kGround, -2});
  for (StandInPlayer* p : rivals) p->temporallyUnselectable = true;
  referee->lastTouched = &users[0]->game_object();
  referee->positionSide = {-32.3f, kGround, 4};
  Award(THROW_IN);
  Frames(1);
  ASSERT_EQ(Taker(), &rivals[3]->game_object());
  // The stick is left alone, so the facing is exactly towards the mate. The thrower must not
  // choose himself, although he too is unselectable and stands nearest.
  ExpectNear(Forward(TakerScript()), FlatDirection(Position(TakerScript()), Position(*rivals[0])));
}

TEST_F(SetPieceTest, ARestartForASideWithNoPlayersGivesTheBallBackToPlay) {
  Build({}, RivalLineUp());
  Open({32.8f, kGround, 10.4f});
  referee->lastTouched = &rivals[0]->game_object();
  referee->positionSide = {32.3f, kGround, 10};
  Award(THROW_IN);
  Frames(1);
  // With nobody to take the throw, a phase that waits for a taker would not end, so play resumes
  // with the ball loose.
  EXPECT_EQ(referee->state, PLAYING);
  EXPECT_FALSE(body->is_kinematic());
}

// The corner.

class CornerTest : public SetPieceTest {
 protected:
  void BuildCorner() {
    Build(UserLineUp(), RivalLineUp(), [&] {
      line = &engine.create_object("Goal line");
      line->set_tag("Corner_Oponent");
      spot = &engine.create_object("Corner spot");
      spot->transform().set_position({31.5f, kGround, 49.5f});
      zone = &engine.create_object("Corner zone");
      zone->transform().set_position({20, 1.3f, 42});
      auto& box = zone->add_component<kick::BoxCollider>();
      // Around the centre (20, 42) this gives x from 13 to 27 and z from 37 to 47, the ranges the
      // tests use for being in the zone.
      box.set_size({14, 2, 10});
      box.set_is_trigger(true);
    });
    // The camera looks across the pitch, so its right is not the world's x.
    camera->transform().set_rotation(kick::from_euler({0, 90, 0}));
    Open({30, kGround, 51});
    referee->cornerTrigger = line;
    referee->cornerSource = spot;
    referee->areaCorner = zone;
    // The corner spot doubles as the goal-kick spot here; the goal-kick tests replace it with one
    // of their own.
    referee->goal_kick = spot;
    referee->goalKeeper = &rival_keeper->game_object();
  }
  kick::GameObject* line = nullptr;
  kick::GameObject* spot = nullptr;
  kick::GameObject* zone = nullptr;
};

TEST_F(CornerTest, UserCornerStepByStep) {
  BuildCorner();
  referee->lastTouched = &rival_keeper->game_object();
  ball->fHorizontal = -0.5f;
  Award(CORNER, 2.0f);
  Seconds(1.95);
  EXPECT_EQ(referee->state, CORNER);
  EXPECT_LE(FramesUntil(CORNER_CHASING), 4);

  // The users' attackers and the rivals' defenders are in the zone; the other roles are not.
  auto in_zone = [&](StandInPlayer* p) {
    const kick::Vec3 at = Position(*p);
    return at.x >= 13 && at.x <= 27 && at.z >= 37 && at.z <= 47;
  };
  EXPECT_TRUE(in_zone(rivals[0]) && in_zone(rivals[1]));
  EXPECT_FALSE(in_zone(rivals[2]) || in_zone(rivals[3]) || in_zone(rivals[4]));
  // The users' attackers are left out of this check because one of them is the taker and stands at
  // the corner spot instead.
  EXPECT_FALSE(in_zone(users[0]) || in_zone(users[1]) || in_zone(users[2]));
  // The taker is the users' player nearest where the ball lay; an attacker, moved to the spot.
  kick::GameObject* taker = Taker();
  ASSERT_TRUE(IsUser(taker));
  StandInPlayer& p = TakerScript();
  EXPECT_EQ(p.type, StandInPlayer::ATTACKER);
  ExpectNear(Position(p), {31.5f, kGround, 49.5f});
  const kick::Vec3 to_centre = FlatDirection(Position(p), kCentre);
  ExpectNear(Forward(p), kick::angle_axis(-5.0f, kick::kUp) * to_centre);
  EXPECT_EQ(p.state, StandInPlayer::CORNER_KICK);
  for (auto* side : {&users, &rivals})
    for (StandInPlayer* q : *side)
      if (q != &p) {
        EXPECT_EQ(q->state, StandInPlayer::RESTING);
      }
  EXPECT_EQ(ball->owner.get(), nullptr);
  EXPECT_TRUE(body->is_kinematic());
  // Unlike a throw-in, the ball lies on the corner spot and not in the taker's hand, and it stays
  // there while he steps back.
  ExpectNear(BallPosition(), {31.5f, kGround, 49.5f});
  ExpectNear(referee->target_throw_in, Position(p) + Forward(p));
  EXPECT_TRUE(Anim(p).is_playing("rest"));

  // Aiming slides the aim along the camera's right.
  ball->fHorizontal = 1.0f;
  const kick::Vec3 aim = referee->target_throw_in;
  Frames(5);
  ExpectNear(referee->target_throw_in, aim + camera->transform().right() * 0.5f, 1e-3f);
  ExpectNear(
      Forward(p),
      FlatDirection(Position(p), referee->target_throw_in - camera->transform().right() * 0.1f),
      1e-3f);

  // The pass input: one second stepping back, then the kick, released half-way.
  ball->fHorizontal = 0;
  ball->bPassButton = true;
  Frames(1);
  ball->bPassButton = false;
  ASSERT_EQ(referee->state, CORNER_DOING);
  EXPECT_TRUE(Anim(p).is_playing("backwards"));
  const kick::Vec3 before = Position(p);
  const kick::Vec3 facing = Forward(p);
  const int back_frames = FramesUntil(CORNER_DOING_2);
  EXPECT_NEAR(back_frames, 60, 2);
  // The taker backs away at one unit a second, so 60 frames move him about one unit. Using the
  // frames counted allows for the tolerance in the length of the step back.
  ExpectNear(Position(p), before - facing * (back_frames / 60.0f), 0.02f);
  EXPECT_TRUE(Anim(p).is_playing("saque_esquina"));
  EXPECT_TRUE(body->is_kinematic());
  ExpectNear(BallPosition(), {31.5f, kGround, 49.5f});

  const std::optional<int> frames = FramesUntilReleased();
  ASSERT_TRUE(frames.has_value());
  EXPECT_NEAR(*frames, 30, 2);
  const kick::Vec3 kick_dir = Forward(p);
  // A corner is pushed harder and higher than a throw-in: 7000 forward and 3300 up, against 4000
  // and 1300.
  const kick::Vec3 pushed = VelocityOf(kick_dir * 7000.0f + kick::Vec3{0, 3300, 0});
  ExpectNear(VelocityAfterPush(), pushed, 1e-3f);
  EXPECT_GE(FramesUntil(PLAYING, 120), 0);
  EXPECT_EQ(p.state, StandInPlayer::MOVE_AUTOMATIC);
  ExpectNear(body->velocity(), pushed, 1e-3f);
}

TEST_F(CornerTest, RivalCornerScattersTheOtherRolesAndWaitsThreeSeconds) {
  BuildCorner();
  // A rival corner comes at the users' end.
  line->set_tag("Untagged");
  // BuildCorner set up the rivals' end. The spot, the zone and the ball are mirrored through the
  // centre, and the keeper's touch counts for the users, so the rivals take the corner.
  spot->transform().set_position({-31.5f, kGround, -49.5f});
  zone->transform().set_position({-20, 1.3f, -42});
  ball->transform().set_position({-30, kGround, -51});
  referee->lastTouched = &keeper->game_object();
  referee->goalKeeper = &keeper->game_object();
  Award(CORNER);
  Frames(1);
  ASSERT_EQ(referee->state, CORNER_CHASING);
  auto in_zone = [&](StandInPlayer* p) {
    const kick::Vec3 at = Position(*p);
    // The zone is now centred on (-20, -42) with the same size: x from -27 to -13 and z from -47
    // to -37.
    return at.x >= -27 && at.x <= -13 && at.z >= -47 && at.z <= -37;
  };
  EXPECT_TRUE(in_zone(users[0]) && in_zone(users[1]));
  EXPECT_FALSE(in_zone(users[3]) || in_zone(users[4]));
  ASSERT_TRUE(IsRival(Taker()));
  StandInPlayer& p = TakerScript();
  EXPECT_EQ(p.type, StandInPlayer::ATTACKER);
  EXPECT_TRUE(p.temporallyUnselectable);
  EXPECT_FLOAT_EQ(p.timeToBeSelectable, 1.0f);

  const int waited = FramesUntil(CORNER_DOING);
  EXPECT_NEAR(waited, 180, 2);
  EXPECT_FLOAT_EQ(referee->timeToSaqueOponent, 3.0f);
  ASSERT_TRUE(FramesUntilReleased().has_value());
  EXPECT_GE(FramesUntil(PLAYING, 200), 0);
}

TEST_F(CornerTest, CornerWithNoSelectableTakerTakesTheNearestAnyway) {
  BuildCorner();
  for (StandInPlayer* p : users) p->temporallyUnselectable = true;
  referee->lastTouched = &rivals[1]->game_object();
  Award(CORNER);
  Frames(1);
  ASSERT_EQ(referee->state, CORNER_CHASING);
  ASSERT_TRUE(IsUser(Taker()));
  ball->bPassButton = true;
  EXPECT_GE(FramesUntil(PLAYING, 300), 0);
  EXPECT_FALSE(body->is_kinematic());
}

TEST_F(CornerTest, ACornerKickCutShortStillLetsTheBallGo) {
  BuildCorner();
  referee->lastTouched = &rivals[1]->game_object();
  ball->bPassButton = true;
  Award(CORNER);
  FramesUntil(CORNER_DOING_2);
  // The release normally waits for the kick clip to reach half-way. With the clip replaced that
  // moment does not come, so the ball must be freed another way or it would stay fixed in open
  // play.
  Anim(TakerScript()).play("rest");  // something else took over the taker's clip
  Frames(2);
  EXPECT_FALSE(body->is_kinematic());
  // Zero means the phase is already PLAYING after the two frames above.
  EXPECT_EQ(FramesUntil(PLAYING, 10), 0);
}

// The goal kick.

class GoalKickTest : public CornerTest {
 protected:
  void BuildGoalKick() {
    BuildCorner();
    kick_spot = &engine.create_object("Goal kick spot");
    kick_spot->transform().set_position({4, 0.52f, 44.5f});
    // Turned by 200 degrees, the spot faces along neither axis, so a keeper placed or a ball
    // pushed along a fixed world axis would be caught.
    kick_spot->transform().set_rotation(kick::from_euler({0, 200, 0}));
    referee->goal_kick = kick_spot;
    referee->lastTouched = &users[3]->game_object();
  }
  kick::GameObject* kick_spot = nullptr;
};

TEST_F(GoalKickTest, KeeperStepsBackRunsInAndKicks) {
  BuildGoalKick();
  // Everyone is busy and the ball has an owner, so the checks below show that the goal kick itself
  // sends the players home and takes the ball away.
  for (auto* side : {&users, &rivals})
    for (StandInPlayer* p : *side) p->set_state(StandInPlayer::CONTROLLING);
  ball->set_owner(&users[3]->game_object());
  Award(CORNER);
  // The first frame turns the corner into a goal kick; the second places the keeper and the ball
  // and starts the run-up.
  Frames(2);
  ASSERT_EQ(referee->state, GOAL_KICK_RUNNING);

  ExpectNear(BallPosition(), {4, 0.52f, 44.5f});
  EXPECT_TRUE(body->is_kinematic());
  kick::Transform& k = rival_keeper->transform();
  const kick::Vec3 facing = kick_spot->transform().forward();
  EXPECT_NEAR(glm::dot(k.forward(), facing), 1.0f, 1e-5f);
  // One unit behind the spot, at its own height.
  ExpectNear(k.position(), kick::Vec3{4, kGround, 44.5f} - facing, 1e-4f);
  EXPECT_EQ(rival_keeper->state, StandInKeeper::GOAL_KICK);
  for (auto* side : {&users, &rivals})
    for (StandInPlayer* p : *side) EXPECT_EQ(p->state, StandInPlayer::GO_ORIGIN);
  EXPECT_EQ(ball->owner.get(), nullptr);
  EXPECT_TRUE(Anim(*rival_keeper).is_playing("backwards"));

  const int back_frames = FramesUntil(GOAL_KICK_KICKING);
  EXPECT_NEAR(back_frames, 60, 2);
  // He starts one unit behind the spot and backs off at one unit a second, so after 60 frames he
  // is two units behind it.
  ExpectNear(k.position(), kick::Vec3{4, kGround, 44.5f} - facing * (1 + back_frames / 60.0f),
             0.02f);
  EXPECT_TRUE(Anim(*rival_keeper).is_playing("saque_esquina"));
  const kick::Vec3 turned = k.position();
  const std::optional<int> frames = FramesUntilReleased();
  ASSERT_TRUE(frames.has_value());
  EXPECT_NEAR(*frames, 30, 2);
  // During the clip he runs in at the same speed, which brings him about half a unit forward in
  // the 30 frames before the release.
  ExpectNear(k.position(), turned + facing * (*frames / 60.0f), 0.02f);

  const kick::Vec3 v = VelocityAfterPush();
  EXPECT_NEAR(v.y, 3000.0f * kStep / kBallMass, 1e-3f);
  // This is VelocityOf the other way round: the part of the flat velocity along the facing, times
  // mass over step, gives back the push. The next line checks that nothing went sideways.
  const float strength = glm::dot(Flat(v), facing) * kBallMass / kStep;
  EXPECT_NEAR(glm::length(Flat(v) - facing * glm::dot(Flat(v), facing)), 0, 1e-3f);
  EXPECT_GE(strength, 5000.0f - 1);
  EXPECT_LE(strength, 12000.0f + 1);
  EXPECT_GE(FramesUntil(PLAYING, 60), 0);
  EXPECT_EQ(rival_keeper->state, StandInKeeper::GO_ORIGIN);
}

TEST_F(GoalKickTest, TheStrengthIsDrawnAfreshFromFiveToTwelveThousand) {
  BuildGoalKick();
  std::vector<float> strengths;
  const kick::Vec3 facing = kick_spot->transform().forward();
  for (int kick = 0; kick < 40; ++kick) {
    // The ball still flies from the previous kick. Starting from rest keeps the old speed out of
    // the strength worked out below.
    body->set_velocity(kick::Vec3{0});
    Award(GOAL_KICK);
    // This frame makes the ball kinematic again. Without it FramesUntilReleased would find the
    // ball free and return 0 before the kick.
    Frames(1);
    ASSERT_TRUE(FramesUntilReleased().has_value());
    const kick::Vec3 v = VelocityAfterPush();
    EXPECT_NEAR(v.y, 3000.0f * kStep / kBallMass, 1e-3f);
    strengths.push_back(glm::dot(Flat(v), facing) * kBallMass / kStep);
    ASSERT_GE(FramesUntil(PLAYING, 120), 0);
  }
  const auto [lo, hi] = std::minmax_element(strengths.begin(), strengths.end());
  EXPECT_GE(*lo, 5000.0f - 1);
  EXPECT_LE(*hi, 12000.0f + 1);
  // The lowest 1500 of the 7000-wide range is about 21 % of it, so the chance that 40 draws all
  // miss it is below one in ten thousand. The same holds for the top.
  EXPECT_LT(*lo, 6500.0f);
  EXPECT_GT(*hi, 10500.0f);
  float mean = 0;
  for (float s : strengths) mean += s / strengths.size();
  // 8500 is the middle of 5000 and 12000. The mean of 40 such draws strays by about 320, so 900 is
  // a little under three times that; a tighter bound would need more kicks.
  EXPECT_NEAR(mean, 8500.0f, 900.0f);
}

}  // namespace
}  // namespace referee_test

}  // namespace game
