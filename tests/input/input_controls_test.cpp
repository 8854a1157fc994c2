#include "input/input_controls.h"

#include <gtest/gtest.h>

#include <functional>

#include "input_test_support.h"
#include "match/sphere.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui_test_support.h"

namespace input_test {
namespace {

class ButtonsTest : public ::testing::Test {
 protected:
  ButtonsTest() {
    auto batch = engine.batch();
    controls = &engine.create_object("HudMenu").add_component<InputControls>();
  }
  // The ball and the two relays, created in the given order (their frame steps run in it).
  void add_ball_and_relays(bool relays_first) {
    auto batch = engine.batch();
    auto relays = [&] {
      kick::GameObject& o = engine.create_object("Relays");
      pass_relay = &o.add_component<Pass_Script>();
      shoot_relay = &o.add_component<Shoot_Script>();
    };
    if (relays_first) relays();
    kick::GameObject& b = engine.create_object("Ball");
    b.set_tag("Ball");
    ball = &b.add_component<Sphere>();
    if (!relays_first) relays();
    pass_relay->sphere = &b;
    shoot_relay->sphere = &b;
  }
  // Frames until `seen` holds, up to `limit`; -1 if never.
  int frames_until(const std::function<bool()>& seen, int limit = 5) {
    for (int frame = 1; frame <= limit; ++frame) {
      engine.step_frame();
      if (seen()) return frame;
    }
    return -1;
  }

  Globals globals;
  kick::Engine engine;
  InputControls* controls = nullptr;
  Pass_Script* pass_relay = nullptr;
  Shoot_Script* shoot_relay = nullptr;
  Sphere* ball = nullptr;
};

TEST_F(ButtonsTest, HandlersFollowTheButtonsWithoutATutorial) {
  controls->PassButtonDown();
  EXPECT_TRUE(Constants::pass);
  EXPECT_FALSE(Constants::shoot);
  controls->ShootButtonDown();
  EXPECT_TRUE(Constants::shoot);
  controls->PassButtonUp();
  EXPECT_FALSE(Constants::pass);
  EXPECT_TRUE(Constants::shoot);
  controls->ShootButtonUp();
  EXPECT_FALSE(Constants::shoot);
}

// Pass moves the tutorial on only at step 0, Shoot only at step 2, and only while the
// tutorial may still be shown; the flag is set in every case.
TEST_F(ButtonsTest, EachButtonAdvancesTheTutorialOnlyAtItsOwnStep) {
  struct Case {
    bool pass;  // else shoot
    int step;
    bool allowed;
    int then;
  } cases[] = {
      {true, 0, true, 1},  {true, 1, true, 1},  {true, 2, true, 2},  {true, 0, false, 0},
      {false, 0, true, 0}, {false, 1, true, 1}, {false, 2, true, 3}, {false, 2, false, 2},
  };
  TutorialManager& tutorial = make_tutorial(engine);
  engine.step_frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.pass ? "pass" : "shoot") << " at " << c.step
                                    << (c.allowed ? "" : " after completion"));
    PlayerPrefsManager::SetCanShowTutorial(c.allowed);
    Constants::pass = Constants::shoot = false;
    tutorial.next = c.step;
    if (c.pass)
      controls->PassButtonDown();
    else
      controls->ShootButtonDown();
    EXPECT_EQ(c.pass ? Constants::pass : Constants::shoot, true);
    EXPECT_EQ(tutorial.next, c.then);
  }
}

TEST_F(ButtonsTest, ThePassShootPassSequenceCompletesTheTutorial) {
  TutorialManager& tutorial = make_tutorial(engine);
  engine.step_frame();
  controls->PassButtonDown();
  controls->PassButtonUp();
  ASSERT_EQ(tutorial.next, 1);
  tutorial.nextTutorial();  // the stick's step, done by a drag
  controls->ShootButtonDown();
  controls->ShootButtonUp();
  engine.step_frame();
  EXPECT_FALSE(TutorialManager::instance);
  EXPECT_FALSE(PlayerPrefsManager::GetCanShowTutorialStatus());
  EXPECT_EQ(PlayerPrefsManager::GetInt("Tutorial", 0), 1);
  // Nothing to advance any more: the buttons only set their flags.
  controls->PassButtonDown();
  EXPECT_TRUE(Constants::pass);
}

TEST_F(ButtonsTest, APressReachesTheBallWithinTwoFramesWhateverTheOrder) {
  for (bool relays_first : {true, false}) {
    SCOPED_TRACE(relays_first ? "relays step first" : "ball steps first");
    Constants::pass = Constants::shoot = false;
    add_ball_and_relays(relays_first);
    engine.step_frame();
    controls->PassButtonDown();
    int pass_frames = frames_until([&] { return ball->bPassButton; });
    EXPECT_GE(pass_frames, 1);
    EXPECT_LE(pass_frames, 2);
    EXPECT_TRUE(ball->pressiPhonePassButton);

    // Shoot is requested on the press itself; the touch button never charges a shot.
    controls->ShootButtonDown();
    int shoot_frames = frames_until([&] { return ball->bShootButtonFinished; });
    EXPECT_GE(shoot_frames, 1);
    EXPECT_LE(shoot_frames, 2);
    EXPECT_TRUE(ball->pressiPhoneShootButtonEnded);
    EXPECT_FALSE(ball->bShootButton);
    EXPECT_FLOAT_EQ(ball->timeShootButtonPressed, 0);

    // Held: the relay keeps the request standing even after the player consumed it.
    ball->pressiPhonePassButton = false;
    engine.run_frames(2);
    EXPECT_TRUE(ball->bPassButton);

    controls->PassButtonUp();
    controls->ShootButtonUp();
    int released = frames_until([&] { return !ball->bPassButton && !ball->bShootButtonFinished; });
    EXPECT_GE(released, 1);
    EXPECT_LE(released, 2);
    EXPECT_FALSE(ball->pressiPhonePassButton);
    EXPECT_FALSE(ball->pressiPhoneShootButtonEnded);
    engine.destroy(ball->game_object());
    engine.destroy(pass_relay->game_object());
    engine.step_frame();
  }
}

TEST_F(ButtonsTest, APressReleasedBeforeAnyRelayRanLeavesNoTrace) {
  add_ball_and_relays(false);
  engine.step_frame();
  controls->PassButtonDown();
  controls->ShootButtonDown();
  controls->PassButtonUp();
  controls->ShootButtonUp();
  EXPECT_EQ(frames_until([&] {
              return ball->bPassButton || ball->pressiPhonePassButton ||
                     ball->bShootButtonFinished || ball->pressiPhoneShootButtonEnded;
            }),
            -1);
}

TEST_F(ButtonsTest, ARelayWithoutABallDoesNothing) {
  auto batch = engine.batch();
  kick::GameObject& o = engine.create_object("Relays");
  o.add_component<Pass_Script>();
  auto& shoot = o.add_component<Shoot_Script>();
  shoot.sphere = &engine.create_object("not a ball");
  Constants::pass = true;
  engine.run_frames(2);
  EXPECT_TRUE(Constants::pass);
}

// The HUD's Pass button, pressed with a real touch: button → handler → relay → ball.
TEST_F(ButtonsTest, ATouchOnThePassButtonDrivesTheBall) {
  add_ball_and_relays(true);
  kick::test::FrameInput input;
  engine.set_input_source(&input);
  engine.add_system<kick::EventSystem>();
  {
    auto batch = engine.batch();
    kick::GameObject& hud = engine.create_object("Canvas");
    hud.add_component<kick::Canvas>();
    kick::GameObject& pass = engine.create_object("Pass", &hud);
    auto& r = pass.add_component<kick::RectTransform>();
    r.anchor_min = r.anchor_max = r.pivot = {0, 0};
    r.size_delta = {120, 120};
    r.set_anchored_position({1100, 80});
    pass.add_component<kick::Image>();
    auto& button = pass.add_component<kick::Button>();
    button.on_down.push_back([this] { controls->PassButtonDown(); });
    button.on_up.push_back([this] { controls->PassButtonUp(); });
  }
  engine.step_frame();
  input.queue.push_back([](kick::Input& in) { in.touch_down(3, {1150, 130}); });
  int pressed = frames_until([&] { return ball->bPassButton; });
  EXPECT_TRUE(pressed == 1 || pressed == 2) << pressed;
  input.queue.push_back([](kick::Input& in) { in.touch_up(3, {1150, 130}); });
  int released = frames_until([&] { return !ball->bPassButton; });
  EXPECT_TRUE(released == 1 || released == 2) << released;
  EXPECT_FALSE(Constants::pass);
}

}  // namespace
}  // namespace input_test
