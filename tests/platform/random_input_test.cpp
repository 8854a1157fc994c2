/*
 * Pins down the rules that game code relies on from seeded random numbers and frame-based input.
 * The input tests drive an Input by hand: begin_frame with a time in seconds opens a frame, events
 * then arrive inside it, and the next begin_frame ages or drops what they left. The last test goes
 * through an Engine instead, with a script as its input source.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/input/scripted_input.h"

namespace kick {
namespace {

TEST(Random, RangesAndSeeds) {
  Random a(42), b(42);
  bool saw_min = false, saw_max_minus_one = false;
  for (int i = 0; i < 2000; ++i) {
    int v = a.range(0, 4);
    EXPECT_EQ(v, b.range(0, 4));  // same seed, same sequence
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 4);
    saw_min |= v == 0;
    saw_max_minus_one |= v == 3;
    float f = a.range(5000.0f, 12000.0f);
    // This draw keeps b level with a; without it the two sequences would part and the next integer
    // comparison would fail.
    b.range(5000.0f, 12000.0f);
    EXPECT_GE(f, 5000.0f);
    EXPECT_LE(f, 12000.0f);
  }
  EXPECT_TRUE(saw_min && saw_max_minus_one);
  EXPECT_EQ(a.range(3, 3), 3);  // empty range gives its lower end
  EXPECT_EQ(a.range(2.0f, 2.0f), 2.0f);
}

TEST(Input, TouchPhasesAdvanceFrameByFrame) {
  Input in;
  in.begin_frame(0);
  in.touch_down(3, {10, 10});
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::Began);
  in.begin_frame(0.016);
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::Stationary);
  in.touch_move(3, {20, 10});
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::Moved);
  in.begin_frame(0.033);
  in.touch_up(3, {20, 10});
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::Ended);
  // An ended touch stays readable for the rest of its frame and is dropped only by the next
  // begin_frame.
  in.begin_frame(0.05);
  EXPECT_EQ(in.touch_count(), 0);
}

TEST(Input, TapInOneFrameShowsBeganThenEndedAndCountsRepeatedTaps) {
  Input in;
  in.begin_frame(0);
  in.touch_down(0, {100, 100});
  in.touch_up(0, {100, 100});
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::Began);
  in.begin_frame(0.016);
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::Ended);
  in.begin_frame(0.1);
  in.touch_down(0, {105, 100});
  // The second tap lands 5 units away and 0.1 s after the first, near enough in place and time to
  // continue the series.
  EXPECT_EQ(in.touch(0)->tap_count, 2);
  in.touch_up(0, {105, 100});
  // Down and up shared the frame at 0.1, so Ended shows at 0.2 and the touch is gone by 0.9,
  // before id 0 is used again.
  in.begin_frame(0.2);
  in.begin_frame(0.9);  // long after: a new series
  in.touch_down(0, {105, 100});
  EXPECT_EQ(in.touch(0)->tap_count, 1);
}

TEST(Input, KeyEdgesLastOneFrame) {
  Input in;
  in.begin_frame(0);
  in.press(Key::LeftControl);
  EXPECT_TRUE(in.key(Key::LeftControl));
  EXPECT_TRUE(in.key_down(Key::LeftControl));
  in.begin_frame(0.016);
  EXPECT_TRUE(in.key(Key::LeftControl));
  EXPECT_FALSE(in.key_down(Key::LeftControl));
  in.release(Key::LeftControl);
  // The key was already held when this frame began, so its release shows at once instead of
  // waiting a frame.
  EXPECT_TRUE(in.key_up(Key::LeftControl));
  in.begin_frame(0.033);
  EXPECT_FALSE(in.key_up(Key::LeftControl));
}

// A press and release that both land before one frame (a quick tap of a key between two
// frames) is held for that frame and released at the next, so it is never lost.
TEST(Input, AKeyPressedAndReleasedBetweenTwoFramesStillCounts) {
  Input in;
  in.begin_frame(0);
  in.press(Key::Space);
  in.release(Key::Space);
  EXPECT_TRUE(in.key(Key::Space));
  EXPECT_TRUE(in.key_down(Key::Space));
  EXPECT_FALSE(in.key_up(Key::Space));
  in.begin_frame(0.016);
  EXPECT_FALSE(in.key(Key::Space));
  EXPECT_FALSE(in.key_down(Key::Space));
  EXPECT_TRUE(in.key_up(Key::Space));
  in.press(Key::Space);  // pressed again at once: a new press
  EXPECT_TRUE(in.key_down(Key::Space));
  in.begin_frame(0.033);
  // The earlier, delayed release is used up and must not let go of the new press.
  EXPECT_TRUE(in.key(Key::Space));
}

TEST(ScriptedInput, FeedsActionsOnTheirSceneFrames) {
  Engine engine;
  ScriptedInput script;
  script.at(2, [](Input& in) { in.press(Key::Space); }).at(4, [](Input& in) {
    in.release(Key::Space);
  });
  engine.set_input_source(&script);
  std::vector<bool> held;
  for (int i = 0; i < 5; ++i) {
    engine.step_frame();
    held.push_back(engine.input().key(Key::Space));
  }
  // Frames count from 1 and each action runs before the key is sampled: pressed in step 2, held
  // through 3, released in step 4.
  EXPECT_EQ(held, (std::vector<bool>{false, true, true, false, false}));
}

}  // namespace
}  // namespace kick
