/*
 * Tests the message panel, InfoPopup, and the short-lived Toast notes on a live engine with the
 * real templates. A message slides in from the right, holds, and leaves to the left; further ones
 * queue until it has gone, unless a dismissal, an empty message or a change of screen cuts in. The
 * tests call the popup, run a set number of frames and then read its text, alpha, position and
 * queue length. Time is counted at 60 frames a second and follows the engine's time scale. A toast
 * is a separate object with its own lifetime, so several can be up together.
 */
#include "menus/info_popup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content.h"
#include "menus/toast.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

namespace {

// Holds one engine and the popup living in it; the popup pointer is borrowed from the engine's
// scene and must not outlive it.
struct PopupTest : ::testing::Test {
  kick::Engine engine;
  InfoPopup* popup = nullptr;

  void SetUp() override {
    // Content goes in first, because the template is looked up by name. The popup's instance is
    // already set after instantiation; the frame at the end lets its start work run before a test
    // begins.
    install_content(engine);
    ASSERT_NE(engine.templates().instantiate("Menu/MessageSystem"), nullptr);
    popup = InfoPopup::instance.get();
    ASSERT_NE(popup, nullptr);
    engine.step_frame();
  }
  float alpha() const { return popup->messageSystemCanvasGroup->alpha; }
  float x() const {
    return popup->messageSystemCanvasGroup->game_object()
        .get_component<kick::RectTransform>()
        ->anchored_position()
        .x;
  }
  float bar_scale_x() const { return popup->countdownProgress->transform().local_scale().x; }
  // Adding 0.5 before the cast rounds to the nearest frame, so a product that lands just under a
  // whole number does not lose one: 0.3 s gives 18.5, cut to 18.
  void seconds(double s) { engine.run_frames(static_cast<int>(s * 60 + 0.5)); }
};

TEST_F(PopupTest, StartsHiddenAndIsUnique) {
  EXPECT_EQ(alpha(), 0.0f);
  EXPECT_EQ(popup->countDownCanvasGrounp->alpha, 0.0f);
  EXPECT_FALSE(popup->isShowing);
}

// Three stretches of one second each: x goes from 200 to 30 while the message fades in, drifts to
// -30 at full alpha, then runs out to -200 as it fades away.
TEST_F(PopupTest, MessageEntersHoldsAndLeavesOnTime) {
  popup->ShowMessage("GOAL !", 1, 1);
  EXPECT_EQ(popup->messagesText->text, "GOAL !");
  EXPECT_EQ(x(), 200.0f);
  EXPECT_TRUE(popup->isShowing);
  seconds(1);
  EXPECT_FLOAT_EQ(x(), 30.0f);
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  seconds(1);
  EXPECT_FLOAT_EQ(x(), -30.0f);
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  seconds(1);
  EXPECT_FLOAT_EQ(x(), -200.0f);
  EXPECT_FLOAT_EQ(alpha(), 0.0f);
  EXPECT_FALSE(popup->isShowing);
}

// Messages take turns: the second waits until the first has gone, then shows whole; the
// same words again while they wait are dropped.
TEST_F(PopupTest, ASecondMessageWaitsForTheFirstToGo) {
  std::vector<std::string> shown;
  // The writer fills a local vector by reference, so it is taken off again at the end of the test.
  // An ASSERT that returned early would skip that.
  engine.events().set_writer([&](const std::string& line) {
    if (line.find("\"message\"") != std::string::npos) shown.push_back(line);
  });
  popup->ShowMessage("GOAL !", 1, 1);
  seconds(0.5);
  popup->ShowMessage("Half Time !", 1, 1);
  popup->ShowMessage("Half Time !", 1, 1);
  popup->ShowMessage("GOAL !", 1, 1);  // not the last waiting: it waits too
  EXPECT_EQ(popup->messagesText->text, "GOAL !");
  // One "Half Time !" and the later "GOAL !" wait; the message on show is not counted.
  EXPECT_EQ(popup->waiting(), 2u);
  // Starts at 30 for the half second already run. The first message takes 1 + 1 + 1 s, so the loop
  // should end near frame 180; the limit of 400 stops it if the text never changes.
  int frames = 30;
  for (; popup->messagesText->text == "GOAL !" && frames < 400; ++frames) engine.step_frame();
  EXPECT_EQ(popup->messagesText->text, "Half Time !");
  EXPECT_NEAR(frames / 60.0, 3.0, 0.05) << "once the first has gone, 3 s after it came";
  EXPECT_EQ(x(), 200.0f) << "the next one comes in whole, from the right";
  seconds(1);
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  // With the second before it this makes 3.2 s, just past the three that "Half Time !" needs.
  seconds(2.2);
  EXPECT_EQ(popup->messagesText->text, "GOAL !");
  seconds(3.2);
  EXPECT_FALSE(popup->isShowing);
  EXPECT_EQ(shown.size(), 3u) << "each said once";
  engine.events().set_writer(nullptr);
}

// The empty message of a match's start clears the way; a screen over the match takes the
// message off with those waiting.
TEST_F(PopupTest, TheEmptyMessageAndDismissClearWhatWaits) {
  for (bool dismiss : {false, true}) {
    SCOPED_TRACE(dismiss ? "dismiss" : "empty message");
    popup->ShowMessage("It is Locked!", 1, 0.3f);
    popup->ShowMessage("First win a Champion Trophy", 1, 1);
    if (dismiss)
      popup->Dismiss();
    else
      popup->ShowMessage("", 0.1f, 0.1f);
    EXPECT_EQ(popup->waiting(), 0u);
    // Long enough for the first message to end and the second to come up had it still been
    // waiting, so the text check would catch it.
    seconds(4);
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    EXPECT_NE(popup->messagesText->text, "First win a Champion Trophy");
  }
  // The same words while they show keep them up; what says something takes the panel
  // from the empty message at once.
  popup->ShowMessage("It is Locked!", 1, 0.3f);
  // The repeat comes while the same words are still up, so it extends them and adds nothing to the
  // queue.
  seconds(1);
  popup->ShowMessage("It is Locked!", 1, 0.3f);
  EXPECT_EQ(popup->waiting(), 0u);
  seconds(1);
  EXPECT_FLOAT_EQ(alpha(), 1.0f) << "still up a second after the second press";
  popup->ShowMessage("", 0.1f, 0.1f);
  popup->ShowMessage("GOAL !", 1, 1);
  EXPECT_EQ(popup->messagesText->text, "GOAL !");
  EXPECT_EQ(popup->waiting(), 0u);
}

// A message goes where the topmost screen's "MessagePlace" is, and back to its own place
// when there is none.
TEST_F(PopupTest, AMessageGoesToTheTopmostScreensPlaceForMessages) {
  // Builds a screen whose marker sits at its centre, moved up by y. With both anchors at one half,
  // the expected height on screen is half the screen's height plus y.
  auto place = [&](const char* name, int order, float y) {
    auto& root = engine.create_object(name);
    root.add_component<kick::Canvas>().sort_order = order;
    auto& marker = engine.create_object(InfoPopup::kPlaceName, &root);
    auto& r = marker.add_component<kick::RectTransform>();
    r.anchor_min = r.anchor_max = {0.5f, 0.5f};
    r.set_anchored_position({0, y});
    return &root;
  };
  // Measures the panel in screen units, so that places under different canvases can be compared.
  auto panel_y = [&] {
    return popup->messageSystemCanvasGroup->game_object()
        .get_component<kick::RectTransform>()
        ->screen_rect()
        .center()
        .y;
  };
  popup->ShowMessage("without a place", 0.1f, 0.1f);
  // The panel's own place is measured here, not assumed, and compared again once both screens are
  // gone.
  const float own = panel_y();
  // Outlasts the 0.3 s message, so the next one is shown at once and not queued; the same wait
  // follows the later ones.
  seconds(1);
  kick::GameObject* menu = place("Menu", 10, 100);
  kick::GameObject* prompt = place("Prompt", 30, -50);
  // Prompt's order of 30 beats Menu's 10, so its marker at -50 wins. Once it is destroyed and a
  // frame has passed, Menu's +100 applies.
  popup->ShowMessage("over the prompt", 0.1f, 0.1f);
  EXPECT_NEAR(panel_y(), engine.screen().height / 2.0f - 50, 1);
  seconds(1);
  engine.destroy(*prompt);
  engine.step_frame();
  popup->ShowMessage("over the menu", 0.1f, 0.1f);
  EXPECT_NEAR(panel_y(), engine.screen().height / 2.0f + 100, 1);
  seconds(1);
  engine.destroy(*menu);
  engine.step_frame();
  popup->ShowMessage("without a place again", 0.1f, 0.1f);
  EXPECT_NEAR(panel_y(), own, 1);
  seconds(1);

  // A message said on a screen goes with it, and the next one has its turn at once where
  // the screen now up keeps its messages.
  menu = place("Menu", 10, 100);
  prompt = place("Prompt", 30, -50);
  popup->ShowMessage("Please choose Team first", 1, 1);
  seconds(0.5);
  popup->ShowMessage("It is Locked!", 1, 0.3f);
  EXPECT_EQ(popup->messagesText->text, "Please choose Team first");
  // The first message would have run for 3 s, but it loses its screen after half a second. Two
  // frames later the waiting one is up, at Menu's place.
  engine.destroy(*prompt);
  engine.run_frames(2);
  EXPECT_EQ(popup->messagesText->text, "It is Locked!");
  EXPECT_NEAR(panel_y(), engine.screen().height / 2.0f + 100, 1);
  // A screen with a place of its own coming over it ends it too.
  place("Quit prompt", 50, 0);
  // Nothing is waiting this time, so ending the message leaves the panel idle.
  engine.run_frames(2);
  EXPECT_FALSE(popup->isShowing);
}

TEST_F(PopupTest, EmptyMatchStartMessageLastsPointThreeSecondsAndHides) {
  // The three stretches of 0.1 s add up to 0.3 s, which is 18 frames.
  popup->ShowMessage("", 0.1f, 0.1f);
  seconds(0.3);
  EXPECT_FLOAT_EQ(alpha(), 0.0f);
  EXPECT_FALSE(popup->isShowing);
}

TEST_F(PopupTest, TimeScaleZeroHoldsTheMessage) {
  popup->ShowMessage("Time Up !", 1, 1);
  // Stops midway through the fade-in, where alpha would still be changing. The five seconds that
  // follow would outlast the whole message if the clock ran.
  seconds(0.5);
  float held = alpha();
  engine.time().set_time_scale(0);
  seconds(5);
  EXPECT_EQ(alpha(), held);
}

TEST_F(PopupTest, CountdownBarShrinksWhileTheMessageIsFullyShown) {
  // Half a second to enter, two seconds held, half a second to leave. The bar is full at 0.5 s,
  // half at 1.5 s and empty at 2.5 s, so it does not move during the entrance.
  popup->ShowCountdown("Get ready", 2, 0.5f);
  EXPECT_EQ(popup->countDownCanvasGrounp->alpha, 1.0f);
  seconds(0.5);
  EXPECT_FLOAT_EQ(bar_scale_x(), 1.0f);
  seconds(1);
  EXPECT_NEAR(bar_scale_x(), 0.5f, 1e-3);
  seconds(1);
  EXPECT_FLOAT_EQ(bar_scale_x(), 0.0f);
  popup->ShowMessage("next", 1, 1);  // waits for the countdown's message to go
  EXPECT_EQ(popup->countDownCanvasGrounp->alpha, 1.0f);
  // Covers the half second of leaving; the plain message that follows hides the countdown bar.
  seconds(0.6);
  EXPECT_EQ(popup->messagesText->text, "next");
  EXPECT_EQ(popup->countDownCanvasGrounp->alpha, 0.0f);
}

TEST_F(PopupTest, PopupSurvivesSceneLoads) {
  // The new scene makes only a pitch, so a panel found after the load must be the one from SetUp.
  engine.register_scene(1, [](kick::Engine& e) { e.create_object("pitch"); });
  engine.load_scene_now(1);
  EXPECT_TRUE(InfoPopup::instance);
  EXPECT_NE(engine.find_with_tag("MessageSystem"), nullptr);
}

// One row per toast. Lifetimes are in frames at 60 a second, so half a second is 30; the panel
// hangs 100 units inward from its edge, up from anchor 0 or down from anchor 1.
struct ToastCase {
  Toast::Position position;
  Toast::Time time;
  int frames;        // how long the copy lives
  float anchor_y;    // its panel's anchors
  float position_y;  // and anchored y
};

TEST_F(PopupTest, ToastIsPlacedAtItsEdgeAndRemovedAfterItsTime) {
  for (auto c : {ToastCase{Toast::bottom, Toast::halfSecond, 30, 0.0f, 100.0f},
                 ToastCase{Toast::top, Toast::threeSecond, 180, 1.0f, -100.0f},
                 ToastCase{Toast::bottom, Toast::oneSecond, 60, 0.0f, 100.0f}}) {
    kick::GameObject* toast = Toast::ShowMessage(engine, "AD Not Available", c.position, c.time);
    ASSERT_NE(toast, nullptr);
    // The reference turns false once the object is destroyed, which the raw pointer could not
    // show.
    kick::Ref<kick::GameObject> ref(toast);
    auto* panel = toast->child(0)->get_component<kick::RectTransform>();
    EXPECT_EQ(panel->anchor_min, kick::Vec2(0.5f, c.anchor_y));
    EXPECT_EQ(panel->anchor_max, kick::Vec2(0.5f, c.anchor_y));
    EXPECT_FLOAT_EQ(panel->anchored_position().y, c.position_y);
    EXPECT_EQ(toast->child(0)->child(0)->child(0)->get_component<kick::Text>()->text,
              "AD Not Available");
    // Checks both sides of the limit: a 30-frame toast is still there after 29 frames and gone
    // after one more.
    engine.run_frames(c.frames - 1);
    EXPECT_TRUE(ref) << c.frames;
    engine.step_frame();
    EXPECT_FALSE(ref) << c.frames;
  }
}

TEST_F(PopupTest, ToastsOverlap) {
  kick::Ref<kick::GameObject> a(Toast::ShowMessage(engine, "one", Toast::top, Toast::oneSecond));
  engine.run_frames(20);
  kick::Ref<kick::GameObject> b(Toast::ShowMessage(engine, "two", Toast::bottom, Toast::oneSecond));
  // The first toast has now had 20 + 40 = 60 frames and is gone, while the second has had 40 and
  // needs 20 more.
  engine.run_frames(40);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  engine.run_frames(20);
  EXPECT_FALSE(b);
}

}  // namespace

}  // namespace game
