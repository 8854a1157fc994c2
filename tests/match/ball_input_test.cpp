/*
 * Checks how the ball turns keys, touch relays and stick axes into its own input fields, once per
 * frame. A test changes the source, steps a frame and reads the fields, since nothing reaches them
 * before the step. Pass, shoot and finished flags are worked out afresh each time, while the shot
 * timer builds up over frames for as long as shooting is held.
 */
#include <gtest/gtest.h>

#include "ball_pitch_support.h"

namespace game {

namespace {

using pitch_test::PitchTest;
using pitch_test::StickAxes;

class BallInput : public PitchTest {
 protected:
  void SetUp() override {
    auto batch = engine.batch();
    AddPitch();
  }
  // The left Control key follows `control_held` from the next frame on.
  void DriveControlKey() {
    // The callback compares the wanted state with the key's present one and acts only on a
    // difference, so a held key is pressed once and stays down.
    script.every_frame([this](kick::Input& in, kick::Engine&) {
      if (control_held && !in.key(kick::Key::LeftControl)) in.press(kick::Key::LeftControl);
      if (!control_held && in.key(kick::Key::LeftControl)) in.release(kick::Key::LeftControl);
    });
  }
  bool control_held = false;
};

TEST_F(BallInput, HoldingControlChargesTheShotAndReleaseFinishesItForOneFrame) {
  DriveControlKey();
  control_held = true;
  float expected = 0;
  for (int i = 0; i < 45; ++i) {
    engine.step_frame();
    // Summing the engine's own frame times in the same order keeps rounding alike on both sides.
    // After 45 frames at 60 a second the total is 0.75.
    expected += engine.time().delta();
    ASSERT_TRUE(ball->bShootButton);
    ASSERT_FALSE(ball->bShootButtonFinished);
    ASSERT_FLOAT_EQ(ball->timeShootButtonPressed, expected) << "frame " << i;
  }
  EXPECT_NEAR(ball->timeShootButtonPressed, 0.75f, 1e-4f);

  control_held = false;
  engine.step_frame();
  EXPECT_TRUE(ball->bShootButtonFinished);
  EXPECT_FALSE(ball->bShootButton);
  // The timer is already back to zero in the frame that reports the release, so a reader cannot
  // take the charge from it then.
  EXPECT_EQ(ball->timeShootButtonPressed, 0);

  engine.step_frame();
  EXPECT_FALSE(ball->bShootButtonFinished);
  EXPECT_EQ(ball->timeShootButtonPressed, 0);
}

TEST_F(BallInput, SpaceAndTheTouchRelaysFeedTheFlagsAndAreRecomputedEveryFrame) {
  struct Case {
    const char* what;
    bool space, pass_relay, shoot_relay, shoot_end_relay;
    bool pass, shoot, finished;
  } cases[] = {
      {"nothing", false, false, false, false, false, false, false},
      {"space bar", true, false, false, false, true, false, false},
      {"pass relay", false, true, false, false, true, false, false},
      {"shoot-hold relay", false, false, true, false, false, true, false},
      {"shoot-end relay", false, false, false, true, false, false, true},
  };
  // The callback holds this variable by reference, so it has to outlive every frame stepped below
  // and is declared outside the loop.
  bool space = false;
  script.every_frame([&](kick::Input& in, kick::Engine&) {
    if (space && !in.key(kick::Key::Space)) in.press(kick::Key::Space);
    if (!space && in.key(kick::Key::Space)) in.release(kick::Key::Space);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    space = c.space;
    ball->pressiPhonePassButton = c.pass_relay;
    ball->pressiPhoneShootButton = c.shoot_relay;
    ball->pressiPhoneShootButtonEnded = c.shoot_end_relay;
    // Whatever a reader wrote into the flags, the next sampling recomputes them.
    ball->bPassButton = !c.pass;
    // Each flag starts as the opposite of what is expected, so a flag that the step left untouched
    // would fail.
    ball->bShootButton = !c.shoot;
    ball->bShootButtonFinished = !c.finished;
    engine.step_frame();
    EXPECT_EQ(ball->bPassButton, c.pass);
    EXPECT_EQ(ball->bShootButton, c.shoot);
    EXPECT_EQ(ball->bShootButtonFinished, c.finished);
    // The case after the shoot-hold relay also proves that the timer falls back to zero once the
    // hold is gone.
    EXPECT_EQ(ball->timeShootButtonPressed > 0, c.shoot);
  }
}

TEST_F(BallInput, StickAxesAreReadEveryFrameAndATapOnATeamMateZeroesThem) {
  StickAxes stick;
  stick.set(0.25f, -0.75f);
  engine.step_frame();
  EXPECT_FLOAT_EQ(ball->fHorizontal, 0.25f);
  EXPECT_FLOAT_EQ(ball->fVertical, -0.75f);

  Constants::TouchingPlayer = true;
  // The stick still stands at 0.25 and -0.75, so the zeroes can only come from TouchingPlayer.
  engine.step_frame();
  EXPECT_EQ(ball->fHorizontal, 0);
  EXPECT_EQ(ball->fVertical, 0);

  Constants::TouchingPlayer = false;
  stick.set(-1, 1);
  engine.step_frame();
  EXPECT_FLOAT_EQ(ball->fHorizontal, -1);
  EXPECT_FLOAT_EQ(ball->fVertical, 1);
}

TEST_F(BallInput, InputIsSampledOutsideOpenPlayToo) {
  StickAxes stick;
  stick.set(0.5f, 0.5f);
  DriveControlKey();
  control_held = true;
  for (InGameState s : {PREPARE_TO_KICK_OFF, THROW_IN_CHASING, CORNER_CHASING, GOAL}) {
    SCOPED_TRACE(to_string(s));
    referee->state = s;
    // Control stays down through the whole loop, so the timer carries over from one state to the
    // next and has to grow in each.
    const float before = ball->timeShootButtonPressed;
    engine.step_frame();
    EXPECT_FLOAT_EQ(ball->fHorizontal, 0.5f);
    EXPECT_GT(ball->timeShootButtonPressed, before);
  }
}

}  // namespace

}  // namespace game
