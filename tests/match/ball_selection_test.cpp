/*
 * Checks which players the ball singles out: the user's player that takes the stick, shown by the
 * marker, and the opponent sent after the ball. The user's choice runs on a timer,
 * timeToSelectAgain, and comes only after more than half a second of open play, while the chosen
 * player's state, the marker and the opponents' chase are renewed frame by frame. The tests place
 * the players at known distances from the ball, step a set number of frames and compare states and
 * references. Begin has to come first, since freshly created players cannot be selected.
 */
#include <gtest/gtest.h>

#include "ball_pitch_support.h"

namespace game {

namespace {

using kick::Vec3;
using pitch_test::ExpectNear;
using pitch_test::PitchTest;
using pitch_test::StickAxes;
using PS = StandInPlayer;

// Frames of open play before the first choice: the first frame whose accumulated frame
// time is more than half a second comes after 29 frames and no later than 31.
constexpr int kBeforeFirstChoice = 29;
// Thirty frames add up to about 0.5, and rounding decides whether that is already more than half a
// second; 31 frames, about 0.517, are past it either way.
constexpr int kByFirstChoice = 31;

// Three players a side, addressed by index in the order they are added. From the ball at the
// origin the users stand about 10, 5 and 3 units away and the rivals about 8, 2 and 1.
class BallSelection : public PitchTest {
 protected:
  void SetUp() override {
    auto batch = engine.batch();
    AddPitch();
    AddPlayer("PlayerTeam1", {0, 0.3f, 10});    // far
    AddPlayer("PlayerTeam1", {0, 0.3f, 5});     // middle
    AddPlayer("PlayerTeam1", {3, 0.3f, 0.2f});  // nearest
    AddPlayer("OponentTeam", {0, 0.3f, -8});
    AddPlayer("OponentTeam", {-2, 0.3f, 0.2f});
    AddPlayer("OponentTeam", {1, 0.3f, 0.2f});
  }
  // Puts the players at rest and selectable and the ball at the centre. It does not move players
  // or clear the ball's owner or timer, so tests that loop over cases set those themselves.
  void Begin() {
    Settle();
    ball->transform().set_position({0, 0.3f + 0.22f, 0});
  }
  kick::GameObject* Obj(StandInPlayer* p) { return &p->game_object(); }
};

TEST_F(BallSelection, FirstChoiceComesAfterMoreThanHalfASecondOfOpenPlay) {
  Begin();
  engine.run_frames(kBeforeFirstChoice);
  EXPECT_FALSE(ball->inputPlayer);
  EXPECT_FALSE(ball->lastCandidatePlayer);
  // The marker stays at the origin where it was created until there is somebody to mark.
  ExpectNear(marker->transform().position(), Vec3(0));
  for (PS* p : users) EXPECT_EQ(p->state, PS::RESTING);
  // 29 / 60 is about 0.483, still short of the half second.
  EXPECT_NEAR(ball->timeToSelectAgain, kBeforeFirstChoice / 60.0f, 1e-4f);

  engine.run_frames(kByFirstChoice - kBeforeFirstChoice);
  EXPECT_EQ(ball->inputPlayer.get(), Obj(users[2]));
  EXPECT_EQ(ball->lastCandidatePlayer.get(), Obj(users[2]));
  EXPECT_EQ(users[2]->state, PS::CONTROLLING);
  EXPECT_EQ(users[0]->state, PS::RESTING);
  ExpectNear(marker->transform().position(), users[2]->transform().position() + Vec3(0, 0.1f, 0));
}

TEST_F(BallSelection, NothingIsChosenOrPressedOutsideOpenPlay) {
  for (InGameState s : {PREPARE_TO_KICK_OFF, KICK_OFF, GOAL, THROW_IN, THROW_IN_CHASING, CORNER,
                        CORNER_DOING, GOAL_KICK, GOAL_KICK_KICKING}) {
    SCOPED_TRACE(to_string(s));
    Begin();
    referee->state = s;
    // Sixty frames are a full second, twice what a choice needs in open play, yet the timer must
    // not even start.
    engine.run_frames(60);
    EXPECT_EQ(ball->timeToSelectAgain, 0);
    EXPECT_FALSE(ball->inputPlayer);
    ExpectNear(marker->transform().position(), Vec3(0));
    for (PS* p : users) EXPECT_EQ(p->state, PS::RESTING);
    for (PS* p : rivals) EXPECT_EQ(p->state, PS::RESTING);
  }
}

TEST_F(BallSelection, TheChoiceChangesAtMostOnceEveryHalfSecondAndTheMarkerFollowsIt) {
  Begin();
  engine.run_frames(kByFirstChoice);
  ASSERT_EQ(ball->inputPlayer.get(), Obj(users[2]));
  // The choice may have come one frame before the last, so the time already run towards the next
  // one is read rather than assumed.
  const float since = ball->timeToSelectAgain;

  // The far player comes right up to the ball; the choice waits for the next turn.
  users[0]->transform().set_position({0, 0.3f, 0.5f});
  // With since at 0 this is 30 - 1 = 29 frames, safely before the next choice. The three frames
  // run after the loop bring the total to 32, past the half second.
  const int wait = static_cast<int>((0.5f - since) * 60.0f) - 1;
  for (int i = 0; i < wait; ++i) {
    // The chosen player walks further from the ball each frame, which tests that the marker keeps
    // up and that distance alone does not bring the choice forward.
    users[2]->transform().translate({0.1f, 0, 0});
    engine.step_frame();
    ASSERT_EQ(ball->inputPlayer.get(), Obj(users[2])) << "frame " << i;
    ExpectNear(marker->transform().position(), users[2]->transform().position() + Vec3(0, 0.1f, 0));
  }
  engine.run_frames(3);
  EXPECT_EQ(ball->inputPlayer.get(), Obj(users[0]));
  ExpectNear(marker->transform().position(), users[0]->transform().position() + Vec3(0, 0.1f, 0));
  // The player that lost the choice leaves CONTROLLING by its own behaviour, not here.
  EXPECT_EQ(users[2]->state, PS::CONTROLLING);
}

TEST_F(BallSelection, ChoiceSkipsUnselectablePlayersKeepsTheEarlierOnTiesAndMayBeNobody) {
  struct Case {
    const char* what;
    std::vector<Vec3> at;       // positions of the three user players
    std::vector<bool> blocked;  // temporallyUnselectable
    int chosen;                 // index, -1 for nobody
  } cases[] = {
      {"nearest", {{0, 0.3f, 10}, {0, 0.3f, 5}, {3, 0.3f, 0}}, {false, false, false}, 2},
      {"nearest unselectable",
       {{0, 0.3f, 10}, {0, 0.3f, 5}, {3, 0.3f, 0}},
       {false, false, true},
       1},
      {"tie keeps array order",
       {{4, 0.3f, 0}, {-4, 0.3f, 0}, {0, 0.3f, 9}},
       {false, false, false},
       0},
      {"nobody selectable", {{4, 0.3f, 0}, {-4, 0.3f, 0}, {0, 0.3f, 9}}, {true, true, true}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Begin();
    marker->transform().set_position({50, 0, 50});
    // An earlier choice is planted so that the case with nobody selectable shows it being cleared,
    // not merely never made. In the tie it also shows that the current player gets no preference:
    // index 0 wins over index 1.
    ball->inputPlayer = Obj(users[1]);
    ball->lastCandidatePlayer = Obj(users[1]);
    // One frame takes the timer from 0.49 to about 0.507, so the choice falls in the first of the
    // two frames run.
    ball->timeToSelectAgain = 0.49f;
    for (size_t i = 0; i < users.size(); ++i) {
      users[i]->transform().set_position(c.at[i]);
      users[i]->temporallyUnselectable = c.blocked[i];
    }
    engine.run_frames(2);
    if (c.chosen < 0) {
      EXPECT_FALSE(ball->inputPlayer);
      EXPECT_FALSE(ball->lastCandidatePlayer);
      // With nobody chosen the marker is left where it was; it is neither hidden away nor sent to
      // the origin.
      ExpectNear(marker->transform().position(), {50, 0, 50});
    } else {
      EXPECT_EQ(ball->inputPlayer.get(), Obj(users[c.chosen]));
      EXPECT_EQ(users[c.chosen]->state, PS::CONTROLLING);
    }
  }
}

// The first five states are actions that must run to their end; the other five give way to
// CONTROLLING.
TEST_F(BallSelection, AControlledPlayerInTheMiddleOfAnActionKeepsItsState) {
  struct Case {
    PS::Player_State state;
    PS::Player_State after;
  } cases[] = {
      {PS::PASSING, PS::PASSING},        {PS::SHOOTING, PS::SHOOTING},
      {PS::PICK_BALL, PS::PICK_BALL},    {PS::CHANGE_DIRECTION, PS::CHANGE_DIRECTION},
      {PS::TACKLE, PS::TACKLE},          {PS::RESTING, PS::CONTROLLING},
      {PS::GO_ORIGIN, PS::CONTROLLING},  {PS::MOVE_AUTOMATIC, PS::CONTROLLING},
      {PS::STOLE_BALL, PS::CONTROLLING}, {PS::THROW_IN, PS::CONTROLLING},
  };
  Begin();
  engine.run_frames(kByFirstChoice);
  ASSERT_EQ(ball->inputPlayer.get(), Obj(users[2]));
  for (const Case& c : cases) {
    SCOPED_TRACE(PS::to_string(c.state));
    users[2]->set_state(c.state);
    // The ten cases take ten frames, well within the half second between choices, so the state is
    // set again each frame and not just when a player is chosen.
    engine.step_frame();
    EXPECT_EQ(users[2]->state, c.after);
  }
}

TEST_F(BallSelection, MarkerPointsAlongTheStickAndKeepsItsHeadingWhenCentred) {
  StickAxes stick;
  Begin();
  engine.run_frames(kByFirstChoice);
  struct Case {
    float h, v;
    Vec3 forward;
  } cases[] = {
      {1, 0, {1, 0, 0}},
      {0, -1, {0, 0, -1}},
      {0.5f, 0.5f, {0.70710678f, 0, 0.70710678f}},
      {0, 0, {0.70710678f, 0, 0.70710678f}},  // centred: the last heading stays
  };
  // The order counts: the centred case expects the heading of the diagonal case before it. There
  // (0.5, 0.5) has to be scaled to length one, giving 0.7071 on each axis.
  for (const Case& c : cases) {
    stick.set(c.h, c.v);
    engine.step_frame();
    ExpectNear(marker->transform().forward(), c.forward, 1e-4f);
  }
}

TEST_F(BallSelection, NearestOpponentChasesAFreeOrUserBallAndTheOthersMoveBack) {
  struct Case {
    const char* what;
    int user_owner;   // index of a user carrier, or -1
    int rival_owner;  // index of a rival carrier, or -1
    bool pressed;
  } cases[] = {
      {"free ball", -1, -1, true},
      {"user carries", 0, -1, true},
      {"opponent carries", -1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Begin();
    ball->set_owner(nullptr);
    // All rivals start from a state that neither outcome sets, so an unchanged state shows that
    // nobody was sent.
    for (PS* r : rivals) r->set_state(PS::OPONENT_ATTACK);
    // At about 1 unit this rival would win on distance. Being held, it is passed over for
    // rivals[1] at about 2, and its TACKLE must survive.
    rivals[2]->temporallyUnselectable = true;  // the very nearest, but held
    rivals[2]->set_state(PS::TACKLE);
    // A carrier far from the rivals leaves the ball near where it was.
    if (c.user_owner >= 0) {
      // A carried ball sits about 0.67 ahead of its owner, so from z = -0.67 and facing +z it ends
      // up almost exactly at the origin and the rivals' distances hold.
      users[c.user_owner]->transform().set_position({0, 0.3f, -0.67f});
      ball->set_owner(Obj(users[c.user_owner]));
    }
    if (c.rival_owner >= 0) ball->set_owner(Obj(rivals[c.rival_owner]));
    // A single frame is enough, because the chase does not wait for the half-second timer.
    engine.step_frame();
    if (c.pressed) {
      EXPECT_EQ(rivals[0]->state, PS::MOVE_AUTOMATIC);
      EXPECT_EQ(rivals[1]->state, PS::STOLE_BALL);
    } else {
      EXPECT_EQ(rivals[0]->state, PS::OPONENT_ATTACK);
      EXPECT_EQ(rivals[1]->state, PS::OPONENT_ATTACK);
    }
    EXPECT_EQ(rivals[2]->state, PS::TACKLE);
  }
}

TEST_F(BallSelection, WithEveryOpponentHeldNobodyIsSentAfterTheBall) {
  Begin();
  for (PS* r : rivals) {
    r->temporallyUnselectable = true;
    r->set_state(PS::GO_ORIGIN);
  }
  engine.run_frames(3);
  // The state is untouched, so held rivals are neither sent to the ball nor told to move back.
  for (PS* r : rivals) EXPECT_EQ(r->state, PS::GO_ORIGIN);
}

}  // namespace

}  // namespace game
