/*
 * Checks tweens from the bare curve up to whole animations on an object. A call such as move_to
 * takes a list of named arguments, which Tween::parse turns into settings, and puts a Tween on the
 * object that writes its transform as frames are stepped. At 60 frames a second a time of 1 is 60
 * frames, so the tests stop at the exact frame where a run should be half way or finished. Ends
 * are compared exactly and midpoints with a tolerance.
 */
#include "platform/animation/tween.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace kick {
namespace {

// Signed turn about the object's z axis, from where its right points.
float z_degrees(const Transform& t) {
  // For a turn about z alone, right is (cos, sin, 0), so atan2 gives the angle back with its sign,
  // between -180 and 180.
  Vec3 r = t.right();
  return glm::degrees(std::atan2(r.y, r.x));
}

struct Tweens : ::testing::Test {
  Engine engine;
  GameObject& obj = engine.create_object("thing");
};

TEST(TweenCurve, EveryEaseStartsAndEndsExactlyOnItsValues) {
  // The magnitudes are far apart on purpose: in floats, from + (to - from) need not give to back
  // exactly, yet the ends must match bit for bit in value.
  const Vec3 from{0.1f, -7.3f, 1e3f}, to{0.7f, 2.9f, -3.3f};
  for (EaseType ease : {EaseType::linear, EaseType::spring, EaseType::easeInOutSine}) {
    SCOPED_TRACE(static_cast<int>(ease));
    TweenCurve c(from, to, ease);
    EXPECT_EQ(c.at(0), from);
    EXPECT_EQ(c.at(1), to);
    // Times outside 0 to 1 are held at the nearer end, so a frame that steps past the end cannot
    // overshoot the target.
    EXPECT_EQ(c.at(-0.5f), from);
    EXPECT_EQ(c.at(1.5f), to);
  }
}

TEST(TweenCurve, ShapesOfTheCurves) {
  TweenCurve linear({0, 0, 0}, {100, 0, 0}, EaseType::linear);
  TweenCurve sine({0, 0, 0}, {100, 0, 0}, EaseType::easeInOutSine);
  EXPECT_NEAR(linear.at(0.25f).x, 25, 0.01);
  EXPECT_NEAR(sine.at(0.5f).x, 50, 0.01);
  // A linear curve would give 10 here and 90 at the other end, so these bounds tell the two shapes
  // apart.
  EXPECT_LT(sine.at(0.1f).x, 5);   // slow out of the start
  EXPECT_GT(sine.at(0.9f).x, 95);  // and slow into the end

  // The spring swings past its end and has settled close to it before the time is up.
  TweenCurve spring({0, 0, 0}, {100, 0, 0}, EaseType::spring);
  float peak = 0;
  // The ends are left out, as they are fixed. The peak has to lie strictly inside the run.
  for (int i = 1; i < 100; ++i) peak = std::max(peak, spring.at(i / 100.0f).x);
  EXPECT_GT(peak, 105);
  EXPECT_NEAR(spring.at(0.9f).x, 100, 1);
  EXPECT_EQ(spring_ease(1.0f), 1.0f);
}

TEST_F(Tweens, PingPongRotationSwingsOutAndBackAtConstantSpeed) {
  tween::rotate_add(
      obj, {{"z", 30}, {"time", 2}, {"easetype", "linear"}, {"looptype", LoopType::pingPong}});
  struct Case {
    int frames;  // since the tween was added
    float degrees;
  };
  int at = 0;
  // 30 degrees in 2 s is a quarter degree a frame: 15 at frame 60, the full 30 at 120, then back
  // through 15 to 0 at 240 before the next swing starts.
  for (Case c : {Case{60, 15}, {120, 30}, {180, 15}, {240, 0}, {300, 15}, {360, 30}}) {
    // The cases give frames since the start, so just the difference from the last one is run.
    engine.run_frames(c.frames - at);
    at = c.frames;
    EXPECT_NEAR(z_degrees(obj.transform()), c.degrees, 1e-3) << "frame " << c.frames;
  }
  // A ping-pong run has no end, so its component stays on the object.
  EXPECT_NE(obj.get_component<Tween>(), nullptr);
}

TEST_F(Tweens, SpringMoveToSettlesOnTheLocalTargetAndLeavesTheOtherAxes) {
  GameObject& parent = engine.create_object("panel");
  parent.transform().set_position({100, 50, 0});
  // False keeps the local values as they are instead of the world placement.
  obj.transform().set_parent(&parent.transform(), false);
  obj.transform().set_local_position({-3, 4, 5});
  Ref<Tween> t = tween::move_to(
      obj,
      {{"x", 2}, {"islocal", true}, {"time", 1}, {"looptype", "none"}, {"easetype", "spring"}});
  // Begins at the starting x, so that the maximum reflects just what the tween did.
  float furthest = -3;
  for (int i = 0; i < 59; ++i) {
    engine.step_frame();
    furthest = std::max(furthest, obj.transform().local_position().x);
    // Axes that were not named are compared exactly: they must keep their placed values during the
    // run, not merely come back to them.
    EXPECT_EQ(obj.transform().local_position().y, 4);
    EXPECT_EQ(obj.transform().local_position().z, 5);
  }
  EXPECT_GT(furthest, 2.1f);  // it overshot on the way
  // The 60th frame ends the run and lands exactly on the target, whatever the spring was doing
  // before.
  engine.step_frame();
  EXPECT_EQ(obj.transform().local_position(), Vec3(2, 4, 5));
  EXPECT_FALSE(t);  // a single run removes itself
  // Further frames show that nothing goes on writing the position.
  engine.run_frames(30);
  EXPECT_EQ(obj.transform().local_position(), Vec3(2, 4, 5));
}

TEST_F(Tweens, PingPongMoveBobsOneLocalAxisBetweenPlacedAndTarget) {
  obj.transform().set_local_position({7, 1, -2});
  tween::move_to(obj, {{"y", 5},
                       {"islocal", true},
                       {"time", 1},
                       {"looptype", LoopType::pingPong},
                       {"easetype", EaseType::easeInOutSine}});
  engine.run_frames(60);
  EXPECT_EQ(obj.transform().local_position(), Vec3(7, 5, -2));
  // Frame 90 is half way back from 5 to 1. The sine curve is symmetric, so that is 3.
  engine.run_frames(30);
  EXPECT_NEAR(obj.transform().local_position().y, 3, 1e-3);
  engine.run_frames(30);
  EXPECT_EQ(obj.transform().local_position(), Vec3(7, 1, -2));
}

TEST_F(Tweens, MoveToWithoutIsLocalReachesTheWorldTarget) {
  GameObject& parent = engine.create_object("panel");
  parent.transform().set_position({100, 0, 0});
  parent.transform().set_local_scale(Vec3{2});
  obj.transform().set_parent(&parent.transform(), false);
  tween::move_to(obj, {{"y", 10}, {"time", 0.5f}});
  engine.run_frames(30);
  // The parent's x of 100 must survive although x was not named. World y 10 is local y 5 under the
  // doubled scale; taken as a local target it would end at 20.
  EXPECT_NEAR(obj.transform().position().x, 100, 1e-4);
  EXPECT_NEAR(obj.transform().position().y, 10, 1e-4);
}

TEST_F(Tweens, ScaleFromJumpsAtOnceThenReturnsToThePlacedScale) {
  obj.transform().set_local_scale({1, 2, 3});
  tween::scale_from(obj, {{"x", 0.5f},
                          {"y", 0.5f},
                          {"time", 1},
                          {"easetype", "linear"},
                          {"looptype", LoopType::pingPong}});
  // No frame has run yet: the call itself applies the start values, so the placed scale is not
  // shown for a frame first. The unnamed z stays at 3.
  EXPECT_EQ(obj.transform().local_scale(), Vec3(0.5f, 0.5f, 3));
  engine.run_frames(30);
  // Half way from 0.5 to 1 is 0.75, and from 0.5 to 2 it is 1.25.
  EXPECT_NEAR(obj.transform().local_scale().x, 0.75f, 1e-3);
  EXPECT_NEAR(obj.transform().local_scale().y, 1.25f, 1e-3);
  engine.run_frames(30);
  EXPECT_EQ(obj.transform().local_scale(), Vec3(1, 2, 3));
  // The way back ends at the given scale, not at the placed one.
  engine.run_frames(60);
  EXPECT_EQ(obj.transform().local_scale(), Vec3(0.5f, 0.5f, 3));
}

TEST_F(Tweens, ScaleToPulsesBetweenPlacedAndTarget) {
  obj.transform().set_local_scale({2, 2, 2});
  tween::scale_to(obj, {{"x", 3},
                        {"y", 4},
                        {"z", 5},
                        {"time", 0.5f},
                        {"looptype", LoopType::pingPong},
                        {"easetype", EaseType::easeInOutSine}});
  engine.run_frames(30);
  EXPECT_EQ(obj.transform().local_scale(), Vec3(3, 4, 5));
  engine.run_frames(30);
  EXPECT_EQ(obj.transform().local_scale(), Vec3(2, 2, 2));
}

TEST_F(Tweens, StartValuesAreTakenWhenTheDelayEnds) {
  tween::move_to(obj, {{"x", 10}, {"delay", 0.5f}, {"time", 0.5f}});
  engine.run_frames(10);
  EXPECT_EQ(obj.transform().position().x, 0);
  obj.transform().set_position({6, 0, 0});  // moved by something else while it waits
  // 20 frames finish the 30 of the delay and 15 are half of the run: 6 + (10 - 6) / 2 = 8. A start
  // taken when the tween was added would give 5.
  engine.run_frames(20 + 15);
  EXPECT_NEAR(obj.transform().position().x, 8, 1e-3);  // half way from 6, not from 0
  engine.run_frames(15);
  EXPECT_EQ(obj.transform().position().x, 10);
}

TEST_F(Tweens, TimeScaleZeroHoldsATween) {
  tween::move_to(obj, {{"x", 10}, {"time", 1}});
  engine.run_frames(30);
  engine.time().set_time_scale(0);
  engine.run_frames(600);
  EXPECT_NEAR(obj.transform().position().x, 5, 1e-3);
  engine.time().set_time_scale(1);
  engine.run_frames(30);
  EXPECT_EQ(obj.transform().position().x, 10);
}

TEST_F(Tweens, TheTweenGoesWithItsObject) {
  // A ping-pong tween does not remove itself, so the Ref can turn false here only through its
  // object.
  Ref<Tween> t = tween::rotate_add(obj, {{"y", 90}, {"looptype", "pingPong"}});
  engine.run_frames(5);
  ASSERT_TRUE(t);
  engine.destroy(obj);
  engine.step_frame();
  EXPECT_FALSE(t);
  engine.run_frames(5);
}

TEST_F(Tweens, AnInactiveObjectsTweenWaits) {
  tween::move_to(obj, {{"x", 10}, {"time", 1}});
  engine.run_frames(30);
  obj.set_active(false);
  engine.run_frames(100);
  obj.set_active(true);
  // 30 + 29 = 59 active frames leave one to go. The 100 inactive ones must not count.
  engine.run_frames(29);
  EXPECT_LT(obj.transform().position().x, 10);
  engine.step_frame();
  EXPECT_EQ(obj.transform().position().x, 10);
}

TEST(TweenArgs, UnknownKeysAndValuesAreOneLineEachAndFallBack) {
  LogCapture log;
  Tween::Settings s = Tween::parse({{"x", 1},
                                    {"speed", 4},
                                    {"easetype", "bounce"},
                                    {"looptype", "sometimes"},
                                    {"time", "long"},
                                    {"islocal", true}});
  // One line each for the unknown key, the two unknown names and the time that is not a number.
  // The good arguments in the same list still apply.
  EXPECT_EQ(log.lines().size(), 4u);
  EXPECT_TRUE(log.contains("speed"));
  EXPECT_TRUE(log.contains("bounce"));
  EXPECT_TRUE(log.contains("sometimes"));
  EXPECT_EQ(s.x, 1.0f);
  // An axis that was not given is empty and not zero, which is how a move can leave it alone.
  EXPECT_FALSE(s.y);
  EXPECT_EQ(s.time, 1.0f);
  EXPECT_EQ(s.easetype, EaseType::linear);
  EXPECT_EQ(s.looptype, LoopType::none);
  EXPECT_TRUE(s.islocal);
}

TEST(TweenArgs, NamesAndEnumerationsMeanTheSame) {
  EXPECT_EQ(Tween::parse({{"looptype", "pingPong"}}).looptype, LoopType::pingPong);
  EXPECT_EQ(Tween::parse({{"looptype", LoopType::loop}}).looptype, LoopType::loop);
  EXPECT_EQ(Tween::parse({{"easetype", "easeInOutSine"}}).easetype, EaseType::easeInOutSine);
  EXPECT_EQ(Tween::parse({{"easetype", EaseType::spring}}).easetype, EaseType::spring);
}

}  // namespace
}  // namespace kick
