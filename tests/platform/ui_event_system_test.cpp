/*
 * Checks how touches become press, drag, release and click events on widgets. A test places
 * widgets on a canvas, feeds touches through frame(), and then reads the log written by its
 * recorders or counts button callbacks. A press looks for the topmost object under the finger,
 * goes up through its parents to one that handles it, and ties that finger to it until release.
 * Positions are canvas units with y pointing up, and rectangles are x, y, width and height, a
 * child's counted from its parent's corner.
 */
#include <gmock/gmock.h>

#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "ui_test_support.h"

namespace kick::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using UiEvents = UiTest;

TEST_F(UiEvents, PressDragReleaseAndClickGoToThePressedObject) {
  Recorder& a = recorder("A", {100, 100, 200, 100});
  recorder("B", {400, 100, 200, 100});
  frame([](Input& in) { in.touch_down(0, {150, 150}); });
  EXPECT_THAT(log, ElementsAre("A down 0"));
  EXPECT_EQ(events.pressed_object(0), &a.game_object());

  // A widget that takes both the press and the drags gets even the smallest move.
  frame([](Input& in) { in.touch_move(0, {152, 150}); });
  // The delta is counted from the previous position, not from the press: 150 to 152 here, then 152
  // to 170 in the next move.
  EXPECT_EQ(a.last.delta, Vec2(2, 0));
  // Dragging onto B still drags A: the press owns the finger.
  frame([](Input& in) { in.touch_move(0, {170, 140}); });
  EXPECT_EQ(a.last.delta, Vec2(18, -10));
  EXPECT_EQ(a.last.press_position, Vec2(150, 150));
  frame([](Input& in) { in.touch_move(0, {450, 150}); });
  EXPECT_EQ(a.last.delta, Vec2(280, 10));
  frame([](Input& in) { in.touch_move(0, {180, 140}); });
  frame([](Input& in) { in.touch_up(0, {180, 140}); });
  // B is missing from the log although the finger crossed it. The finger came back over A before
  // the release, so a click follows the up.
  EXPECT_THAT(log, ElementsAre("A down 0", "A drag 0", "A drag 0", "A drag 0", "A drag 0", "A up 0",
                               "A click 0"));
  // The click's own data still names the pressed object, while the event system has already let it
  // go.
  EXPECT_EQ(a.last.pressed_object, &a.game_object());
  EXPECT_EQ(events.pressed_object(0), nullptr);
}

// Ups are paired with downs in all of these endings, so a widget is not left held. A click needs a
// release over the pressed widget as well.
TEST_F(UiEvents, HowAPressEndsDecidesTheClick) {
  struct Case {
    const char* what;
    std::function<void(Input&)> end;
    std::vector<std::string> then;
  } cases[] = {
      {"released over it",
       [](Input& in) {
         in.touch_up(0, {120, 120});
       },
       {"A up 0", "A click 0"}},
      {"released elsewhere",
       [](Input& in) {
         in.touch_up(0, {600, 600});
       },
       {"A up 0"}},
      {"released over another widget",
       [](Input& in) {
         in.touch_up(0, {450, 150});
       },
       {"A up 0"}},
      {"cancelled", [](Input& in) { in.touch_cancel(0); }, {"A up 0"}},
      {"input lost", [](Input& in) { in.clear(); }, {"A up 0"}},
  };
  recorder("A", {100, 100, 200, 100});
  recorder("B", {400, 100, 200, 100});
  for (auto& k : cases) {
    SCOPED_TRACE(k.what);
    log.clear();
    frame([](Input& in) { in.touch_down(0, {110, 110}); });
    frame(k.end);
    // One more frame without input gives a repeated up or a late click the chance to show in the
    // log.
    frame();
    std::vector<std::string> want{"A down 0"};
    want.insert(want.end(), k.then.begin(), k.then.end());
    EXPECT_EQ(log, want);
  }
}

TEST_F(UiEvents, ATapWithinOneFrameStillClicks) {
  recorder("A", {100, 100, 200, 100});
  // Both touches arrive before the events are handled, so a check of just the finger's state at
  // the end of the frame would miss the tap.
  frame([](Input& in) {
    in.touch_down(0, {110, 110});
    in.touch_up(0, {110, 110});
  });
  frame();
  EXPECT_THAT(log, ElementsAre("A down 0", "A up 0", "A click 0"));
}

TEST_F(UiEvents, TopmostIsTheLastDrawn) {
  GameObject& a = panel("A", {100, 100, 400, 400});
  panel("A child", {300, 300, 200, 200}, &a);  // sticks out of A at the top right
  panel("B", {450, 150, 200, 300});            // a later sibling of A
  GameObject& below = engine.create_object("Below");
  // Canvases are ordered by sort_order before anything inside them counts: this one is created
  // later than the fixture's canvas and still lies under it.
  below.add_component<Canvas>().sort_order = -1;
  panel("Under all", {0, 0, 1280, 720}, &below);
  GameObject& above = engine.create_object("Above");
  above.add_component<Canvas>().sort_order = 1;
  panel("Over all", {1000, 0, 100, 100}, &above);

  // In canvas units A covers 100 to 500 both ways, its child 400 to 600, and B 450 to 650 across
  // and 150 to 450 up. At (500, 420) all three overlap and B wins. At (450, 450) the point is on
  // B's top edge, which does not count as inside, so the child is hit.
  struct Case {
    Vec2 p;
    const char* want;
  } cases[] = {
      {{150, 150}, "A"},         {{450, 450}, "A child"},  // a child is drawn over its parent
      {{550, 550}, "A child"},                             // outside its parent too
      {{500, 420}, "B"},  // a later sibling is drawn over an earlier one's children
      {{700, 700}, "Under all"}, {{1050, 50}, "Over all"},
  };
  for (auto& k : cases) EXPECT_EQ(hit_name(k.p), k.want) << k.p.x << "," << k.p.y;

  // The same choice decides who gets a real press.
  int b_clicks = 0;
  // Pressed at the same contested point, where A's child would take the press if drawing order
  // were ignored.
  engine.find("B")->add_component<Button>().on_click.push_back([&] { ++b_clicks; });
  frame([](Input& in) { in.touch_down(0, {500, 420}); });
  frame([](Input& in) { in.touch_up(0, {500, 420}); });
  EXPECT_EQ(b_clicks, 1);
}

TEST_F(UiEvents, TwoFingersWorkTwoWidgetsAtOnce) {
  Recorder& stick = recorder("Stick", {0, 0, 400, 400});
  GameObject& pass = panel("Pass", {1000, 100, 150, 150});
  auto& button = pass.add_component<Button>();
  int downs = 0, ups = 0, clicks = 0;
  button.on_down.push_back([&] { ++downs; });
  button.on_up.push_back([&] { ++ups; });
  button.on_click.push_back([&] { ++clicks; });

  // The ids are arbitrary, neither counted from zero nor consecutive, so they must not be used as
  // positions in a list of fingers.
  frame([](Input& in) {
    in.touch_down(3, {100, 100});
    in.touch_down(7, {1050, 150});
  });
  EXPECT_EQ(downs, 1);
  EXPECT_TRUE(button.pressed());
  frame([](Input& in) { in.touch_move(3, {150, 120}); });
  frame([](Input& in) {
    in.touch_move(3, {200, 130});
    in.touch_up(7, {1050, 150});
  });
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button.pressed());
  // Lifting finger 7 must not disturb what finger 3 holds.
  EXPECT_EQ(events.pressed_object(3), &stick.game_object());
  frame([](Input& in) { in.touch_up(3, {200, 130}); });
  EXPECT_THAT(log, ElementsAre("Stick down 3", "Stick drag 3", "Stick drag 3", "Stick up 3",
                               "Stick click 3"));
  // The finger is lifted where it last moved to, so the final event carries no movement.
  EXPECT_EQ(stick.last.delta, Vec2(0, 0));
}

TEST_F(UiEvents, HandlersBubbleFromTheHitObjectToItsParents) {
  GameObject& b = panel("Button", {100, 100, 300, 100});
  auto& button = b.add_component<Button>();
  int clicks = 0;
  button.on_click.push_back([&] { ++clicks; });
  // Lies at 110 to 160 both ways on the canvas, so (120, 120) hits the icon, which has no handler
  // of its own.
  panel("Icon", {10, 10, 50, 50}, &b);
  GameObject& caption = engine.create_object("Caption", &b);
  // Covers the whole button and is drawn over the icon, so it would take both hits below if text
  // caught pointers.
  place(caption, {0, 0, 300, 100});
  caption.add_component<Text>().text = "PLAY";

  EXPECT_EQ(hit_name({120, 120}), "Icon");
  EXPECT_EQ(hit_name({300, 150}), "Button");  // the caption does not catch pointers
  frame([](Input& in) { in.touch_down(0, {120, 120}); });
  EXPECT_EQ(events.selected_object(), &b);
  // The press belongs to the parent that handles it, not to the icon that was hit.
  EXPECT_EQ(events.pressed_object(0), &b);
  frame([](Input& in) { in.touch_up(0, {125, 120}); });
  EXPECT_EQ(clicks, 1);

  // A press on nothing selectable clears the selection.
  frame([](Input& in) { in.touch_down(0, {900, 600}); });
  EXPECT_EQ(events.selected_object(), nullptr);
}

TEST_F(UiEvents, HiddenAndPassThroughObjectsAreNotHit) {
  struct Case {
    const char* what;
    std::function<void(GameObject& top)> make;
  } cases[] = {
      {"inactive", [](GameObject& top) { top.set_active(false); }},
      {"inactive parent", [](GameObject& top) { top.parent()->set_active(false); }},
      {"group lets pointers through",
       [](GameObject& top) { top.parent()->add_component<CanvasGroup>().blocks_raycasts = false; }},
      {"group faded out",
       [](GameObject& top) { top.parent()->add_component<CanvasGroup>().alpha = 0; }},
      {"image not a raycast target",
       [](GameObject& top) { top.get_component<Image>()->raycast_target = false; }},
      {"image disabled", [](GameObject& top) { top.get_component<Image>()->set_enabled(false); }},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.what);
    GameObject& bottom = panel("Bottom", {0, 0, 500, 500});
    GameObject& holder = engine.create_object("Holder", canvas);
    place(holder, {0, 0, 1280, 720});
    GameObject& top = panel("Top", {0, 0, 500, 500}, &holder);
    // Checked before the change as well, so that a miss afterwards can be put down to the change.
    // The holder fills the canvas but has no image, so it catches nothing itself.
    EXPECT_EQ(hit(Vec2{250, 250}), &top);
    k.make(top);
    EXPECT_EQ(hit(Vec2{250, 250}), &bottom);
    // The cases share one canvas. Both objects are destroyed and a frame is run, so that they are
    // gone before the next case builds its own; Top goes with its holder.
    engine.destroy(bottom);
    engine.destroy(holder);
    frame();
  }
}

TEST_F(UiEvents, ANonInteractableGroupCatchesPointersButItsButtonsDoNotReact) {
  GameObject& behind = panel("Behind", {0, 0, 500, 500});
  int behind_clicks = 0;
  behind.add_component<Button>().on_click.push_back([&] { ++behind_clicks; });
  GameObject& dialog = panel("Dialog", {0, 0, 500, 500});
  // Set on the dialog, yet it reaches the button inside it. The group still blocks pointers, so
  // the press stops here instead of falling through to the button behind.
  dialog.add_component<CanvasGroup>().interactable = false;
  GameObject& ok = panel("Ok", {10, 10, 100, 100}, &dialog);
  auto& button = ok.add_component<Button>();
  int clicks = 0, downs = 0;
  button.on_click.push_back([&] { ++clicks; });
  button.on_down.push_back([&] { ++downs; });

  frame([](Input& in) { in.touch_down(0, {50, 50}); });
  frame([](Input& in) { in.touch_up(0, {50, 50}); });
  // A sum of counts that never fall is zero only if none of the three callbacks ran.
  EXPECT_EQ(clicks + downs + behind_clicks, 0);
  EXPECT_EQ(events.selected_object(), nullptr);
}

TEST_F(UiEvents, AButtonHiddenWhileHeldIsReleasedOnce) {
  GameObject& hud = engine.create_object("Hud", canvas);
  place(hud, {0, 0, 1280, 720});
  GameObject& pass = panel("Pass", {1000, 100, 150, 150}, &hud);
  auto& button = pass.add_component<Button>();
  int ups = 0;
  button.on_up.push_back([&] { ++ups; });
  frame([](Input& in) { in.touch_down(0, {1050, 150}); });
  hud.set_active(false);
  // No frame has run since: hiding the parent releases the button there and then, as the finger's
  // real release may come while it is hidden.
  EXPECT_EQ(ups, 1);
  hud.set_active(true);
  // The finger is lifted over the button, which is visible again, but that press has already
  // ended, so there is no second up.
  frame([](Input& in) { in.touch_up(0, {1050, 150}); });
  EXPECT_EQ(ups, 1);
  EXPECT_FALSE(button.pressed());
}

TEST_F(UiEvents, AFailingHandlerIsLoggedAndOtherFingersStillGetTheirEvents) {
  GameObject& bad = panel("Bad", {0, 0, 100, 100});
  bad.add_component<Button>().on_down.push_back([] { throw std::runtime_error("boom"); });
  recorder("Good", {500, 0, 100, 100});
  // Named apart from the fixture's log, which holds the recorders' events and not the program's
  // messages.
  LogCapture capture;
  // Both presses come in one frame with the failing one first, so an exception that escaped would
  // cost finger 1 its event.
  frame([](Input& in) {
    in.touch_down(0, {50, 50});
    in.touch_down(1, {550, 50});
  });
  EXPECT_TRUE(capture.contains("boom"));
  EXPECT_THAT(log, ElementsAre("Good down 1"));
}

}  // namespace
}  // namespace kick::test
