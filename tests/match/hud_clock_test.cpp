/*
 * Checks the match clock, from the text format alone to a clock running in the engine at 60 frames
 * a second. In open play a frame adds to timeMatch, from which minutes, seconds and the label
 * follow; in the other phases tried here it stands still.
 */
#include <gtest/gtest.h>

#include "ball_pitch_support.h"
#include "match/hud.h"
#include "platform/ui/text.h"

namespace game {

namespace {

using pitch_test::PitchTest;

// The minutes shown are game - minutes and the seconds 60 - seconds, each padded on its own. For
// {4, 9, 55} that is 4 - 9 = -5 and 60 - 55 = 5, hence "-05:05".
TEST(ClockFormat, AtLeastTwoDigitsZeroPaddedWithTheMinusKept) {
  struct Case {
    int game, minutes, seconds;
    const char* shown;
  } cases[] = {
      {4, 0, 0, "04:60"},    {4, 0, 1, "04:59"},   {4, 0, 59, "04:01"},  {4, 1, 0, "03:60"},
      {4, 4, 30, "00:30"},   {4, 5, 0, "-01:60"},  {4, 9, 55, "-05:05"}, {12, 0, 50, "12:10"},
      {150, 0, 0, "150:60"}, {4, 0, 70, "04:-10"}, {0, 20, 0, "-20:60"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScorerTimeHUD::Format(c.game, c.minutes, c.seconds), c.shown)
        << c.game << " " << c.minutes << " " << c.seconds;
}

class MatchClock : public PitchTest {
 protected:
  void SetUp() override {
    auto batch = engine.batch();
    AddPitch();
    referee->GameMatchTime = 4;
    kick::GameObject& hud = engine.create_object("clock");
    label = &hud.add_component<kick::Text>();
    clock = &hud.add_component<ScorerTimeHUD>();
    clock->inGame = referee;
  }
  void Run(int frames) { engine.run_frames(frames); }

  kick::Text* label = nullptr;
  ScorerTimeHUD* clock = nullptr;
};

TEST_F(MatchClock, CountsDownTheTimeLeftWithSecondsFromSixtyToOne) {
  referee->state = PREPARE_TO_KICK_OFF;
  Run(30);
  EXPECT_EQ(clock->inGame.get(), referee);
  EXPECT_EQ(label->text, "04:60");  // at the kick-off
  referee->state = PLAYING;
  struct Mark {
    int frames;  // of open play so far
    const char* shown;
    int minutes, seconds;
  } marks[] = {
      {59, "04:60", 0, 0},        {60, "04:59", 0, 1},   {59 * 60, "04:01", 0, 59},
      {3599, "04:01", 0, 59},     {3600, "03:60", 1, 0}, {3660, "03:59", 1, 1},
      {5 * 3600, "-01:60", 5, 0},
  };
  int played = 0;
  for (const Mark& m : marks) {
    // Marks hold totals, so only the difference is run: from 3599 to 3600 a single frame turns
    // "04:01" into "03:60".
    Run(m.frames - played);
    played = m.frames;
    EXPECT_EQ(label->text, m.shown) << m.frames << " frames";
    EXPECT_EQ(clock->minutes, m.minutes) << m.frames << " frames";
    EXPECT_EQ(clock->seconds, m.seconds) << m.frames << " frames";
  }
  EXPECT_NEAR(clock->timeMatch, 300.0f, 1e-3f);
}

TEST_F(MatchClock, NeverShowsZeroSecondsAroundAWholeMinute) {
  Run(3500);
  for (int i = 0; i < 200; ++i) {
    Run(1);
    // Cutting off two characters works because the minutes here are 04 or 03, without a minus. The
    // loop covers frames 3501 to 3700, across the minute at 3600.
    ASSERT_NE(label->text.substr(2), ":00");
  }
}

TEST_F(MatchClock, StandsStillOutsideOpenPlay) {
  // A second and a half of play, so the label rests at "04:59", away from a change.
  Run(90);
  const float at = clock->timeMatch;
  for (InGameState s : {PREPARE_TO_KICK_OFF, KICK_OFF, GOAL, THROW_IN, THROW_IN_DONE, CORNER,
                        CORNER_DOING_2, GOAL_KICK, GOAL_KICK_KICKING}) {
    referee->state = s;
    Run(20);
    EXPECT_EQ(clock->timeMatch, at) << to_string(s);
  }
  EXPECT_EQ(label->text, "04:59");
}

TEST_F(MatchClock, ATimeRateOfTwoRunsTheMinutesTwiceAsFast) {
  clock->TRANSFORM_TIME = 2;
  Run(30);
  EXPECT_EQ(label->text, "04:59");
  Run(1770);
  EXPECT_EQ(clock->minutes, 1);
  EXPECT_EQ(label->text, "03:60");
  // One frame short of 3600 in all, which at double rate is 120 clock seconds.
  Run(1799);
  EXPECT_EQ(clock->minutes, 1);
  Run(1);
  EXPECT_EQ(clock->minutes, 2);  // half-time comes after one minute of play
}

TEST_F(MatchClock, ShowsTheLengthTheRefereeHoldsAndTakesOverATimeWrittenFromOutside) {
  referee->GameMatchTime = 6;
  Run(1);
  EXPECT_EQ(label->text, "06:60");
  // The half second keeps the next frame's 1/60 clear of a whole second: 125.5 gives 2 minutes and
  // 5 seconds, shown as 6 - 2 and 60 - 5.
  clock->timeMatch = 125.5f;
  Run(1);
  EXPECT_EQ(clock->minutes, 2);
  EXPECT_EQ(clock->seconds, 5);
  EXPECT_EQ(label->text, "04:55");
}

}  // namespace

}  // namespace game
