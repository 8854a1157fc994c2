/*
 * Checks what the ball does while a player owns it, and what remains once it is free: where it
 * sits, how it spins, the velocity its body takes and the log entries an owner change leaves. The
 * tests call Settle first, because it zeroes the players' actualVelocityPlayer, on which the
 * expected spin and velocity depend. That field is a step per frame, so at 60 frames a second the
 * expected speed is the step times 60.
 */
#include <gtest/gtest.h>

#include <glm/gtx/vector_angle.hpp>

#include "ball_pitch_support.h"
#include "platform/core/math.h"

namespace game {

namespace {

using kick::Vec3;
using pitch_test::ExpectNear;
using pitch_test::PitchTest;
using pitch_test::StickAxes;

class BallCarry : public PitchTest {
 protected:
  void SetUp() override {
    auto batch = engine.batch();
    AddPitch(/*ball_body=*/true);
    user = &AddPlayer("PlayerTeam1", {3, 0.3f, 4});
    rival = &AddPlayer("OponentTeam", {-3, 0.3f, -4});
  }
  // Degrees the ball has turned from `from`, and about which world axis.
  static float TurnedDegrees(kick::Quat from, kick::Quat to, Vec3* axis = nullptr) {
    // Multiplying by the inverse on the right gives the turn in world axes, so its axis can be
    // compared directly with the carrier's right.
    kick::Quat d = to * glm::inverse(from);
    // A quaternion and its negative are the same rotation. With w below zero the angle would read
    // the long way round, 355 degrees for a turn of 5.
    if (d.w < 0) d = -d;
    // A ball that has not turned has no axis, so zero is returned rather than a division by almost
    // nothing.
    if (axis) *axis = glm::length(Vec3(d.x, d.y, d.z)) > 1e-6f ? glm::axis(d) : Vec3(0);
    return glm::degrees(glm::angle(d));
  }

  StandInPlayer* user = nullptr;
  StandInPlayer* rival = nullptr;
};

TEST_F(BallCarry, BallSitsAheadOfAndAboveItsOwnerInEveryState) {
  Settle();
  user->transform().set_rotation(kick::angle_axis(90, kick::kUp));  // facing +x
  ball->set_owner(&user->game_object());
  for (InGameState s : {PLAYING, PREPARE_TO_KICK_OFF, THROW_IN_CHASING, GOAL}) {
    SCOPED_TRACE(to_string(s));
    referee->state = s;
    // The owner moves in each pass, so a ball left where the previous state put it would miss the
    // expected spot.
    user->transform().translate({0, 0, 0.5f});
    engine.step_frame();
    const Vec3 at = user->transform().position();
    ExpectNear(ball->transform().position(), at + Vec3(1, 0, 0) / 1.5f + Vec3(0, 0.2f, 0));
  }
}

TEST_F(BallCarry, SpinFollowsTheCarriersPaceExceptForAUserCarrierWithTheStickCentred) {
  struct Case {
    const char* what;
    bool users_carrier;
    float stick_h, stick_v;
    bool spins;
  } cases[] = {
      {"user, stick centred", true, 0, 0, false},    {"user, stick sideways", true, 0.5f, 0, true},
      {"user, stick forward", true, 0, -0.2f, true}, {"opponent, stick centred", false, 0, 0, true},
      {"opponent, stick pushed", false, 1, 1, true},
  };
  StickAxes stick;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settle();
    StandInPlayer* carrier = c.users_carrier ? user : rival;
    // Turned by 30 degrees, the carrier's right is about (0.87, 0, -0.5), so a spin about a fixed
    // world axis would fail the check.
    carrier->transform().set_rotation(kick::angle_axis(30, kick::kUp));
    carrier->actualVelocityPlayer = carrier->transform().forward() * 0.1f;  // S = 0.1
    ball->set_owner(&carrier->game_object());
    stick.set(c.stick_h, c.stick_v);
    ball->body()->set_angular_velocity(Vec3(0));

    const kick::Quat before = ball->transform().rotation();
    const int frames = 5;
    engine.run_frames(frames);
    Vec3 axis;
    const float turned = TurnedDegrees(before, ball->transform().rotation(), &axis);
    if (c.spins) {
      // Five frames at 0.1 give 5 × 0.1 × 10 = 5 degrees in all.
      EXPECT_NEAR(turned, frames * 0.1f * 10.0f, 1e-2f);  // S × 10 degrees a frame
      ExpectNear(axis, carrier->transform().right(), 1e-3f);
    } else {
      EXPECT_NEAR(turned, 0, 1e-3f);
    }

    // Only the non-spinning carry stops whatever spin physics gave the ball.
    ball->body()->set_angular_velocity({1, 2, 3});
    engine.step_frame();
    if (c.spins)
      EXPECT_GT(glm::length(ball->body()->angular_velocity()), 1.0f);
    else
      ExpectNear(ball->body()->angular_velocity(), Vec3(0));
  }
}

TEST_F(BallCarry, ACarriedBallMovesWithItsOwnersPaceSoItRollsOnWhenFreed) {
  Settle();
  ball->set_owner(&rival->game_object());
  rival->actualVelocityPlayer = {0, 0, 5.0f / 60.0f};  // 5 units a second
  engine.run_frames(120);
  ExpectNear(ball->body()->velocity(), {0, 0, 5.0f}, 1e-3f);
  ball->set_owner(nullptr);
  const float z = ball->transform().position().z;
  engine.run_frames(30);
  // Thirty frames are half a second, and 5 units a second over that time is 2.5 units.
  EXPECT_NEAR(ball->transform().position().z, z + 2.5f, 0.05f);

  // The user's carrier with the stick at rest stands, whatever step it last made.
  StickAxes stick;
  user->actualVelocityPlayer = {0.1f, 0, 0};
  ball->set_owner(&user->game_object());
  engine.step_frame();
  ExpectNear(ball->body()->velocity(), Vec3(0));
  stick.set(1, 0);
  engine.step_frame();
  // The same 0.1 step that counted for nothing with the stick centred now gives 0.1 × 60 = 6 units
  // a second.
  ExpectNear(ball->body()->velocity(), {6, 0, 0}, 1e-3f);
}

TEST_F(BallCarry, OwnerChangesAreLoggedOncePerChange) {
  Settle();
  ball->set_owner(&user->game_object());
  ball->set_owner(&user->game_object());
  ball->set_owner(&rival->game_object());
  ball->set_owner(nullptr);
  ball->set_owner(nullptr);

  // No frame has run since the first set_owner, so the entries must be written by the call itself.
  // Five calls make three changes: to the user, to the rival, to nobody.
  const auto owners = Events("owner");
  ASSERT_EQ(owners.size(), 3u);
  EXPECT_EQ(owners[0]["owner"], user->game_object().name());
  EXPECT_EQ(owners[0]["team"], "PlayerTeam1");
  EXPECT_EQ(owners[1]["owner"], rival->game_object().name());
  EXPECT_EQ(owners[1]["team"], "OponentTeam");
  EXPECT_TRUE(owners[2]["owner"].is_null());
  EXPECT_TRUE(owners[2]["team"].is_null());
  EXPECT_FALSE(ball->owner);
}

TEST_F(BallCarry, AFreeBallIsLeftToPhysics) {
  Settle();
  ball->transform().set_position({1, 2, 3});
  ball->body()->set_velocity({0, 0, 3});
  engine.run_frames(30);
  // At 3 units a second, 30 frames cover about 1.5 units; asking for more than 1 leaves room for
  // slowing down.
  EXPECT_GT(ball->transform().position().z, 3.0f + 1.0f);
  EXPECT_NEAR(ball->transform().position().x, 1, 1e-4f);
}

}  // namespace

}  // namespace game
