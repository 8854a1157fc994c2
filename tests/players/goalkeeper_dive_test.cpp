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

bool Diving(K::GoalKeeper_State s) {
  return s >= K::JUMP_LEFT && s <= K::JUMP_RIGHT_DOWN;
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
  // A shot flying straight at the keeper's front, `local` in his frame, at 25 across the
  // ground: where it passes him is where it is across, a little lower.
  void shot_from(Vec3 local, float speed = 25) {
    ball_at_local(local);
    ball_body->set_velocity(-keeper_forward() * speed);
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
    EXPECT_EQ(Diving(keeper->state), c.dives);
  }
}

// Where the shot will pass him picks the dive, whichever volume it came through: the side,
// and low or high by the height it will have when it gets to him (a shot entering high and
// dipping goes under a high dive). One at him he takes standing, one going well wide he lets go.
TEST_F(KeeperDive, WhereTheShotWillPassPicksTheDiveAndItsClip) {
  struct Case {
    const char* what;
    Vec3 from;  // in the keeper's frame
    const char* volume;
    K::GoalKeeper_State state;  // RESTING: no dive
    const char* clip;
  } cases[] = {
      {"high to his left", {-2, 1.8f, 6}, kRight, K::JUMP_LEFT, "goalkeeper_clear_left_up"},
      {"high to his right", {2, 1.8f, 6}, kLeft, K::JUMP_RIGHT, "goalkeeper_clear_right_up"},
      {"low to his left", {-2, 0.5f, 6}, kRight, K::JUMP_LEFT_DOWN, "goalkeeper_clear_left_down"},
      {"low to his right", {2, 0.5f, 6}, kLeft, K::JUMP_RIGHT_DOWN, "goalkeeper_clear_right_down"},
      {"dipping under", {2, 1.25f, 12}, kLeft, K::JUMP_RIGHT_DOWN, "goalkeeper_clear_right_down"},
      {"at him", {0.2f, 1.0f, 6}, kLeft, K::RESTING, nullptr},
      {"going wide", {6.5f, 1.0f, 6}, kRight, K::RESTING, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keeper->state = K::RESTING;
    anim->stop();
    anim->play("goalkeeper_rest");
    shot_from(c.from);
    EXPECT_EQ(check(c.volume, c.from.y < 1), c.clip != nullptr);
    EXPECT_EQ(keeper->state, c.state);
    if (c.clip) {
      EXPECT_TRUE(anim->is_playing(c.clip));
      EXPECT_FALSE(anim->is_playing("goalkeeper_rest"));
    }
  }
  keeper->state = K::STOLE_BALL;
  shot_from({2, 1.8f, 6});
  EXPECT_FALSE(check("Untagged", false));
  EXPECT_EQ(keeper->state, K::STOLE_BALL);
}

TEST_F(KeeperDive, OnlyTheBallCountsAndAnyStateCanBeCutInto) {
  shot_from({2, 1.8f, 6});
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

// A shot struck a moment ago he has not read: he moves for it once he has seen a share of
// its flight (and at once for a ball he never saw struck).
TEST_F(KeeperDive, HeMovesForAShotOnlyOnceHeHasReadIt) {
  referee->set_state(PLAYING);
  shot_from({2, 1.6f, 14}, 28);  // half a second away
  engine.step_frame();           // he sees it struck
  int frames = 1;
  while (!Diving(keeper->state) && frames < 60) {
    engine.step_frame();
    ++frames;
  }
  EXPECT_EQ(keeper->state, K::JUMP_RIGHT);
  // Four fifths of the half second it takes to reach him, in frames.
  EXPECT_NEAR(frames, 0.8f * (14.0f / 28.0f) * 60, 3);
}

TEST_F(KeeperDive, DiagnosticLines) {
  shot_from({-2, 1.8f, 6});
  {
    kick::LogCapture log;
    check(kLeft, false);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Left"});
  }
  shot_from({2, 1.8f, 6});
  {
    kick::LogCapture log;
    keeper->state = K::RESTING;
    check(kRight, false);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Right"});
  }
  {
    // The low volume reports every ball before deciding, diving or not.
    kick::LogCapture log;
    ball_object->transform().set_position(kSpot + Vec3{2, 0.5f, 6});
    ball_body->set_velocity({0, 0, -10});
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

// The dive carries him across at its speed to where the ball will pass and no farther (a
// low one only as far as it reaches), lying down while it lasts; then, out of open play, he
// goes back to his goal.
TEST_F(KeeperDive, ADiveCarriesHimAcrossToTheBallThenHeGetsUp) {
  struct Case {
    Vec3 from;     // the shot, in his frame
    float speed;   // the dive's, along his right
    float across;  // how far the dive takes him
    const char* clip;
  } cases[] = {
      {{-2.5f, 1.8f, 8}, -7, 2.5f, "goalkeeper_clear_left_up"},
      {{2.5f, 1.8f, 8}, 7, 2.5f, "goalkeeper_clear_right_up"},
      {{-2.5f, 0.5f, 8}, -4, 1.8f, "goalkeeper_clear_left_down"},  // 0.45 of the clip at 4
      {{1.0f, 0.5f, 8}, 4, 1.0f, "goalkeeper_clear_right_down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    place_keeper(kSpot, 30);
    keeper->state = K::RESTING;
    shot_from(c.from);
    ASSERT_TRUE(check(kLeft, c.from.y < 1));
    ball_object->transform().set_position(kSpot + Vec3{0, 30, 60});  // out of his way
    ball_body->set_velocity(Vec3{0});
    const Vec3 right = keeper_object->transform().right();
    const Vec3 start = keeper_position();
    while (Diving(keeper->state)) {
      const Vec3 before = keeper_position();
      engine.step_frame();
      if (Diving(keeper->state)) EXPECT_EQ(capsule->direction(), kick::CapsuleCollider::kAxisX);
      const Vec3 step = keeper_position() - before;
      EXPECT_LE(glm::length(step), std::abs(c.speed) / 60.0f + 1e-4f);
      EXPECT_GE(glm::dot(step, right) * c.speed, 0) << "always toward the ball";
    }
    EXPECT_NEAR(glm::dot(keeper_position() - start, right) * (c.speed > 0 ? 1 : -1), c.across,
                0.05f);
    EXPECT_EQ(keeper->state, K::GO_ORIGIN);
    EXPECT_EQ(capsule->direction(), kick::CapsuleCollider::kAxisY);
  }
}

// The lying body goes where the scene puts it for a dive, at the height the ball will come
// (between the scene's low and high dives), and stands up again as it was when the dive ends.
TEST_F(KeeperDive, TheLyingBodyLiesAtTheHeightTheBallWillCome) {
  const Vec3 standing = capsule->center();
  const float height = capsule->height();
  keeper->diveBodyHigh = Vec3{0, 1.6f, 0};
  keeper->diveBodyLow = Vec3{0, 0.4f, 0};
  keeper->diveBodyLength = 2.2f;
  struct Case {
    float ball_height;  // where it will pass him
    float lies_at;
  } cases[] = {{0.25f, 0.4f}, {1.2f, 1.2f}, {2.3f, 1.6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ball_height);
    place_keeper(kSpot, 0);
    keeper->state = K::RESTING;
    // Fast and close: it drops barely a centimetre on its way to him.
    shot_from({2, c.ball_height, 2}, 40);
    ASSERT_TRUE(check(kLeft, false));
    engine.step_frame();
    EXPECT_EQ(capsule->direction(), kick::CapsuleCollider::kAxisX);
    EXPECT_NEAR(capsule->center().y, c.lies_at, 0.03f);
    EXPECT_FLOAT_EQ(capsule->height(), 2.2f);
    for (int frame = 0; frame < 120 && Diving(keeper->state); ++frame) engine.step_frame();
    ASSERT_FALSE(Diving(keeper->state));
    EXPECT_EQ(capsule->direction(), kick::CapsuleCollider::kAxisY);
    ExpectNear(capsule->center(), standing);
    EXPECT_FLOAT_EQ(capsule->height(), height);
  }
}

// A caught ball is in the keeper's hands and held still there: no dive goes off out of his
// own catch.
TEST_F(KeeperDive, ABallInTheKeepersHandsSetsOffNoDive) {
  referee->set_state(PLAYING);
  ball_body->set_velocity({0, 0, -28});
  ball_at_local({0, 0.2f, 0.55f});
  keeper->contact_stay(ball_contact());
  ASSERT_EQ(keeper->state, K::GET_BALL_DOWN);
  engine.step_frame();
  EXPECT_TRUE(ball_body->is_kinematic());
  EXPECT_FALSE(check(kLeft, false));
  EXPECT_EQ(keeper->state, K::GET_BALL_DOWN);
}

// Diving, he turns a fast ball away (and it counts as his touch); when he is up again in
// open play with the ball still his to go for, he goes for it, and gathers it.
TEST_F(KeeperDive, ADivingKeeperTurnsAFastBallAwayThenGoesForIt) {
  referee->set_state(PLAYING);
  kick::GameObject& striker = engine.create_object("Striker");
  striker.set_tag("OponentTeam");
  ball->set_owner(&striker);
  shot_from({2, 0.5f, 6});
  ASSERT_TRUE(check(kLeft, true));
  const K::GoalKeeper_State dive = keeper->state;
  engine.step_frame();
  ball_at_local({0, 0.2f, 0.55f});
  ball_body->set_velocity({0, 0, -20});
  keeper->contact_stay(ball_contact());
  EXPECT_EQ(keeper->state, dive);
  EXPECT_EQ(referee->lastTouched.get(), keeper_object);
  EXPECT_EQ(ball->owner.get(), &striker);
  EXPECT_FALSE(anim->is_playing("goalkeeper_get_ball_front"));
  for (int frame = 0; frame < 120 && Diving(keeper->state); ++frame) {
    engine.step_frame();
    ball_at_local({0, 0.2f, 0.55f});
    ball_body->set_velocity(Vec3{0});
  }
  EXPECT_EQ(keeper->state, K::STOLE_BALL);
  keeper->contact_stay(ball_contact());
  EXPECT_EQ(keeper->state, K::GET_BALL_DOWN);
}

// Through the physics world: a shot flies into a low volume on the keeper's right.
TEST_F(KeeperDive, AShotEnteringAVolumeMakesTheKeeperDive) {
  referee->set_state(PLAYING);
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
