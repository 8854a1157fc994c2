// The road of a button press: the HUD's button, its handler, the relay, the ball.

#include <gtest/gtest.h>

#include <functional>

#include "input/input_controls.h"
#include "match/sphere.h"
#include "match/tags.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui_test_support.h"
#include "progress/constants.h"
#include "progress/fresh_run.h"

namespace game {

namespace {

// Runs a ball with no referee, marker or players around it, so what changes its flags here is the
// button path alone.
class BallRelays : public ::testing::Test {
 protected:
  BallRelays() {
    kick::log::set_quiet(true);  // a ball without a match around it says so
    auto batch = engine.batch();
    controls = &engine.create_object("HudMenu").add_component<InputControls>();
  }
  // The quiet setting belongs to the log as a whole, not to this fixture, so it is switched back
  // for the tests that follow.
  ~BallRelays() override { kick::log::set_quiet(false); }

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
    b.set_tag(std::string(match_tags::kBall));
    ball = &b.add_component<Sphere>();
    if (!relays_first) relays();
    // The links wait until both objects exist, because either may be created first.
    pass_relay->sphere = &b;
    shoot_relay->sphere = &b;
  }
  // Frames until `seen` holds, up to `limit`; -1 if never.
  int frames_until(const std::function<bool()>& seen, int limit = 5) {
    // Each round steps before it looks, so a condition that already holds still costs a frame and
    // returns 1, and 0 is never returned.
    for (int frame = 1; frame <= limit; ++frame) {
      engine.step_frame();
      if (seen()) return frame;
    }
    return -1;
  }

  FreshRun run;
  kick::Engine engine;
  InputControls* controls = nullptr;
  Pass_Script* pass_relay = nullptr;
  Shoot_Script* shoot_relay = nullptr;
  Sphere* ball = nullptr;
};

// With the relays first, the ball can sample a request in the frame that relays it. With the ball
// first, it has sampled before the relay runs and sees the request one frame later. Hence one or
// two frames are accepted.
TEST_F(BallRelays, APressReachesTheBallWithinTwoFramesWhateverTheOrder) {
  for (bool relays_first : {true, false}) {
    SCOPED_TRACE(relays_first ? "relays step first" : "ball steps first");
    // These flags are static and outlive the objects, so both are cleared before each order is
    // tried.
    Constants::pass = Constants::shoot = false;
    add_ball_and_relays(relays_first);
    engine.step_frame();
    controls->PassButtonDown();
    int pass_frames = frames_until([&] { return ball->bPassButton; });
    // The lower bound matters: frames_until returns -1 for never, which the upper bound alone
    // would accept.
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
    // Two frames are enough in either order for the relay to write the request again and the ball
    // to sample it.
    engine.run_frames(2);
    EXPECT_TRUE(ball->bPassButton);

    controls->PassButtonUp();
    controls->ShootButtonUp();
    // Both flags must be clear in the same frame, so a request that lingers on one of them keeps
    // the wait going.
    int released = frames_until([&] { return !ball->bPassButton && !ball->bShootButtonFinished; });
    EXPECT_GE(released, 1);
    EXPECT_LE(released, 2);
    EXPECT_FALSE(ball->pressiPhonePassButton);
    EXPECT_FALSE(ball->pressiPhoneShootButtonEnded);
    engine.destroy(ball->game_object());
    // Both relays sit on one object, so destroying it removes the shoot relay too, and the next
    // order starts with a new ball and new relays.
    engine.destroy(pass_relay->game_object());
    engine.step_frame();
  }
}

// The four handlers run between two frames. The relays look only when a frame steps, and by then
// the buttons are up again.
TEST_F(BallRelays, APressReleasedBeforeAnyRelayRanLeavesNoTrace) {
  add_ball_and_relays(false);
  engine.step_frame();
  controls->PassButtonDown();
  controls->ShootButtonDown();
  controls->PassButtonUp();
  controls->ShootButtonUp();
  // Here -1 is the wanted result: none of the flags showed in any of the five frames.
  EXPECT_EQ(frames_until([&] {
              return ball->bPassButton || ball->pressiPhonePassButton ||
                     ball->bShootButtonFinished || ball->pressiPhoneShootButtonEnded;
            }),
            -1);
}

// The HUD's Pass button, pressed with a real touch: button → handler → relay → ball.
TEST_F(BallRelays, ATouchOnThePassButtonDrivesTheBall) {
  add_ball_and_relays(true);
  kick::test::FrameInput input;
  engine.set_input_source(&input);
  // The event system is what carries a touch to the button; the other tests call the handlers
  // directly and do without it.
  engine.add_system<kick::EventSystem>();
  {
    auto batch = engine.batch();
    kick::GameObject& hud = engine.create_object("Canvas");
    hud.add_component<kick::Canvas>();
    kick::GameObject& pass = engine.create_object("Pass", &hud);
    auto& r = pass.add_component<kick::RectTransform>();
    // With anchors and pivot at the zero corner, the button covers 1100 to 1220 across and 80 to
    // 200 up in canvas units, so the touch at (1150, 130) falls inside it.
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
  // The release uses the same touch id, 3, and the same point as the press, so it ends that touch
  // over the button.
  input.queue.push_back([](kick::Input& in) { in.touch_up(3, {1150, 130}); });
  int released = frames_until([&] { return !ball->bPassButton; });
  EXPECT_TRUE(released == 1 || released == 2) << released;
  EXPECT_FALSE(Constants::pass);
}

}  // namespace

}  // namespace game
