#include <cmath>

#include "goalkeeper_test_support.h"
#include "match/layers.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"

namespace game {

namespace keeper_test {
namespace {

constexpr const char* kLeft = "GoalKeeper_Jump_Left";
constexpr const char* kRight = "GoalKeeper_Jump_Right";

// A ball moving at `speed` whose direction makes `degrees` with the keeper's facing (+z),
// swinging toward the keeper's right.
Vec3 velocity_at(float degrees, float speed) {
  float r = glm::radians(degrees);
  return Vec3{std::sin(r), 0, std::cos(r)} * speed;
}

class KeeperDive : public KeeperTest {
 protected:
  void SetUp() override {
    begin();
    place_keeper(kSpot, 0);
    ball_object->transform().set_position(kSpot + Vec3{2, 0.5f, 6});
    volume = &engine.create_object("dive volume");
  }
  bool check(const char* tag, bool low) {
    volume->set_tag(tag);
    return DiveCheck(*ball_collider, *volume, *keeper, low);
  }

  kick::GameObject* volume = nullptr;
};

// Dives only at a ball faster than 5 coming at the keeper's front, counting the angle
// with 57 degrees to the radian (so a ball 90.3° off the facing reads 89.8 and does not count).
TEST_F(KeeperDive, DivesOnlyAtAFastBallComingAtTheFront) {
  struct Case {
    float degrees;
    float speed;
    bool kinematic;
    bool dives;
  } cases[] = {
      {180, 20, false, true},    {91, 20, false, true},     {90.3f, 20, false, false},
      {90, 20, false, false},    {45, 20, false, false},    {0, 20, false, false},
      {180, 5.0f, false, false}, {180, 5.05f, false, true}, {180, 20, true, false},
      {0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << "° at " << c.speed);
    keeper->state = K::RESTING;
    anim->stop();
    ball_body->set_is_kinematic(c.kinematic);
    ball_body->set_velocity(velocity_at(c.degrees, c.speed));
    EXPECT_EQ(check(kLeft, false), c.dives);
    EXPECT_EQ(keeper->state, c.dives ? K::JUMP_LEFT : K::RESTING);
  }
}

TEST_F(KeeperDive, TheVolumesTagAndKindPickTheDiveAndItsClip) {
  struct Case {
    const char* tag;
    bool low;
    K::GoalKeeper_State state;
    const char* clip;
  } cases[] = {
      {kLeft, false, K::JUMP_LEFT, "goalkeeper_clear_left_up"},
      {kRight, false, K::JUMP_RIGHT, "goalkeeper_clear_right_up"},
      {kLeft, true, K::JUMP_LEFT_DOWN, "goalkeeper_clear_left_down"},
      {kRight, true, K::JUMP_RIGHT_DOWN, "goalkeeper_clear_right_down"},
  };
  ball_body->set_velocity({0, 0, -20});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    keeper->state = K::STOLE_BALL;
    anim->play("running");
    EXPECT_TRUE(check(c.tag, c.low));
    EXPECT_EQ(keeper->state, c.state);
    EXPECT_TRUE(anim->is_playing(c.clip));
    EXPECT_FALSE(anim->is_playing("running"));
  }
  keeper->state = K::STOLE_BALL;
  EXPECT_FALSE(check("Untagged", false));
  EXPECT_EQ(keeper->state, K::STOLE_BALL);
}

TEST_F(KeeperDive, OnlyTheBallCountsAndAnyStateCanBeCutInto) {
  ball_body->set_velocity({0, 0, -20});
  ball_object->set_tag("OponentTeam");
  kick::LogCapture log;
  EXPECT_FALSE(check(kRight, true));
  EXPECT_TRUE(log.lines().empty());

  ball_object->set_tag("Ball");
  for (K::GoalKeeper_State from : {K::GOAL_KICK, K::GO_ORIGIN, K::GET_BALL_DOWN, K::JUMP_LEFT}) {
    keeper->state = from;
    EXPECT_TRUE(check(kRight, false));
    EXPECT_EQ(keeper->state, K::JUMP_RIGHT);
  }
}

TEST_F(KeeperDive, DiagnosticLines) {
  ball_body->set_velocity({0, 0, -10});
  {
    kick::LogCapture log;
    check(kLeft, false);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Left"});
  }
  {
    kick::LogCapture log;
    check(kRight, false);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Right"});
  }
  {
    // The low volume reports every ball before deciding, diving or not.
    kick::LogCapture log;
    check(kRight, true);
    ball_body->set_velocity({0, 0, 3});
    check(kRight, true);
#ifdef __EMSCRIPTEN__
    // The web build's maths library (musl's, in wasm) rounds the angle a little differently.
    const char* kAngle = "det 179.07077 speed 10";
#else
    const char* kAngle = "det 179.07079 speed 10";
#endif
    EXPECT_EQ(log.lines(), (std::vector<std::string>{kAngle, "det 0 speed 3"}));
  }
  {
    kick::LogCapture log;
    ball_body->set_velocity({0, 0, 3});
    check(kLeft, false);
    EXPECT_TRUE(log.lines().empty());
  }
}

TEST_F(KeeperDive, ADiveLiesTheBodyDownCarriesItSidewaysThenChases) {
  struct Case {
    const char* tag;
    bool low;
    float speed;  // along the keeper's right
    const char* clip;
  } cases[] = {
      {kLeft, false, -7, "goalkeeper_clear_left_up"},
      {kRight, false, 7, "goalkeeper_clear_right_up"},
      {kLeft, true, -4, "goalkeeper_clear_left_down"},
      {kRight, true, 4, "goalkeeper_clear_right_down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    place_keeper(kSpot, 30);
    ball_object->transform().set_position(kSpot + Vec3{0, 0.5f, 30});
    ball_body->set_velocity(velocity_at(210, 20));
    ASSERT_TRUE(check(c.tag, c.low));
    Vec3 right = keeper_object->transform().right();
    int moving = 0;
    while (keeper->state != K::STOLE_BALL && moving < 200) {
      float seen = anim->normalized_time(c.clip);
      Vec3 before = keeper_position();
      engine.step_frame();
      if (keeper->state != K::STOLE_BALL)
        EXPECT_EQ(capsule->direction(), kick::CapsuleCollider::kAxisX);
      Vec3 step = seen < 0.45f ? right * c.speed / 60.0f : Vec3{0};
      ExpectNear(keeper_position() - before, step);
      if (seen < 0.45f) ++moving;
    }
    EXPECT_EQ(keeper->state, K::STOLE_BALL);
    EXPECT_EQ(capsule->direction(), kick::CapsuleCollider::kAxisY);
    EXPECT_NEAR(moving, 27, 1);  // 0.45 of a 1 s clip
    // Then it runs at the ball.
    Vec3 before = keeper_position();
    engine.step_frame();
    EXPECT_NEAR(glm::distance(keeper_position(), before), 0.1f, 1e-4f);
  }
}

// Where the body lies in a dive is the scene's: the lying capsule takes the dive's centre
// and length, and stands up again as it was when the dive ends.
TEST_F(KeeperDive, TheLyingBodyTakesTheScenesPlaceForEachDive) {
  const Vec3 standing = capsule->center();
  const float height = capsule->height();
  keeper->diveBodyHigh = Vec3{0, 1.6f, 0};
  keeper->diveBodyLow = Vec3{0, 0.4f, 0};
  keeper->diveBodyLength = 2.2f;
  for (bool low : {false, true}) {
    SCOPED_TRACE(low ? "low" : "high");
    place_keeper(kSpot, 0);
    ball_body->set_velocity({0, 0, -20});
    ASSERT_TRUE(check(kLeft, low));
    engine.step_frame();
    EXPECT_EQ(capsule->direction(), kick::CapsuleCollider::kAxisX);
    ExpectNear(capsule->center(), low ? Vec3{0, 0.4f, 0} : Vec3{0, 1.6f, 0});
    EXPECT_FLOAT_EQ(capsule->height(), 2.2f);
    for (int frame = 0; frame < 120 && keeper->state != K::STOLE_BALL; ++frame) engine.step_frame();
    ASSERT_EQ(keeper->state, K::STOLE_BALL);
    EXPECT_EQ(capsule->direction(), kick::CapsuleCollider::kAxisY);
    ExpectNear(capsule->center(), standing);
    EXPECT_FLOAT_EQ(capsule->height(), height);
  }
}

// A caught shot is in the keeper's hands before the catch clip makes it kinematic: it
// moves with the hand, and at the speed it came in with it would set off a dive out of
// his own catch (and drop the ball).
TEST_F(KeeperDive, ABallInTheKeepersHandsSetsOffNoDive) {
  referee->set_state(PLAYING);
  ball_body->set_velocity({0, 0, -28});
  ball_at_local({0, 0.2f, 0.55f});
  keeper->contact_stay(ball_contact());
  ASSERT_EQ(keeper->state, K::GET_BALL_DOWN);
  engine.step_frame();
  ExpectNear(ball_body->velocity(), Vec3{0}, 0.2f);
  EXPECT_FALSE(check(kLeft, false));
  EXPECT_EQ(keeper->state, K::GET_BALL_DOWN);
}

TEST_F(KeeperDive, ADivingKeeperDoesNotCatchAndChasesOnceTheClipEnds) {
  referee->set_state(PLAYING);
  kick::GameObject& striker = engine.create_object("Striker");
  ball->set_owner(&striker);
  ball_body->set_velocity({0, 0, -20});
  ASSERT_TRUE(check(kLeft, true));
  engine.step_frame();
  ball_at_local({0, 0.2f, 0.55f});
  keeper->contact_stay(ball_contact());
  EXPECT_EQ(keeper->state, K::JUMP_LEFT_DOWN);
  EXPECT_EQ(ball->owner.get(), &striker);
  EXPECT_FALSE(anim->is_playing("goalkeeper_get_ball_front"));
  for (int frame = 0; frame < 120; ++frame) {
    engine.step_frame();
    if (keeper->state != K::JUMP_LEFT_DOWN) break;
    ball_at_local({0, 0.2f, 0.55f});
    keeper->contact_stay(ball_contact());
    ASSERT_EQ(keeper->state, K::JUMP_LEFT_DOWN);
  }
  EXPECT_EQ(keeper->state, K::STOLE_BALL);
  // Touched again now that the dive is over, the low ball is gathered.
  keeper->contact_stay(ball_contact());
  EXPECT_EQ(keeper->state, K::GET_BALL_DOWN);
}

// Through the physics world: a shot flies into a low volume on the keeper's right.
TEST_F(KeeperDive, AShotEnteringAVolumeMakesTheKeeperDive) {
  kick::GameObject& low = engine.create_object("dive right low");
  low.set_tag(kRight);
  low.set_layer(match_layers::kIgnoreRaycast);
  low.transform().set_position(kSpot + Vec3{2.5f, 0.5f, 2});
  auto& box = low.add_component<kick::BoxCollider>();
  box.set_size({3, 1, 3});
  box.set_is_trigger(true);
  auto& jump = low.add_component<GoalKeeperJump_Down>();
  jump.goalKeeper = keeper;

  ball_object->transform().set_position(kSpot + Vec3{2.5f, 0.4f, 12});
  ball_body->set_velocity({0, 0, -20});
  kick::LogCapture log;
  for (int frame = 0; frame < 60 && keeper->state < K::JUMP_LEFT; ++frame) engine.step_frame();
  EXPECT_EQ(keeper->state, K::JUMP_RIGHT_DOWN);
  EXPECT_EQ(log.count("det "), 1);
}

}  // namespace
}  // namespace keeper_test

}  // namespace game
