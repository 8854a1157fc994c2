/*
 * Drives the volumes round the pitch (a touch line, a goal line and a penalty area) by handing
 * their enter and leave callbacks a collider, then reads the outcome from the referee, the ball's
 * owner, the bodies' states and the logged events. The fixture wires both lines to one ball and
 * one referee and runs a frame before each test. What a crossing means depends on the referee's
 * state, so tests set that first and call the callback afterwards. Loops over several cases go
 * back to open play between rounds, because state, owner and events would otherwise carry over.
 */
#include <gtest/gtest.h>

#include "ball_pitch_support.h"
#include "match/pitch_triggers.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"

namespace game {

namespace {

using kick::Vec3;
using pitch_test::ExpectNear;
using pitch_test::PitchTest;
using PS = StandInPlayer;

// The volumes' callbacks are called directly here with the entering body's collider.
class BoundaryTest : public PitchTest {
 protected:
  void SetUp() override {
    {
      // The batch ends with this block, before the frame is stepped, so references assigned after
      // add_component are all in place by then.
      auto batch = engine.batch();
      AddPitch(/*ball_body=*/true);
      AddSoundAndPopup();
      walker = &AddPlayer("PlayerTeam1", {30, 0.3f, 0}, /*body=*/true);
      carrier = &AddPlayer("PlayerTeam1", {20, 0.3f, 5}, /*body=*/true);
      rival = &AddPlayer("OponentTeam", {-30, 0.3f, 0}, /*body=*/true);
      keeper = &AddKeeper("GoalKeeper_Oponent", {0, 0.3f, 49}, /*body=*/true);
      // The plain body for the "anything else" case: no tag, no player component, and at z 200
      // well beyond the goal line at 50.
      kick::GameObject& stand = engine.create_object("Stand");
      stand.transform().set_position({0, 0, 200});
      stand_collider = &stand.add_component<kick::BoxCollider>();

      touch_line = &engine.create_object("Touch line").add_component<Banda_Script>();
      touch_line->sphere = ball;
      touch_line->referee = referee;
      kick::GameObject& line = engine.create_object("Goal line");
      line.set_tag("Corner_Oponent");
      goal_line = &line.add_component<Corner_Script>();
      // The corners differ only in x, -32 and 32, so the sign of the ball's x decides which one is
      // nearer.
      down = &engine.create_object("corner down");
      down->transform().set_position({-32, 0.3f, 50});
      up = &engine.create_object("corner up");
      up->transform().set_position({32, 0.3f, 50});
      zone = &engine.create_object("corner zone");
      kick_spot = &engine.create_object("goal kick spot");
      goal_line->downPosition = down;
      goal_line->upPosition = up;
      goal_line->area = zone;
      goal_line->point_goalkick = kick_spot;
      goal_line->goalKeeper = &keeper->game_object();
      goal_line->sphere = ball;
      goal_line->referee = referee;
      area = &engine.create_object("Penalty area").add_component<Area_Script>();
    }
    engine.step_frame();
    Settle();
    ball->set_owner(&carrier->game_object());
    // Cleared last, so whatever the setup itself logged cannot enter a test's whistle count.
    events.clear();
  }

  // The object must have a collider, as the lookup is dereferenced unchecked; that is why players
  // and keepers are added with a body.
  kick::Collider& ColliderOf(kick::GameObject& o) { return *o.get_component<kick::Collider>(); }
  kick::Collider& BallCollider() { return ColliderOf(*ball_object); }
  static bool SentBack(const PS& p) {
    return p.temporallyUnselectable && p.timeToBeSelectable == 0.5f && p.state == PS::GO_ORIGIN;
  }
  // Gives each round of a loop the same start. The -1 countdown and the null corner are markers: a
  // later check that they are unchanged shows that no set piece was awarded. Set a round's own
  // phase after this call, since it puts the referee back to PLAYING.
  void Reset() {
    Settle();
    referee->timeToChangeState = -1;
    referee->state = PLAYING;
    referee->cornerSource = nullptr;
    ball->set_owner(&carrier->game_object());
    events.clear();
  }

  PS* walker = nullptr;
  PS* carrier = nullptr;
  PS* rival = nullptr;
  StandInKeeper* keeper = nullptr;
  kick::Collider* stand_collider = nullptr;
  Banda_Script* touch_line = nullptr;
  Corner_Script* goal_line = nullptr;
  Area_Script* area = nullptr;
  kick::GameObject* down = nullptr;
  kick::GameObject* up = nullptr;
  kick::GameObject* zone = nullptr;
  kick::GameObject* kick_spot = nullptr;
};

// SetUp assigned both references, so what is held here is that they still point at the ball after
// the first frame.
TEST_F(BoundaryTest, VolumesFindTheBallAtStart) {
  EXPECT_EQ(touch_line->sphere.get(), ball);
  EXPECT_EQ(goal_line->sphere.get(), ball);
}

TEST_F(BoundaryTest, PlayersOverATouchLineInOpenPlayAreSentBackButNotTheCarrier) {
  struct Case {
    const char* what;
    PS** who;
    InGameState state;
    bool sent_back;
  } cases[] = {
      {"user player, open play", &walker, PLAYING, true},
      {"opponent, open play", &rival, PLAYING, true},
      {"the carrier", &carrier, PLAYING, false},
      {"user player, throw-in", &walker, THROW_IN_DOING, false},
      {"opponent, kick-off", &rival, PREPARE_TO_KICK_OFF, false},
  };
  // The walker and the rival each come up twice, first sent back and later not. The later rows
  // hold only if the earlier mark is gone, so every round starts with Reset.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    referee->state = c.state;
    PS* p = *c.who;
    touch_line->trigger_enter(ColliderOf(p->game_object()));
    EXPECT_EQ(SentBack(*p), c.sent_back);
    EXPECT_EQ(referee->state, c.state);
    EXPECT_EQ(ball->owner.get(), &carrier->game_object());
    EXPECT_EQ(Sounds("Whistle"), 1);  // whoever crosses, in every phase
  }
}

TEST_F(BoundaryTest, BallOverATouchLineInOpenPlayAwardsAThrowInWhereItCrossed) {
  ball->set_owner(nullptr);
  ball_object->transform().set_position({32.3f, 0.52f, -17});
  touch_line->trigger_enter(BallCollider());
  EXPECT_EQ(referee->state, THROW_IN);
  EXPECT_FLOAT_EQ(referee->timeToChangeState, 2.0f);
  // The ball's whole position is kept for the throw-in, height and the 0.3 beyond x 32 included.
  ExpectNear(referee->positionSide, {32.3f, 0.52f, -17});
  EXPECT_FALSE(ball->owner);
  EXPECT_EQ(Sounds("Whistle"), 1);
}

TEST_F(BoundaryTest, BallOverATouchLineOutsideOpenPlayOnlyWhistles) {
  for (InGameState s : {THROW_IN_DOING, CORNER_DOING_2, GOAL, GOAL_KICK_KICKING}) {
    SCOPED_TRACE(to_string(s));
    Reset();
    referee->state = s;
    touch_line->trigger_enter(BallCollider());
    EXPECT_EQ(referee->state, s);
    // Still the marker from Reset: no countdown to a next phase was started.
    EXPECT_EQ(referee->timeToChangeState, -1);
    EXPECT_EQ(ball->owner.get(), &carrier->game_object());
    EXPECT_EQ(Sounds("Whistle"), 1);
  }
}

// The referee puts the thrower (and the ball in his hands) where the ball went out, inside
// the touch line's volume: that is no second offence to whistle. Anyone else still is.
TEST_F(BoundaryTest, TheThrowerAndBallTheRefereePlacedOnTheLineGetNoWhistle) {
  for (InGameState s : {THROW_IN_CHASING, THROW_IN_DOING, CORNER_CHASING, CORNER_DOING}) {
    SCOPED_TRACE(to_string(s));
    Reset();
    ball->set_owner(nullptr);
    referee->state = s;
    referee->candidateToThrowIn = &walker->game_object();
    // The ball has no owner here, so being kinematic is what shows it as held in place. It is
    // switched back at the end of the round because Reset does not do so itself.
    ball_object->get_component<kick::RigidBody>()->set_is_kinematic(true);
    touch_line->trigger_enter(ColliderOf(walker->game_object()));
    touch_line->trigger_enter(BallCollider());
    EXPECT_EQ(Sounds("Whistle"), 0);
    // A second player in the same phase brings the count from 0 to 1, so the silence belongs to
    // the chosen thrower and not to the phase.
    touch_line->trigger_enter(ColliderOf(rival->game_object()));
    EXPECT_EQ(Sounds("Whistle"), 1);
    ball_object->get_component<kick::RigidBody>()->set_is_kinematic(false);
  }
  // Once the ball is loose again it whistles as ever, and so does the taker of a restart
  // that has not placed him yet.
  Reset();
  referee->state = THROW_IN_DOING;
  referee->candidateToThrowIn = &walker->game_object();
  touch_line->trigger_enter(BallCollider());
  referee->state = THROW_IN;
  touch_line->trigger_enter(ColliderOf(walker->game_object()));
  // One whistle for the ball, which is no longer kinematic, and one for the walker, who is the
  // candidate but in THROW_IN, before the placing phases. Events are not cleared in between, so
  // they add up.
  EXPECT_EQ(Sounds("Whistle"), 2);
}

TEST_F(BoundaryTest, AnyOtherBodyOnATouchLineOnlyWhistles) {
  touch_line->trigger_enter(*stand_collider);
  touch_line->trigger_enter(ColliderOf(keeper->game_object()));
  EXPECT_EQ(Sounds("Whistle"), 2);
  EXPECT_EQ(referee->state, PLAYING);
  EXPECT_EQ(keeper->state, StandInKeeper::RESTING);
}

// With the ball at x 10 the up corner is 22 away along x and the down corner 42, so up is chosen;
// at -0.5 it is 32.5 against 31.5, so down. At 0 both are 32 away and down wins, so up has to be
// strictly nearer.
TEST_F(BoundaryTest, BallOverAGoalLineAwardsTheSetPieceFromTheNearerCorner) {
  struct Case {
    const char* what;
    float x;
    kick::GameObject** spot;
  } cases[] = {
      {"nearer up", 10, &up},
      {"nearer down", -0.5f, &down},
      {"half-way goes down", 0, &down},
      {"at the up corner", 31, &up},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    ball->set_owner(nullptr);
    ball_object->transform().set_position({c.x, 0.52f, 50.4f});
    goal_line->trigger_enter(BallCollider());
    // The state is CORNER in each row, and the referee gets the corner spot and the goal kick spot
    // alike, along with the keeper and the line that was crossed.
    EXPECT_EQ(referee->state, CORNER);
    EXPECT_FLOAT_EQ(referee->timeToChangeState, 2.0f);
    EXPECT_EQ(referee->cornerSource.get(), *c.spot);
    EXPECT_EQ(referee->areaCorner.get(), zone);
    EXPECT_EQ(referee->goal_kick.get(), kick_spot);
    EXPECT_EQ(referee->goalKeeper.get(), &keeper->game_object());
    EXPECT_EQ(referee->cornerTrigger.get(), &goal_line->game_object());
    EXPECT_FALSE(ball->owner);
    EXPECT_EQ(Sounds("Whistle"), 1);
  }
}

TEST_F(BoundaryTest, GoalLineSendsPlayersBackAndIgnoresTheBallOutsideOpenPlay) {
  goal_line->trigger_enter(ColliderOf(walker->game_object()));
  EXPECT_TRUE(SentBack(*walker));
  goal_line->trigger_enter(ColliderOf(carrier->game_object()));
  EXPECT_FALSE(SentBack(*carrier));
  EXPECT_EQ(Sounds("Whistle"), 0);  // only the ball whistles here

  for (InGameState s : {THROW_IN_DONE, CORNER_DOING_2, GOAL_KICK_KICKING, PREPARE_TO_KICK_OFF}) {
    SCOPED_TRACE(to_string(s));
    Reset();
    referee->state = s;
    goal_line->trigger_enter(BallCollider());
    EXPECT_EQ(referee->state, s);
    EXPECT_FALSE(referee->cornerSource);
    EXPECT_EQ(ball->owner.get(), &carrier->game_object());
    EXPECT_EQ(Sounds("Whistle"), 0);
  }
}

TEST_F(BoundaryTest, NothingHappensOnAGoalLineDuringTheGoalPause) {
  referee->state = GOAL;
  referee->timeToChangeState = 1.2f;
  ball->set_owner(nullptr);
  // Cleared again after the owner change, so the empty log at the end speaks for the two callbacks
  // alone.
  events.clear();
  goal_line->trigger_enter(BallCollider());
  goal_line->trigger_enter(ColliderOf(walker->game_object()));
  EXPECT_EQ(referee->state, GOAL);
  EXPECT_FLOAT_EQ(referee->timeToChangeState, 1.2f);
  EXPECT_FALSE(referee->cornerSource);
  EXPECT_FALSE(SentBack(*walker));
  EXPECT_TRUE(events.empty());
}

TEST_F(BoundaryTest, SendingBackLeavesBodiesThatAreNotOutfieldPlayersAlone) {
  referee->SendPlayerBack(keeper->game_object());
  referee->SendPlayerBack(*ball_object);
  EXPECT_EQ(keeper->state, StandInKeeper::RESTING);
  // The control: the same call does act on an outfield player, so the keeper's unchanged state
  // above means something.
  referee->SendPlayerBack(rival->game_object());
  EXPECT_TRUE(SentBack(*rival));
}

TEST_F(BoundaryTest, AKeeperLeavingItsAreaWalksBackAndOthersAreIgnored) {
  kick::GameObject* other_keeper = nullptr;
  {
    auto batch = engine.batch();
    other_keeper = &AddKeeper("GoalKeeper", {0, 0.3f, -49}, true).game_object();
  }
  // One area serves the keepers of both sides. STOLE_BALL is set first so that the change to
  // GO_ORIGIN can be seen.
  for (kick::GameObject* k : {&keeper->game_object(), other_keeper}) {
    auto* gk = k->get_component<StandInKeeper>();
    gk->state = StandInKeeper::STOLE_BALL;
    area->trigger_leave(ColliderOf(*k));
    EXPECT_EQ(gk->state, StandInKeeper::GO_ORIGIN);
  }
  walker->set_state(PS::MOVE_AUTOMATIC);
  area->trigger_leave(ColliderOf(walker->game_object()));
  area->trigger_leave(BallCollider());
  EXPECT_EQ(walker->state, PS::MOVE_AUTOMATIC);
}

}  // namespace

}  // namespace game
