/*
 * Sends touches through the event system to an on-screen stick and checks both where its pictures
 * end up and what it publishes as virtual axes. A press normally moves base and stick under the
 * finger, a drag sets the axes from the offset to the base, and a release restores the rest
 * position and zero. The remaining tests cover the options for base movement, snapping, hiding and
 * axis names, and what happens to the axes when the component is disabled, hidden or destroyed.
 * Axis values are read through VirtualInput, as a consumer would, so registration is tested along
 * with the arithmetic.
 */
#include "input/simple_joystick.h"

#include <gtest/gtest.h>

#include "input_test_support.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui_test_support.h"

namespace game {

namespace input_test {
namespace {

using kick::Vec2;

constexpr Vec2 kRest{200, 200};  // base and stick at rest, screen pixels = canvas units

// The HUD's stick on a screen canvas at its reference size: a touch zone over the left
// half with the base and the stick inside it, fed real touches through the event system.
struct StickRig {
  StickRig() : events(engine.add_system<kick::EventSystem>()) {
    engine.set_input_source(&input);
    canvas = &engine.create_object("Canvas");
    canvas->add_component<kick::Canvas>();
  }

  // Builds zone, base and stick in one batch. The configure callback runs while the batch is still
  // open, early enough for the component's set-up to see the changed fields: a MovementRange of 80
  // set there yields a stored reciprocal of 1/80.
  SimpleJoystick& build(const std::function<void(SimpleJoystick&)>& configure = {}) {
    auto batch = engine.batch();
    kick::GameObject& zone = engine.create_object("TouchZone", canvas);
    auto& zone_rect = zone.add_component<kick::RectTransform>();
    zone_rect.anchor_min = zone_rect.anchor_max = zone_rect.pivot = {0, 0};
    zone_rect.size_delta = {640, 720};
    base = &centred("JoystickBase", zone, 120);
    stick = &centred("Stick", zone, 60);
    SimpleJoystick& j = zone.add_component<SimpleJoystick>();
    j.JoystickBase = base->game_object().get_component<kick::Image>();
    j.Stick = stick->game_object().get_component<kick::Image>();
    j.TouchZone = &zone_rect;
    if (configure) configure(j);
    joystick = &j;
    return j;
  }
  // Both anchors are at the zone's lower left corner, which is also the screen's, so an anchored
  // position can be compared directly with a touch position.
  kick::RectTransform& centred(const std::string& name, kick::GameObject& parent, float size) {
    kick::GameObject& o = engine.create_object(name, &parent);
    auto& r = o.add_component<kick::RectTransform>();
    r.anchor_min = r.anchor_max = {0, 0};
    r.size_delta = {size, size};
    r.set_anchored_position(kRest);
    o.add_component<kick::Image>();
    return r;
  }
  // The feed is queued before the step so that this very frame handles it. Without one, the frame
  // just runs with the touches as they stand.
  void frame(std::function<void(kick::Input&)> feed = {}) {
    if (feed) input.queue.push_back(std::move(feed));
    engine.step_frame();
  }
  // Down, drag and up all use finger 0, so together they describe one continuous touch.
  void down(Vec2 p) {
    frame([p](kick::Input& in) { in.touch_down(0, p); });
  }
  void drag(Vec2 p) {
    frame([p](kick::Input& in) { in.touch_move(0, p); });
  }
  void up(Vec2 p) {
    frame([p](kick::Input& in) { in.touch_up(0, p); });
  }

  // Must come before the events reference, which is initialized from it.
  kick::Engine engine;
  kick::test::FrameInput input;
  kick::EventSystem& events;
  kick::GameObject* canvas = nullptr;
  kick::RectTransform* base = nullptr;
  kick::RectTransform* stick = nullptr;
  SimpleJoystick* joystick = nullptr;
};

// Wraps a rig and forwards to it. The rectangle and joystick pointers stay null until build has
// run, because they are copied from the rig there. Globals is declared before the rig, so the rig
// and its joystick are gone before the globals are.
class JoystickTest : public ::testing::Test {
 protected:
  SimpleJoystick& build(const std::function<void(SimpleJoystick&)>& configure = {}) {
    SimpleJoystick& j = rig->build(configure);
    base = rig->base;
    stick = rig->stick;
    joystick = rig->joystick;
    return j;
  }
  void frame() { rig->frame(); }
  void down(Vec2 p) { rig->down(p); }
  void drag(Vec2 p) { rig->drag(p); }
  void up(Vec2 p) { rig->up(p); }
  static float h() { return VirtualInput::GetAxis("Horizontal"); }
  static float v() { return VirtualInput::GetAxis("Vertical"); }

  Globals globals;
  std::unique_ptr<StickRig> rig = std::make_unique<StickRig>();
  // Refers into the rig, so it has to be declared after it.
  kick::Engine& engine = rig->engine;
  kick::RectTransform* base = nullptr;
  kick::RectTransform* stick = nullptr;
  SimpleJoystick* joystick = nullptr;
};

void ExpectAt(const kick::RectTransform& r, Vec2 p) {
  EXPECT_NEAR(r.anchored_position().x, p.x, 1e-3f);
  EXPECT_NEAR(r.anchored_position().y, p.y, 1e-3f);
}

TEST_F(JoystickTest, CreationRemembersTheRestPositionsAndPublishesBothAxes) {
  build([](SimpleJoystick& j) { j.MovementRange = 80; });
  EXPECT_EQ(joystick->_initialStickPosition, kRest);
  EXPECT_EQ(joystick->_initialBasePosition, kRest);
  EXPECT_EQ(joystick->_intermediateStickPosition, kRest);
  EXPECT_FLOAT_EQ(joystick->_oneOverMovementRange, 1.0f / 80);
  EXPECT_TRUE(VirtualInput::IsRegistered("Horizontal"));
  EXPECT_TRUE(VirtualInput::IsRegistered("Vertical"));
  // Stops the test here if no axis exists, since the next line dereferences it.
  ASSERT_TRUE(joystick->HorizintalAxis);
  EXPECT_EQ(joystick->HorizintalAxis->Name, "Horizontal");
  EXPECT_EQ(joystick->VerticalAxis->Name, "Vertical");
}

// Press at (300, 300): the base and stick jump under the finger; then one drag.
TEST_F(JoystickTest, DragsWithinAndPastTheRange) {
  // Full travel is 50 units, measured from (300, 300). A drag to (285, 320) gives -15/50 = -0.3
  // and 20/50 = 0.4. A drag to (400, 300) is 50 too far, so a movable base follows to 350, while
  // with a fixed base the stick stops at 350. The diagonal (100, 100) is shortened to length 50,
  // or 35.355 on each axis. With a single axis allowed, the other part of the drag is dropped.
  struct Case {
    const char* what;
    bool move_base;
    ControlMovementDirection axes;
    Vec2 to;
    float h, v;
    Vec2 stick_at, base_at;
  } cases[] = {
      {"half right", true, Both, {325, 300}, 0.5f, 0, {325, 300}, {300, 300}},
      {"half up-left", true, Both, {285, 320}, -0.3f, 0.4f, {285, 320}, {300, 300}},
      {"far right pulls the base", true, Both, {400, 300}, 1, 0, {400, 300}, {350, 300}},
      {"far down pulls the base", true, Both, {300, 180}, 0, -1, {300, 180}, {300, 230}},
      {"far right, base fixed", false, Both, {400, 300}, 1, 0, {350, 300}, {300, 300}},
      {"diagonal, base fixed",
       false,
       Both,
       {400, 400},
       0.70710677f,
       0.70710677f,
       {335.35535f, 335.35535f},
       {300, 300}},
      {"sideways only", true, Horizontal, {330, 340}, 0.6f, 0, {330, 300}, {300, 300}},
      {"up and down only", true, Vertical, {330, 280}, 0, -0.4f, {300, 280}, {300, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets its own rig, so the base starts from rest again. The fixture's rig is never
    // built here and so adds no joystick of its own.
    StickRig t;
    t.build([&](SimpleJoystick& j) {
      j.MoveBase = c.move_base;
      j.JoystickMoveAxis = c.axes;
    });
    t.down({300, 300});
    ExpectAt(*t.base, {300, 300});
    ExpectAt(*t.stick, {300, 300});
    // The snap puts the base under the finger, so a press alone steers nothing.
    EXPECT_FLOAT_EQ(h(), 0);
    t.drag(c.to);
    EXPECT_NEAR(h(), c.h, 1e-5f);
    EXPECT_NEAR(v(), c.v, 1e-5f);
    ExpectAt(*t.stick, c.stick_at);
    ExpectAt(*t.base, c.base_at);
  }
}

TEST_F(JoystickTest, ReleasingPutsEverythingBackAndZeroesBothAxesAtOnce) {
  build();
  down({300, 300});
  drag({400, 330});
  // The drag of (100, 30) is about 104.4 long, so the horizontal part is about 0.96. This makes
  // sure there is something to reset.
  ASSERT_GT(h(), 0.9f);
  // No further frame follows: the frame that handles the lift must already have put everything
  // back.
  up({400, 330});
  EXPECT_FLOAT_EQ(h(), 0);
  EXPECT_FLOAT_EQ(v(), 0);
  ExpectAt(*stick, kRest);
  ExpectAt(*base, kRest);
  EXPECT_EQ(joystick->_intermediateStickPosition, kRest);
}

TEST_F(JoystickTest, WithoutSnappingThePressIsADragFromTheRestPoint) {
  build([](SimpleJoystick& j) { j.SnapsToFinger = false; });
  // Without the snap the offset counts from the rest point (200, 200): 20/50 = 0.4 across and
  // -10/50 = -0.2 up.
  down({220, 190});
  ExpectAt(*base, kRest);
  EXPECT_NEAR(h(), 0.4f, 1e-5f);
  EXPECT_NEAR(v(), -0.2f, 1e-5f);
  // MoveBase needs SnapsToFinger: the stick stops at the edge instead.
  drag({300, 200});
  EXPECT_NEAR(h(), 1.0f, 1e-5f);
  ExpectAt(*stick, {250, 200});
  ExpectAt(*base, kRest);
}

TEST_F(JoystickTest, HideOnReleaseShowsTheStickOnlyWhileHeld) {
  build([](SimpleJoystick& j) { j.HideOnRelease = true; });
  // Checked before any touch, since the stick has to start hidden and not just become so after the
  // first release.
  EXPECT_FALSE(stick->game_object().active_self());
  EXPECT_FALSE(base->game_object().active_self());
  down({300, 300});
  EXPECT_TRUE(stick->game_object().active_self());
  EXPECT_TRUE(base->game_object().active_self());
  drag({310, 300});
  EXPECT_NEAR(h(), 0.2f, 1e-5f);
  up({310, 300});
  EXPECT_FALSE(stick->game_object().active_self());
  EXPECT_FALSE(base->game_object().active_self());
}

TEST_F(JoystickTest, AKeyboardOrPadAxisOfTheSameNameWinsWhileItIsNotAtZero) {
  build();
  down({300, 300});
  drag({320, 300});
  EXPECT_NEAR(h(), 0.4f, 1e-5f);
  // No frame is needed between the changes because GetAxis decides when it is called. The stick's
  // 0.4 is kept underneath and shows again once the platform axis is back at 0.
  engine.input().set_axis("Horizontal", -1.0f);
  EXPECT_FLOAT_EQ(h(), -1.0f);
  engine.input().set_axis("Horizontal", 0.0f);
  EXPECT_NEAR(h(), 0.4f, 1e-5f);
}

TEST_F(JoystickTest, DisablingUnregistersTheAxesAndEnablingRegistersThemAgain) {
  build();
  down({300, 300});
  drag({320, 300});
  // Disabled in the middle of a drag at 0.4, so the 0 read below comes from the axis being gone
  // and not from a stick at rest.
  joystick->set_enabled(false);
  EXPECT_FALSE(VirtualInput::IsRegistered("Horizontal"));
  EXPECT_FLOAT_EQ(h(), 0);
  joystick->set_enabled(true);
  EXPECT_TRUE(VirtualInput::IsRegistered("Horizontal"));
  engine.destroy(joystick->game_object());
  // The check waits for a whole frame, so destroy isn't required to act immediately.
  frame();
  EXPECT_FALSE(VirtualInput::IsRegistered("Vertical"));
}

// The HUD hides while a finger holds the stick (pause, focus loss); the finger's lift is
// never heard. Shown again, the stick is at rest and steers nothing.
TEST_F(JoystickTest, HiddenWhileHeldItComesBackAtRest) {
  build();
  down({300, 300});
  drag({320, 330});
  ASSERT_GT(h(), 0.3f);
  // The finger is never lifted in this test, so going back to rest has to come from hiding and
  // showing the canvas. Before that, the drag of (20, 30) is within range and reads 20/50 = 0.4
  // across.
  rig->canvas->set_active(false);
  frame();
  rig->canvas->set_active(true);
  frame();
  EXPECT_FLOAT_EQ(h(), 0);
  EXPECT_FLOAT_EQ(v(), 0);
  ExpectAt(*stick, kRest);
  ExpectAt(*base, kRest);
}

TEST_F(JoystickTest, CustomAxisNames) {
  build([](SimpleJoystick& j) {
    j.HorizontalAxisName = "AimX";
    j.VerticalAxisName = "AimY";
  });
  down({300, 300});
  drag({300, 325});
  EXPECT_NEAR(VirtualInput::GetAxis("AimY"), 0.5f, 1e-5f);
  // The custom name replaces the default one; the stick must not be registered under both.
  EXPECT_FALSE(VirtualInput::IsRegistered("Vertical"));
}

}  // namespace
}  // namespace input_test

}  // namespace game
