// A game controller plugged in through SDL's virtual joystick: its presses and pushes come
// through SDL's device list, controller mapping and event queue, as a real pad's do, and
// reach the game as the keys and axes the match and the menus read.

#include "window/virtual_pad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/engine.h"
#include "window/input_script.h"
#include "window/sdl_input.h"

namespace {

using kick::Device;
using kick::Key;
using kick::window::VirtualPad;

// Checks how controller events become game input, stepping the engine a frame at a time and
// reading keys and axes after the step. One test drives pad_ directly; the other runs a parsed
// script that attaches a pad, holds a button and the stick, and detaches it. Pad changes are made
// before step_frame and checked after it. SDL is started once for the suite, while each test has
// its own engine and input source.
class VirtualPadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Set ahead of SDL_Init, since SDL reads the driver name when it starts video; the dummy
    // driver needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  VirtualPadTest() {
    engine_.screen() = {1280, 720};
    engine_.set_input_source(&input_);
  }
  // Runs while SDL is still up, as SDL_Quit waits for the end of the suite. input_ is destroyed
  // before engine_, so the engine must let go of it first.
  ~VirtualPadTest() override {
    pad_.detach();
    engine_.set_input_source(nullptr);
  }
  const kick::Input& in() { return engine_.input(); }

  kick::Engine engine_;
  kick::window::SdlInput input_;
  VirtualPad pad_;
};

TEST_F(VirtualPadTest, PlaysTheMatchAndWalksTheMenus) {
  ASSERT_TRUE(pad_.attach());
  engine_.step_frame();
  EXPECT_TRUE(input_.gamepad_in_use()) << "plugging a pad in puts the screen's controls away";
  EXPECT_EQ(in().device(), Device::Gamepad);

  // Steering: the left stick, SDL's y pointing down.
  struct Push {
    float x, y;
    float horizontal, vertical;
  };
  // Both axes are written on each round, so no push lingers into the next; a y of -1 must read as
  // Vertical 1. The last row centres the stick again.
  const Push pushes[] = {{1, 0, 1, 0}, {0, -1, 0, 1}, {-1, 0, -1, 0}, {0, 0, 0, 0}};
  for (const Push& p : pushes) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    pad_.set_axis(SDL_CONTROLLER_AXIS_LEFTX, p.x);
    pad_.set_axis(SDL_CONTROLLER_AXIS_LEFTY, p.y);
    engine_.step_frame();
    EXPECT_NEAR(in().axis("Horizontal"), p.horizontal, 1e-3);
    EXPECT_NEAR(in().axis("Vertical"), p.vertical, 1e-3);
  }

  struct Case {
    int button;
    Key key;
  };
  // A is listed twice because one press has to raise both Space and PadA. Each row lets go before
  // the next, so the second press is a new one.
  const Case buttons[] = {{SDL_CONTROLLER_BUTTON_A, Key::Space},        // pass
                          {SDL_CONTROLLER_BUTTON_X, Key::LeftControl},  // shoot
                          {SDL_CONTROLLER_BUTTON_START, Key::Escape},   // pause, resume
                          {SDL_CONTROLLER_BUTTON_A, Key::PadA},
                          {SDL_CONTROLLER_BUTTON_B, Key::PadB},
                          {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::PadUp},
                          {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::PadDown},
                          {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::PadLeft},
                          {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::PadRight}};
  for (const Case& c : buttons) {
    SCOPED_TRACE(
        SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(c.button)));
    pad_.set_button(c.button, true);
    engine_.step_frame();
    EXPECT_TRUE(in().key_down(c.key));
    pad_.set_button(c.button, false);
    engine_.step_frame();
    EXPECT_TRUE(in().key_up(c.key));
  }

  // The right trigger shoots too; at rest it holds nothing.
  EXPECT_FALSE(in().key(Key::LeftControl));
  pad_.set_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
  engine_.step_frame();
  EXPECT_TRUE(in().key_down(Key::LeftControl));
  pad_.set_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  engine_.step_frame();
  EXPECT_TRUE(in().key_up(Key::LeftControl));
}

TEST_F(VirtualPadTest, UnpluggingLetsGoAndBringsTheScreensControlsBack) {
  std::string error;
  auto script = kick::window::InputScript::parse(
      "1 pad attach\n"
      "2 pad down a\n"
      "2 pad axis leftx 1\n"
      "3 pad detach\n"
      "5 pad attach\n",
      &error);
  ASSERT_TRUE(script) << error;
  for (int frame : {1, 2}) {
    script->push_due(frame, nullptr, engine_);
    engine_.step_frame();
  }
  ASSERT_TRUE(in().key(Key::Space));
  ASSERT_NEAR(in().axis("Horizontal"), 1, 1e-3);
  EXPECT_TRUE(input_.gamepad_in_use());

  // The script never lifts a or centres leftx, so the key and the axis can come back to rest only
  // through the loss of the pad.
  script->push_due(3, nullptr, engine_);
  engine_.step_frame();
  EXPECT_FALSE(in().key(Key::Space));
  EXPECT_EQ(in().axis("Horizontal"), 0);
  EXPECT_FALSE(input_.gamepad_in_use()) << "no pad left: the stick and buttons come back";
  EXPECT_EQ(in().device(), Device::Touch);

  // Nothing is due on frame 4, so it is left out.
  script->push_due(5, nullptr, engine_);
  engine_.step_frame();
  EXPECT_TRUE(input_.gamepad_in_use()) << "plugged in again";
  EXPECT_FALSE(in().key(Key::Space)) << "a fresh pad holds nothing";
}

}  // namespace
