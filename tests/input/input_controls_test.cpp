/*
 * Checks how presses become what the match is told to do. The first group works the on-screen
 * buttons: handlers set shared flags in Constants, listeners hear of presses, and relay components
 * pass the flags on to a target each frame. ReadIntent is then tried from a table in which keys,
 * axes and relays must end in equal PlayerIntent values. Last, one PauseGate is walked through a
 * fixed run of frames, where the result of a step depends on what was held in the steps before it.
 */
#include "input/input_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/player_intent.h"
#include "input_test_support.h"

namespace game {

namespace input_test {
namespace {

// Stands where the ball would: takes what the relays deliver.
class RelayTarget : public kick::Behaviour, public ButtonRelayTarget {
 public:
  void RelayPass(bool down) override { passes.push_back(down); }
  void RelayShotReleased(bool released) override { shots.push_back(released); }
  std::vector<bool> passes, shots;  // one delivery each per frame
};

// Shared set-up: one engine with the button component on its own object. The engine owns that
// component, so the raw pointer is valid only as long as the engine member. Globals is declared
// first and therefore outlives the engine, which keeps log output quiet during teardown too.
class ButtonsTest : public ::testing::Test {
 protected:
  ButtonsTest() {
    auto batch = engine.batch();
    controls = &engine.create_object("HudMenu").add_component<InputControls>();
  }

  Globals globals;
  kick::Engine engine;
  InputControls* controls = nullptr;
};

TEST_F(ButtonsTest, HandlersFollowTheButtonsWithoutATutorial) {
  controls->PassButtonDown();
  EXPECT_TRUE(Constants::pass);
  EXPECT_FALSE(Constants::shoot);
  // Pass is still held here, so the checks that follow show that the two flags change
  // independently of each other.
  controls->ShootButtonDown();
  EXPECT_TRUE(Constants::shoot);
  controls->PassButtonUp();
  EXPECT_FALSE(Constants::pass);
  EXPECT_TRUE(Constants::shoot);
  controls->ShootButtonUp();
  EXPECT_FALSE(Constants::shoot);
}

TEST_F(ButtonsTest, ARelayWithoutABallDoesNothing) {
  auto batch = engine.batch();
  kick::GameObject& o = engine.create_object("Relays");
  o.add_component<Pass_Script>();
  auto& shoot = o.add_component<Shoot_Script>();
  // The two relays cover two different gaps: Pass_Script has no sphere set at all, while
  // Shoot_Script points to an object that carries no target component.
  shoot.sphere = &engine.create_object("not a ball");
  // A raised flag gives the relay something to deliver. It must still be up after two frames, so a
  // relay that finds no receiver may not consume it.
  Constants::pass = true;
  engine.run_frames(2);
  EXPECT_TRUE(Constants::pass);
}

// Listeners hear of a press after its flag is set, and only of a press.
TEST_F(ButtonsTest, ListenersAreToldOfEachPressAfterItsFlagIsSet) {
  std::vector<std::string> heard;
  // The text is chosen while the listener runs, so a call made before the flag was set would be
  // recorded as "pass?" and fail the comparison below.
  controls->on_pass_down.push_back([&] { heard.push_back(Constants::pass ? "pass" : "pass?"); });
  controls->on_shoot_down.push_back(
      [&] { heard.push_back(Constants::shoot ? "shoot" : "shoot?"); });
  controls->PassButtonDown();
  controls->PassButtonUp();
  controls->ShootButtonDown();
  controls->ShootButtonUp();
  controls->PassButtonDown();
  EXPECT_EQ(heard, (std::vector<std::string>{"pass", "shoot", "pass"}));
}

TEST_F(ButtonsTest, TheRelaysDeliverTheFlagsEveryFrameToWhatTheyServe) {
  // Kept outside the batch scope because it is read after the frames; the component itself belongs
  // to the engine.
  RelayTarget* target = nullptr;
  {
    auto batch = engine.batch();
    kick::GameObject& ball = engine.create_object("Ball");
    target = &ball.add_component<RelayTarget>();
    kick::GameObject& o = engine.create_object("Relays");
    o.add_component<Pass_Script>().sphere = &ball;
    o.add_component<Shoot_Script>().sphere = &ball;
  }
  // Three frames give three deliveries per relay. Both flags are down in the first, only pass is
  // up in the second, and only shoot is up in the third, which gives false, true, false for passes
  // and false, false, true for shots.
  engine.step_frame();
  controls->PassButtonDown();
  engine.step_frame();
  controls->ShootButtonDown();
  controls->PassButtonUp();
  engine.step_frame();
  EXPECT_EQ(target->passes, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(target->shots, (std::vector<bool>{false, false, true}));
}

// Every device ends up in the same intent: the keys, the named axes (stick, keys, pad) and
// the relayed on-screen buttons; a tap aiming a pass holds the stick.
TEST(PlayerIntent, EveryControlReachesTheSameIntent) {
  // One row per control. The relays are listed as pass, shoot held, shoot let go, and the expected
  // intent as horizontal, vertical, pass, shoot_charging, shoot. An empty pair of braces means all
  // zero and false.
  struct Case {
    const char* what;
    float axis_h, axis_v;
    bool space, ctrl_held, ctrl_released;
    ButtonRelays relays;
    bool stick_held;
    PlayerIntent expected;
  } cases[] = {
      {"nothing", 0, 0, false, false, false, {}, false, {}},
      {"steering", 0.5f, -1, false, false, false, {}, false, {0.5f, -1, false, false, false}},
      {"steering while a tap aims", 0.5f, -1, false, false, false, {}, true, {}},
      {"space passes", 0, 0, true, false, false, {}, false, {0, 0, true, false, false}},
      {"the Pass button",
       0,
       0,
       false,
       false,
       false,
       {true, false, false},
       false,
       {0, 0, true, false, false}},
      {"ctrl charges", 0, 0, false, true, false, {}, false, {0, 0, false, true, false}},
      {"the Shoot button held",
       0,
       0,
       false,
       false,
       false,
       {false, true, false},
       false,
       {0, 0, false, true, false}},
      {"ctrl let go shoots", 0, 0, false, false, true, {}, false, {0, 0, false, false, true}},
      {"the Shoot button let go",
       0,
       0,
       false,
       false,
       false,
       {false, false, true},
       false,
       {0, 0, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Globals and engine are made anew for each row, so no key, axis value or registration carries
    // over from the row before.
    Globals globals;
    kick::Engine engine;
    VirtualInput::Bind(engine);
    kick::Input& in = engine.input();
    in.set_axis("Horizontal", c.axis_h);
    in.set_axis("Vertical", c.axis_v);
    if (c.space) in.press(kick::Key::Space);
    // A key must be down before it can be let go, so the released case starts with the same press
    // as the held one.
    if (c.ctrl_held || c.ctrl_released) in.press(kick::Key::LeftControl);
    if (c.ctrl_released) {
      // The new frame separates the press from the release. The intent is then read in the frame
      // of the release, where shoot is expected and charging has ended.
      in.begin_frame(1);
      in.release(kick::Key::LeftControl);
    }
    const PlayerIntent got = ReadIntent(in, c.relays, c.stick_held);
    EXPECT_FLOAT_EQ(got.horizontal, c.expected.horizontal);
    EXPECT_FLOAT_EQ(got.vertical, c.expected.vertical);
    EXPECT_EQ(got.pass, c.expected.pass);
    EXPECT_EQ(got.shoot_charging, c.expected.shoot_charging);
    EXPECT_EQ(got.shoot, c.expected.shoot);
  }
}

// What is pressed or held during a pause stays the pause screen's: the match reads nothing
// while the time is held, and a key or the steering held through the resume counts only
// from when it has been let go; the on-screen buttons, hidden under the pause, are fresh.
TEST(PauseGate, InputDuringAPauseNeverReachesTheMatch) {
  // One frame of the story. Rows build on each other and can't be reordered: space stays down from
  // the first row to the sixth, and the steering stays at 1 from the third to the seventh. The
  // steering therefore reads 0 after the resume until the eighth row returns it to 0, and 0.5
  // counts again in the tenth.
  struct Step {
    const char* what;
    bool paused;
    bool space, ctrl;  // held this frame
    float steer;       // the horizontal axis
    bool relay_pass;
    PlayerIntent expected;
  } steps[] = {
      {"playing: space passes", false, true, false, 0, false, {0, 0, true, false, false}},
      {"paused with space still down", true, true, false, 0, false, {}},
      {"a pass pressed on the pause screen", true, true, true, 1, false, {}},
      {"resumed, still held", false, true, true, 1, false, {}},
      {"ctrl let go after the resume shoots nothing", false, true, false, 1, false, {}},
      {"the Pass button is fresh", false, true, false, 1, true, {0, 0, true, false, false}},
      {"space let go", false, false, false, 1, false, {}},
      {"the steering let go", false, false, false, 0, false, {}},
      {"space pressed anew", false, true, false, 0, false, {0, 0, true, false, false}},
      {"the steering anew", false, false, false, 0.5f, false, {0.5f, 0, false, false, false}},
      {"ctrl held anew charges", false, false, true, 0, false, {0, 0, false, true, false}},
  };
  Globals globals;
  kick::Engine engine;
  VirtualInput::Bind(engine);
  kick::Input& in = engine.input();
  // A single gate serves all steps, because it has to remember which inputs were held through the
  // pause.
  PauseGate gate;
  double now = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // The frame begins before the keys change, so that presses and releases belong to the step
    // being checked.
    in.begin_frame(now += 1.0 / 60);
    // Turns the wanted state into key events, sent only on a change. Space is true in the first
    // six rows yet is pressed just once, as a real held key would be.
    auto hold = [&](kick::Key k, bool down) {
      if (down && !in.key(k)) in.press(k);
      if (!down && in.key(k)) in.release(k);
    };
    hold(kick::Key::Space, s.space);
    hold(kick::Key::LeftControl, s.ctrl);
    in.set_axis("Horizontal", s.steer);
    const PlayerIntent got = gate.Read(in, {s.relay_pass, false, false}, false, s.paused);
    // Only the horizontal axis is steered in these steps, so the vertical one isn't compared.
    EXPECT_FLOAT_EQ(got.horizontal, s.expected.horizontal);
    EXPECT_EQ(got.pass, s.expected.pass);
    EXPECT_EQ(got.shoot_charging, s.expected.shoot_charging);
    EXPECT_EQ(got.shoot, s.expected.shoot);
  }
}

}  // namespace
}  // namespace input_test

}  // namespace game
