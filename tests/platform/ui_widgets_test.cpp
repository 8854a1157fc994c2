/*
 * Drives the scroll list, an on-screen knob and canvas group alpha through a small engine and
 * checks where things end up. The scroll tests share a fixture that builds a row of buttons,
 * refreshes the layout and records clicks. Input goes in through frame(), one step per call, and
 * the results are read back as rectangles, normalized positions, focus or hit names. The other two
 * tests build their own objects.
 */
#include <gmock/gmock.h>

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "ui_test_support.h"

namespace kick::test {
namespace {

using ::testing::ElementsAre;

// With the padding and spacing set here the content is 880 wide, so it can scroll by 580. Item i
// starts at 5 + 110 * i inside the content, and the expected numbers in these tests follow from
// that.
class UiScrollView : public UiTest {
 protected:
  // A horizontal list of eight 100-unit buttons in a 300-unit window.
  UiScrollView() {
    GameObject& view = panel("Scroll", {100, 100, 300, 120});
    scroll = &view.add_component<ScrollRect>();
    scroll->vertical = false;
    scroll->content_layout = ScrollRect::ContentLayout::Row;
    scroll->spacing = 10;
    scroll->padding = 5;
    GameObject& c = engine.create_object("Content", &view);
    // The width of 50 is only a start value; the refresh must widen it to hold the row.
    content = &place(c, {0, 0, 50, 120});
    scroll->content = content;
    for (int i = 0; i < 8; ++i) {
      GameObject& b = panel(std::to_string(i), {0, 10, 100, 100}, &c);
      // The index is captured by value, so each button reports its own number after the loop has
      // moved on.
      b.add_component<Button>().on_click.push_back([this, i] { clicked.push_back(i); });
      items.push_back(b.get_component<RectTransform>());
    }
    // All items are placed at x 0 until this runs, so a test that reads positions or scrolls
    // depends on it.
    scroll->force_layout_refresh();
  }

  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  std::vector<RectTransform*> items;
  std::vector<int> clicked;
};

TEST_F(UiScrollView, RefreshSizesTheContentToItsChildren) {
  EXPECT_FLOAT_EQ(content->size().x, 5 + 8 * 100 + 7 * 10 + 5);
  for (int i = 0; i < 8; ++i) {
    Rect r = items[i]->canvas_rect();
    EXPECT_FLOAT_EQ(r.x, 100 + 5 + i * 110) << i;
    EXPECT_FLOAT_EQ(r.y, 110) << i;  // the cross axis is left as placed
  }
  EXPECT_FLOAT_EQ(scroll->normalized_position().x, 0);

  // Hiding a child closes the gap at the next refresh.
  items[1]->game_object().set_active(false);
  scroll->force_layout_refresh();
  // Seven items and six gaps remain: 5 + 700 + 60 + 5 = 770. Item 2 moves from canvas x 325 into
  // the slot item 1 had, at 215.
  EXPECT_FLOAT_EQ(content->size().x, 5 + 7 * 100 + 6 * 10 + 5);
  EXPECT_FLOAT_EQ(items[2]->canvas_rect().x, 100 + 5 + 110);
}

// At 1 the content's right edge meets the window's at 400, which puts its left edge at 400 - 880 =
// -480. Half way it has moved by 290, to -190.
TEST_F(UiScrollView, NormalizedPositionRunsFromTheLeftEndToTheRightEnd) {
  scroll->set_normalized_position({1, 0});
  Rect c = content->canvas_rect();
  EXPECT_NEAR(c.x + c.width, 400, 1e-3f);
  EXPECT_NEAR(scroll->normalized_position().x, 1, 1e-5f);
  scroll->set_normalized_position({0.5f, 0});
  EXPECT_NEAR(content->canvas_rect().x, 100 - 0.5f * (880 - 300), 1e-3f);
  scroll->set_normalized_position({3, 0});  // held inside the ends
  EXPECT_NEAR(scroll->normalized_position().x, 1, 1e-5f);
}

TEST_F(UiScrollView, ATapClicksAButtonButADragScrollsInstead) {
  Vec2 on_item0 = items[0]->screen_position() + Vec2{50, 50};
  frame([=](Input& in) { in.touch_down(0, on_item0); });
  frame([=](Input& in) { in.touch_move(0, on_item0 + Vec2{-4, 0}); });  // a shaky tap
  frame([=](Input& in) { in.touch_up(0, on_item0 + Vec2{-4, 0}); });
  EXPECT_THAT(clicked, ElementsAre(0));
  EXPECT_FLOAT_EQ(scroll->normalized_position().x, 0);

  // The position is read again here, because the finger must start on item 1 wherever the list now
  // stands.
  Vec2 on_item1 = items[1]->screen_position() + Vec2{50, 50};
  frame([=](Input& in) { in.touch_down(0, on_item1); });
  frame([=](Input& in) { in.touch_move(0, on_item1 + Vec2{-30, 5}); });
  // Once the move counts as a drag the button loses its press, before the finger is lifted.
  EXPECT_FALSE(items[1]->game_object().get_component<Button>()->pressed());
  frame([=](Input& in) { in.touch_move(0, on_item1 + Vec2{-130, 5}); });
  frame([=](Input& in) { in.touch_up(0, on_item1 + Vec2{-130, 5}); });
  // The content moved along with the finger, so the release is still over item 1. The missing
  // click therefore comes from the drag taking over, not from letting go somewhere else.
  EXPECT_THAT(clicked, ElementsAre(0));
  // The content followed the finger the whole way, sideways only.
  EXPECT_NEAR(content->canvas_rect().x, 100 - 130, 1e-3f);
  // The finger also moved 5 down, which must not show because vertical scrolling is off.
  EXPECT_NEAR(content->canvas_rect().y, 100, 1e-3f);

  // Dragged far past its end, it stops with its last item at the window's edge.
  frame([](Input& in) { in.touch_down(0, {350, 150}); });
  frame([](Input& in) { in.touch_move(0, {-5000, 150}); });
  frame([](Input& in) { in.touch_up(0, {-5000, 150}); });
  EXPECT_NEAR(scroll->normalized_position().x, 1, 1e-5f);
}

TEST_F(UiScrollView, TheKeysFocusScrollsTheListToShowWhatItLandsOn) {
  // The window itself stays put while the content scrolls, so one reading serves the whole test.
  const Rect view = engine.find("Scroll")->get_component<RectTransform>()->screen_rect();
  auto inside = [&](int i) {
    const Rect r = items[i]->screen_rect();
    return r.x >= view.x - 0.01f && r.x + r.width <= view.x + view.width + 0.01f;
  };
  // Press and release get a frame each, so that pressing the same key again counts as a new press.
  auto key = [&](Key k) {
    frame([k](Input& in) { in.press(k); });
    frame([k](Input& in) { in.release(k); });
  };
  key(Key::Right);  // shows the focus on item 0
  for (int i = 1; i < 8; ++i) {
    key(Key::Right);
    ASSERT_EQ(events.selected_object(), &items[i]->game_object());
    EXPECT_TRUE(inside(i)) << i;
  }
  // The least scroll that shows it: the last item's edge at the window's, the padding not.
  EXPECT_NEAR(items[7]->screen_rect().x + 100, view.x + view.width, 0.01f);
  key(Key::Tab);  // wraps round to the first, which scrolls back into view
  EXPECT_TRUE(inside(0));
  // Item 0 starts 5 inside the content, so the list stops at an offset of 5 instead of 0. At the
  // other end item 7 ends at 875, which gives an offset of 575 out of 580.
  EXPECT_NEAR(items[0]->screen_rect().x, view.x, 0.01f);
}

TEST_F(UiScrollView, ItemsScrolledOutOfTheWindowAreNotHit) {
  // Item 4 lies at canvas x 545..645, right of the window (100..400).
  EXPECT_EQ(hit_name({600, 150}), "none");
  scroll->set_normalized_position({1, 0});
  EXPECT_EQ(hit_name({600, 150}), "none");
  // At the right end item 7 covers canvas x 295 to 395, so the point 350 falls on it.
  EXPECT_EQ(hit_name({350, 150}), "7");
}

// Moves a knob under the finger the way an on-screen stick does.
class KnobDragger : public Behaviour, public PointerDownHandler, public DragHandler {
 public:
  void on_pointer_down(PointerEvent& e) override { follow(e); }
  void on_drag(PointerEvent& e) override { follow(e); }
  // When the screen point can't be converted the knob stays where it was. The knob pointer is
  // dereferenced without a check, so it must be set before the first event comes in.
  void follow(const PointerEvent& e) {
    Vec3 world;
    if (RectTransform::screen_point_to_world_point_in_rectangle(*knob, e.position, world))
      knob->transform().set_position(world);
  }
  RectTransform* knob = nullptr;
};

TEST_F(UiTest, AKnobFollowsTheFingerInCanvasUnitsOnAScaledScreen) {
  engine.screen() = {1920, 1080};  // 1.5 pixels per canvas unit
  GameObject& zone = engine.create_object("Zone", canvas);
  place(zone, {0, 0, 640, 720});
  GameObject& base = panel("Base", {100, 100, 200, 200}, &zone);
  GameObject& knob = panel("Knob", {50, 50, 100, 100}, &base);
  auto& knob_rect = *knob.get_component<RectTransform>();
  // With the pivot in the middle, setting the position puts the knob's centre under the finger,
  // not its corner.
  knob_rect.pivot = {0.5f, 0.5f};
  knob_rect.set_anchored_position({100, 100});  // the base's centre
  // The handlers sit on the zone while the press lands on the knob, so the event has to reach the
  // knob's ancestor.
  auto& dragger = zone.add_component<KnobDragger>();
  dragger.knob = &knob_rect;

  Vec2 rest = knob_rect.screen_position();
  EXPECT_EQ(rest, Vec2(300, 300));
  frame([=](Input& in) { in.touch_down(0, rest); });
  frame([=](Input& in) { in.touch_move(0, rest + Vec2{75, -30}); });
  // 75 by -30 pixels at 1.5 pixels a unit is 50 by -20 units, so the knob goes from (100, 100) to
  // (150, 80).
  EXPECT_NEAR(knob_rect.anchored_position().x, 150, 1e-3f);
  EXPECT_NEAR(knob_rect.anchored_position().y, 80, 1e-3f);
  EXPECT_NEAR(knob_rect.screen_position().x, 375, 1e-3f);
}

TEST(UiCanvasGroup, AlphaMultipliesDownTheHierarchy) {
  Engine engine;
  GameObject& root = engine.create_object("Popup");
  root.add_component<CanvasGroup>().alpha = 0.5f;
  GameObject& bar = engine.create_object("Bar", &root);
  auto& inner = bar.add_component<CanvasGroup>();
  inner.alpha = 0.4f;
  GameObject& fill = engine.create_object("Fill", &bar);
  auto& image = fill.add_component<Image>();
  image.color = {1, 0, 0, 0.5f};
  // The image's own 0.5 times 0.4 from the bar times 0.5 from the popup gives 0.1; the colour
  // channels are left alone.
  EXPECT_FLOAT_EQ(image.drawn_color().a, 0.1f);
  EXPECT_FLOAT_EQ(image.drawn_color().r, 1.0f);
  inner.set_enabled(false);
  // A disabled group drops out of the product. The image's own alpha is not part of this value, so
  // only the popup's 0.5 is left.
  EXPECT_FLOAT_EQ(CanvasGroup::effective_alpha(fill), 0.5f);
}

}  // namespace
}  // namespace kick::test
