#include "menus/info_popup.h"

#include <gtest/gtest.h>

#include "content/content.h"
#include "menus/toast.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

namespace {

struct PopupTest : ::testing::Test {
  kick::Engine engine;
  InfoPopup* popup = nullptr;

  void SetUp() override {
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
  void seconds(double s) { engine.run_frames(static_cast<int>(s * 60 + 0.5)); }
};

TEST_F(PopupTest, StartsHiddenAndIsUnique) {
  EXPECT_EQ(alpha(), 0.0f);
  EXPECT_EQ(popup->countDownCanvasGrounp->alpha, 0.0f);
  EXPECT_FALSE(popup->isShowing);
}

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

TEST_F(PopupTest, SecondMessageRestartsFromTheAlphaReached) {
  popup->ShowMessage("Half Time !", 1, 1);
  seconds(0.5);
  float reached = alpha();
  EXPECT_NEAR(reached, 0.5f, 0.02f);
  popup->ShowMessage("GOAL !", 1, 1);
  EXPECT_EQ(x(), 200.0f);
  engine.step_frame();
  EXPECT_GT(alpha(), reached);  // fades in from where it was, not from 0
  seconds(1);
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  seconds(2);  // the first message's motions were stopped: nothing fights the second
  EXPECT_FLOAT_EQ(alpha(), 0.0f);
  EXPECT_FLOAT_EQ(x(), -200.0f);
}

TEST_F(PopupTest, EmptyMatchStartMessageLastsPointThreeSecondsAndHides) {
  popup->ShowMessage("", 0.1f, 0.1f);
  seconds(0.3);
  EXPECT_FLOAT_EQ(alpha(), 0.0f);
  EXPECT_FALSE(popup->isShowing);
}

TEST_F(PopupTest, TimeScaleZeroHoldsTheMessage) {
  popup->ShowMessage("Time Up !", 1, 1);
  seconds(0.5);
  float held = alpha();
  engine.time().set_time_scale(0);
  seconds(5);
  EXPECT_EQ(alpha(), held);
}

TEST_F(PopupTest, CountdownBarShrinksWhileTheMessageIsFullyShown) {
  popup->ShowCountdown("Get ready", 2, 0.5f);
  EXPECT_EQ(popup->countDownCanvasGrounp->alpha, 1.0f);
  seconds(0.5);
  EXPECT_FLOAT_EQ(bar_scale_x(), 1.0f);
  seconds(1);
  EXPECT_NEAR(bar_scale_x(), 0.5f, 1e-3);
  seconds(1);
  EXPECT_FLOAT_EQ(bar_scale_x(), 0.0f);
  popup->ShowMessage("next", 1, 1);
  EXPECT_EQ(popup->countDownCanvasGrounp->alpha, 0.0f);
}

TEST_F(PopupTest, PopupSurvivesSceneLoads) {
  engine.register_scene(1, [](kick::Engine& e) { e.create_object("pitch"); });
  engine.load_scene_now(1);
  EXPECT_TRUE(InfoPopup::instance);
  EXPECT_NE(engine.find_with_tag("MessageSystem"), nullptr);
}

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
    kick::Ref<kick::GameObject> ref(toast);
    auto* panel = toast->child(0)->get_component<kick::RectTransform>();
    EXPECT_EQ(panel->anchor_min, kick::Vec2(0.5f, c.anchor_y));
    EXPECT_EQ(panel->anchor_max, kick::Vec2(0.5f, c.anchor_y));
    EXPECT_FLOAT_EQ(panel->anchored_position().y, c.position_y);
    EXPECT_EQ(toast->child(0)->child(0)->child(0)->get_component<kick::Text>()->text,
              "AD Not Available");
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
  engine.run_frames(40);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  engine.run_frames(20);
  EXPECT_FALSE(b);
}

}  // namespace

}  // namespace game
