/*
 * Drives a touch pad with made-up touches and checks its position, tint, tap count and finger
 * ownership after each engine frame. A touch has to begin inside the pad's zone to latch, and
 * movement counts from the frame after that. Pads find each other through a static list that
 * outlives an engine, so each test starts by clearing it. The last test builds its objects by hand
 * to reach the two set-up failures, a missing picture and a tagged object without the component.
 */
#include "input/joystick.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/scripted_input.h"
#include "platform/render/render_data.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace game {

namespace {

// A pad whose zone is the screen rectangle x 0..200, y 0..100 (a 1280×720 canvas on a
// 1280×720 screen, so canvas units are pixels).
struct PadTest : ::testing::Test {
  kick::Engine engine;
  Joystick_Script* pad = nullptr;

  void SetUp() override {
    // Both are static and would otherwise carry the pads of an earlier test into this one. They
    // have to be reset before Make, since a new pad takes part in collecting the list.
    Joystick_Script::joysticks.clear();
    Joystick_Script::enumeratedJoysticks = false;
    pad = &Make("Pad", {0, 0}, {200, 100});
  }
  // Builds a pad on a canvas of its own. Anchors and pivot sit at the lower left corner, so the
  // position and size passed in are directly the rectangle that touches are tested against. The
  // tag matters because pads are collected by it.
  Joystick_Script& Make(const char* name, kick::Vec2 at, kick::Vec2 size,
                        bool with_picture = true) {
    auto batch = engine.batch();
    auto& canvas = engine.create_object(std::string(name) + "Canvas");
    canvas.add_component<kick::Canvas>();
    auto& o = engine.create_object(name, &canvas);
    o.set_tag("joystick");
    auto& r = o.add_component<kick::RectTransform>();
    r.anchor_min = r.anchor_max = r.pivot = {0, 0};
    r.size_delta = size;
    r.set_anchored_position(at);
    auto& image = o.add_component<kick::Image>();
    if (with_picture) image.sprite = std::make_shared<kick::Sprite>();
    return o.add_component<Joystick_Script>();
  }
  kick::Input& in() { return engine.input(); }
};

TEST_F(PadTest, ReleasedWithNoTouches) {
  engine.step_frame();
  EXPECT_EQ(pad->position, kick::Vec2(0, 0));
  EXPECT_FALSE(pad->isFingerDown());
  EXPECT_FLOAT_EQ(pad->gui->color.a, Joystick_Script::kReleasedAlpha);
  EXPECT_EQ(pad->tapCount, 0);
  EXPECT_EQ(pad->touchZone.width, 200);
}

// The press lands at x 100, the middle of the zone, and 100 pixels to either side is full travel.
// Moving to 150 gives 0.5; with a dead zone of 0.2 and normalizing it becomes (0.5 - 0.2) / (1 -
// 0.2) = 0.375. Moving to 110 gives 0.1, inside the dead zone, so 0. Moving to 300 or -200
// overshoots and is held to 1 or -1.
TEST_F(PadTest, TravelWithDeadZoneAndNormalize) {
  struct Case {
    float to_x;
    float dead;
    bool normalize;
    float expect;
  };
  for (Case c :
       {Case{150, 0.2f, true, 0.375f}, Case{150, 0.2f, false, 0.5f}, Case{110, 0.2f, true, 0.0f},
        Case{300, 0, false, 1.0f}, Case{-200, 0, false, -1.0f}, Case{100, 0, true, 0.0f}}) {
    pad->deadZone = {c.dead, c.dead};
    pad->normalize = c.normalize;
    // Supplies the touch from inside the engine's own polling: down in the first frame, moved in
    // the second, and nothing new after that.
    struct Feed : kick::InputSource {
      float to;
      int frame = 0;
      void poll(kick::Input& in, kick::Engine&) override {
        if (frame == 0) in.touch_down(3, {100, 50});
        if (frame == 1) in.touch_move(3, {to, 50});
        ++frame;
      }
    } feed;
    feed.to = c.to_x;
    engine.set_input_source(&feed);
    engine.step_frame();
    EXPECT_EQ(pad->position.x, 0.0f) << "the latching frame reads 0";
    engine.step_frame();
    EXPECT_NEAR(pad->position.x, c.expect, 1e-5)
        << c.to_x << " dz " << c.dead << " n " << c.normalize;
    EXPECT_FLOAT_EQ(pad->gui->color.a, Joystick_Script::kHeldAlpha);
    // The source is a local of this loop pass, so it must be detached before it goes out of scope.
    // The finger is then lifted by hand to leave the pad free for the next case.
    engine.set_input_source(nullptr);
    in().touch_up(3, {c.to_x, 50});
    engine.step_frame();
    engine.step_frame();  // the ended touch goes; no touches releases
    EXPECT_FALSE(pad->isFingerDown());
  }
}

TEST_F(PadTest, TouchOutsideTheZoneNeverLatches) {
  engine.step_frame();
  in().touch_down(1, {500, 500});
  engine.step_frame();
  // The finger stays outside the zone after moving, so neither its start nor its movement may
  // latch the pad.
  in().touch_move(1, {520, 480});
  engine.step_frame();
  EXPECT_FALSE(pad->isFingerDown());
  EXPECT_EQ(pad->position, kick::Vec2(0, 0));
}

TEST_F(PadTest, EndingTheLatchedTouchReleasesAtOnceWhateverOtherFingersDo) {
  kick::ScriptedInput script;
  script.at(1, [](kick::Input& in) {
    in.touch_down(1, {50, 50});
    in.touch_down(2, {900, 300});  // another finger elsewhere on the screen
  });
  // Finger 2 is still down when finger 1 lifts. The pad must let go in this same frame rather than
  // wait until no touches remain.
  script.at(2, [](kick::Input& in) { in.touch_up(1, {60, 50}); });
  engine.set_input_source(&script);
  engine.step_frame();
  ASSERT_EQ(pad->lastFingerId, 1);
  engine.step_frame();
  EXPECT_FALSE(pad->isFingerDown());
  EXPECT_EQ(pad->position, kick::Vec2(0, 0));
}

TEST_F(PadTest, TapsWithinTheWindowCount) {
  engine.step_frame();
  // Press and lift fall in separate frames, so a tap takes two frames and the second one starts
  // while the window of the first is still open.
  auto tap = [&] {
    in().touch_down(0, {40, 40});
    engine.step_frame();
    in().touch_up(0, {40, 40});
    engine.step_frame();
  };
  tap();
  EXPECT_EQ(pad->tapCount, 1);
  tap();
  EXPECT_GE(pad->tapCount, 2);
  engine.run_frames(40);  // the window closes
  EXPECT_EQ(pad->tapCount, 0);
}

TEST_F(PadTest, FixedStickNeverMoves) {
  // With touchPad off, a drag that starts inside the zone and would steer the default pad leaves
  // the position at zero.
  pad->touchPad = false;
  in().touch_down(1, {50, 50});
  engine.step_frame();
  in().touch_move(1, {150, 90});
  engine.step_frame();
  EXPECT_EQ(pad->position, kick::Vec2(0, 0));
  EXPECT_FALSE(pad->isFingerDown());
}

TEST_F(PadTest, AFingerBelongsToOnePadAndLatchedFingerReleases) {
  // The first pad has already been through collection. Clearing the flag makes the list be
  // gathered again with the second pad in it, which the handover below relies on.
  Joystick_Script::enumeratedJoysticks = false;
  auto& second = Make("Second", {300, 0}, {200, 100});
  ASSERT_EQ(Joystick_Script::joysticks.size(), 2u);
  in().touch_down(4, {50, 50});
  engine.step_frame();
  ASSERT_EQ(pad->lastFingerId, 4);
  in().touch_move(4, {350, 50});  // slides into the other pad
  engine.step_frame();
  EXPECT_EQ(second.lastFingerId, 4);
  EXPECT_FALSE(pad->isFingerDown());
  second.set_latchedFinger(7);  // not its finger: nothing
  EXPECT_TRUE(second.isFingerDown());
  // Despite its name, this call releases the pad when the id given is the one it holds.
  second.set_latchedFinger(4);
  EXPECT_FALSE(second.isFingerDown());
}

TEST(Pad, NoPictureDeactivatesAndAnUntaggedComponentStopsTheList) {
  Joystick_Script::joysticks.clear();
  Joystick_Script::enumeratedJoysticks = false;
  // Capturing starts before the engine exists, so messages written while the components are set up
  // are included.
  kick::LogCapture log;
  kick::Engine engine;
  kick::GameObject* bare = nullptr;
  {
    auto batch = engine.batch();
    bare = &engine.create_object("Bare");
    bare->add_component<kick::Image>();
    bare->add_component<Joystick_Script>();
  }
  EXPECT_TRUE(log.contains("Joystick object requires a valid texture!"));
  EXPECT_FALSE(bare->active_self());
  {
    auto batch = engine.batch();
    // Carries the tag but no Joystick_Script, so collecting fails on it. The real pad has a
    // picture, which gets it past the first check and on to collecting; the flag then stays false.
    engine.create_object("Impostor").set_tag("joystick");
    auto& o = engine.create_object("Pad");
    o.add_component<kick::Image>().sprite = std::make_shared<kick::Sprite>();
    o.add_component<Joystick_Script>();
  }
  EXPECT_TRUE(
      log.contains("Error collecting Joystick objects: Joystick gameObject found without a "
                   "suitable Joystick component."));
  EXPECT_FALSE(Joystick_Script::enumeratedJoysticks);
}

}  // namespace

}  // namespace game
