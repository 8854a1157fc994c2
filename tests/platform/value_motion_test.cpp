/*
 * Runs timed value motions on an engine frame by frame and checks their values, completion frames
 * and clean-up. The tests start motions through the engine's shared system, step the engine, and
 * read what the callbacks stored. Sixty frames make one second, so a motion of 1 s started before
 * the first frame completes in frame 60.
 */
#include "platform/animation/value_motion.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace kick {
namespace {

struct Motions : ::testing::Test {
  Engine engine;
  // Initialised from the engine, so it has to be declared after it.
  ValueMotions& motions = ValueMotions::of(engine);
  float value = -1;  // last value handed over
  int updates = 0;
  std::vector<int64_t> completed;  // frames in which a completion ran

  // The callbacks write into this fixture, so two tracked motions running together would mix their
  // values and counts.
  ValueMotion<float> tracked(float from, float to, float time, float delay = 0) {
    return {.from = from,
            .to = to,
            .time = time,
            .delay = delay,
            .on_update =
                [this](float v) {
                  value = v;
                  ++updates;
                },
            .on_complete = [this] { completed.push_back(engine.time().frame()); }};
  }
};

TEST_F(Motions, OfGivesTheSameSystemEveryTime) {
  EXPECT_EQ(&ValueMotions::of(engine), &motions);
  EXPECT_EQ(engine.system<ValueMotions>(), &motions);
}

TEST_F(Motions, MovesLinearlyAndEndsExactlyOnTimeWithOneCompletion) {
  MotionHandle h = motions.start(tracked(0.1f, 0.7f, 1));
  engine.run_frames(30);
  EXPECT_NEAR(value, 0.4f, 1e-4);
  EXPECT_TRUE(h.running());
  engine.run_frames(29);
  EXPECT_TRUE(completed.empty());
  engine.step_frame();
  // Compared exactly: the last update must hand over the end value itself, not a sum of steps that
  // comes close to it.
  EXPECT_EQ(value, 0.7f);
  EXPECT_EQ(completed, std::vector<int64_t>{60});
  EXPECT_FALSE(h.running());
  engine.run_frames(60);
  EXPECT_EQ(completed.size(), 1u);
  // One update for each of the 60 frames and none in the 60 after the end, when the finished
  // motion has also left the system.
  EXPECT_EQ(updates, 60);
  EXPECT_EQ(motions.count(), 0u);
}

TEST_F(Motions, DelayHoldsTheValueBackThenTheTimeRuns) {
  // The delay takes 30 frames and the motion 30 more. After 45 frames it is half way, at 5, and it
  // ends in frame 60.
  motions.start(tracked(0, 10, 0.5f, 0.5f));
  engine.run_frames(29);
  EXPECT_EQ(updates, 0);
  engine.run_frames(16);
  EXPECT_NEAR(value, 5, 1e-3);
  engine.run_frames(15);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(completed, std::vector<int64_t>{60});
}

TEST_F(Motions, StopEndsItWithoutTheCompletion) {
  MotionHandle h = motions.start(tracked(0, 10, 1));
  engine.run_frames(30);
  h.stop();
  EXPECT_FALSE(h.running());
  engine.run_frames(60);
  // The value stays where the stop left it; it neither jumps to the end nor goes back.
  EXPECT_NEAR(value, 5, 1e-3);
  EXPECT_EQ(updates, 30);
  EXPECT_TRUE(completed.empty());
  h.stop();  // a second stop, and one of an empty handle, do nothing
  MotionHandle().stop();
}

TEST_F(Motions, ACompletionCanChainTheNextMotionAndTheChainKeepsTime) {
  // Fade in over 1 s, hold 1 s, fade out over 1 s.
  float alpha = 0;
  int64_t faded_out = 0;
  motions.start(
      ValueMotion<float>{.from = 0,
                         .to = 1,
                         .time = 1,
                         .on_update = [&](float a) { alpha = a; },
                         .on_complete =
                             [&] {
                               // This starts a motion from inside another's completion, so the
                               // system must accept new motions while it is working through the
                               // running ones.
                               motions.start(ValueMotion<float>{
                                   .from = 1,
                                   .to = 0,
                                   .time = 1,
                                   .delay = 1,
                                   .on_update = [&](float a) { alpha = a; },
                                   .on_complete = [&] { faded_out = engine.time().frame(); }});
                             }});
  engine.run_frames(60);
  EXPECT_EQ(alpha, 1);
  engine.run_frames(60);
  EXPECT_EQ(alpha, 1);
  engine.run_frames(30);
  EXPECT_NEAR(alpha, 0.5f, 1e-3);
  engine.run_frames(30);
  EXPECT_EQ(alpha, 0);
  // The second motion counts from frame 60: its delay lasts until 120 and its fade until 180. A
  // frame lost at the join would make this 181.
  EXPECT_EQ(faded_out, 180);
}

// Starts a motion from its frame step in a chosen frame.
struct Starter : Behaviour {
  int64_t at_frame = 0;
  int64_t done_frame = 0;
  void frame_step() override {
    // Compares for equality, so the motion is started once and not again in later frames.
    if (engine().time().frame() != at_frame) return;
    // The motion has no owner and its completion writes to this component, so the component must
    // outlive it.
    ValueMotions::of(engine()).start(
        ValueMotion<float>{.from = 0, .to = 1, .time = 1, .on_complete = [this] {
                             done_frame = engine().time().frame();
                           }});
  }
};

TEST_F(Motions, OneStartedDuringAFrameCountsFromThatFrame) {
  auto& s = engine.create_object("starter").add_component<Starter>();
  s.at_frame = 10;
  engine.run_frames(100);
  // The first step of time is taken in frame 11, and sixty steps end in frame 70. If frame 10
  // counted as well, it would end in 69.
  EXPECT_EQ(s.done_frame, 70);  // like a delayed call of 1 s made in frame 10
}

TEST_F(Motions, VectorsMoveOnEveryAxis) {
  Vec2 v2{0};
  Vec3 v3{0};
  motions.start(ValueMotion<Vec2>{
      .from = {200, 7}, .to = {30, 7}, .time = 1, .on_update = [&](Vec2 v) { v2 = v; }});
  motions.start(ValueMotion<Vec3>{
      .from = {1, 1, 1}, .to = {0, 1, 3}, .time = 1, .on_update = [&](Vec3 v) { v3 = v; }});
  engine.run_frames(30);
  EXPECT_NEAR(v2.x, 115, 1e-2);
  // An axis with equal ends must not drift, so it is compared exactly even half way.
  EXPECT_EQ(v2.y, 7);
  EXPECT_NEAR(v3.x, 0.5f, 1e-4);
  EXPECT_NEAR(v3.z, 2, 1e-4);
  engine.run_frames(30);
  EXPECT_EQ(v2, Vec2(30, 7));
  EXPECT_EQ(v3, Vec3(0, 1, 3));
}

TEST_F(Motions, TimeScaleZeroHoldsThem) {
  motions.start(tracked(0, 10, 1));
  engine.run_frames(30);
  engine.time().set_time_scale(0);
  // Frames still pass but add no motion time, so the remaining half second takes exactly 30 frames
  // once the scale is back at 1.
  engine.run_frames(300);
  EXPECT_NEAR(value, 5, 1e-3);
  EXPECT_TRUE(completed.empty());
  engine.time().set_time_scale(1);
  engine.run_frames(30);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(completed.size(), 1u);
}

TEST_F(Motions, AMotionGoesQuietlyWithItsOwner) {
  GameObject& panel = engine.create_object("panel");
  auto m = tracked(0, 10, 1);
  // Ties the motion to the panel; destroying the panel then ends it with no further update and no
  // completion.
  m.owner = &panel;
  MotionHandle h = motions.start(m);
  engine.run_frames(10);
  engine.destroy(panel);
  engine.run_frames(60);
  EXPECT_EQ(updates, 10);
  EXPECT_TRUE(completed.empty());
  EXPECT_FALSE(h.running());
}

TEST_F(Motions, ZeroTimeEndsInTheNextPass) {
  // With no duration there is no fraction to work out: the first pass hands over the end value and
  // completes in frame 1.
  motions.start(tracked(3, 4, 0));
  engine.step_frame();
  EXPECT_EQ(value, 4);
  EXPECT_EQ(completed, std::vector<int64_t>{1});
}

}  // namespace
}  // namespace kick
