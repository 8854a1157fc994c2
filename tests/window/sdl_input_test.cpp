// Device events as the engine's input, through SDL's own queue: each case pushes SDL
// events and runs a frame, whose input pump drains them.

#include "window/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/core/engine.h"

namespace {

using kick::Key;
using kick::TouchPhase;
using kick::window::SdlInput;

// Fixture for the cases below: its static builders make raw SDL events, frame() queues them and
// steps the engine, and the checks then read the engine's input, or SdlInput itself for what the
// window loop asks of it. GoogleTest builds a new fixture for each case, so the engine and input
// start fresh, but SDL and its event queue are shared by the whole suite.
class SdlInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Set before SDL_Init so that SDL finds it in the environment; the last argument replaces a
    // value already set there.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    // The queue outlives each case, so events left by an earlier one would otherwise reach this
    // one's first frame.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The position checks rest on this size: the height turns SDL's downward y into an upward one,
    // and both sides scale a finger's 0 to 1 coordinates.
    engine_.screen() = {1280, 720};
    engine_.set_input_source(&input_);
  }
  // input_ is declared after engine_ and so is destroyed first; detaching it here keeps the engine
  // from holding a pointer to a dead source.
  void TearDown() override { engine_.set_input_source(nullptr); }

  // Queues events for the next frame and runs it.
  void frame(std::vector<SDL_Event> events = {}) {
    // SDL_PushEvent copies the event into the queue and returns 1 when it was added. A failed
    // ASSERT leaves only this function, before the frame is stepped, and it compiles only while
    // the function returns void.
    for (SDL_Event& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    engine_.step_frame();
  }
  const kick::Input& in() { return engine_.input(); }

  // Only the scancode is filled in, not the keysym's sym, so the cases exercise the physical key
  // whatever the keyboard layout.
  static SDL_Event key(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
  }
  // The type decides which member of the event union is written, so button has no effect on a
  // motion event. A which of 0 is an ordinary mouse, while SDL_TOUCH_MOUSEID marks a mouse event
  // that SDL made from a touch.
  static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                         Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = button;
      e.button.which = which;
    }
    return e;
  }
  // x and y are fractions of the window from its top left, as SDL reports fingers, not pixels. The
  // default touch id is an ordinary device, distinct from SDL_MOUSE_TOUCHID.
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event pad_button(int pad, Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = button;
    return e;
  }
  // SDL sticks run from -32768 to 32767 with y growing downwards; triggers run from 0 to 32767.
  static SDL_Event pad_axis(int pad, Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
  }
  // For a removal, which is the same instance id that the button and axis events carry, so the pad
  // number must match the one used to press.
  static SDL_Event pad_removed(int pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    return e;
  }
  static SDL_Event window_event(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }

  kick::Engine engine_;
  SdlInput input_;
};

// Each case takes three frames: press, repeat, release. The release matters to the next case too,
// since both Enter keys and both Shift keys share one engine key and a leftover hold would hide
// the second one's key_down.
TEST_F(SdlInputTest, KeysPressTheEngineKeysByPosition) {
  struct Case {
    SDL_Scancode code;
    Key key;
  };
  const Case cases[] = {
      {SDL_SCANCODE_SPACE, Key::Space},
      {SDL_SCANCODE_LCTRL, Key::LeftControl},
      {SDL_SCANCODE_ESCAPE, Key::Escape},
      {SDL_SCANCODE_LEFT, Key::Left},
      {SDL_SCANCODE_RIGHT, Key::Right},
      {SDL_SCANCODE_UP, Key::Up},
      {SDL_SCANCODE_DOWN, Key::Down},
      {SDL_SCANCODE_W, Key::W},
      {SDL_SCANCODE_A, Key::A},
      {SDL_SCANCODE_S, Key::S},
      {SDL_SCANCODE_D, Key::D},
      {SDL_SCANCODE_F11, Key::F11},
      {SDL_SCANCODE_RETURN, Key::Enter},
      {SDL_SCANCODE_KP_ENTER, Key::Enter},
      {SDL_SCANCODE_BACKSPACE, Key::Backspace},
      {SDL_SCANCODE_TAB, Key::Tab},
      {SDL_SCANCODE_LSHIFT, Key::Shift},
      {SDL_SCANCODE_RSHIFT, Key::Shift},
      {SDL_SCANCODE_HOME, Key::Home},
      {SDL_SCANCODE_END, Key::End},
      {SDL_SCANCODE_DELETE, Key::Delete},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.code));
    frame({key(c.code, true)});
    EXPECT_TRUE(in().key_down(c.key));
    EXPECT_TRUE(in().key(c.key));
    // The key must stay held through a repeat without a second key_down, or holding it would act
    // again and again.
    frame({key(c.code, true, /*repeat=*/true)});
    EXPECT_TRUE(in().key(c.key));
    EXPECT_FALSE(in().key_down(c.key)) << "a key repeat is no new press";
    frame({key(c.code, false)});
    EXPECT_TRUE(in().key_up(c.key));
    EXPECT_FALSE(in().key(c.key));
  }
  frame({key(SDL_SCANCODE_RCTRL, true)});
  EXPECT_FALSE(in().key(Key::LeftControl)) << "only the left Control shoots";
}

TEST_F(SdlInputTest, AKeyTappedWithinOneFrameIsHeldForThatFrame) {
  // A page gets every event between two frames at once: a quick tap comes as a press and
  // its release together, and the game must still see the key for a frame.
  frame({key(SDL_SCANCODE_SPACE, true), key(SDL_SCANCODE_SPACE, false), key(SDL_SCANCODE_W, true)});
  EXPECT_TRUE(in().key_down(Key::Space));
  EXPECT_TRUE(in().key(Key::Space));
  EXPECT_TRUE(in().key(Key::W)) << "other keys are not held back";
  // Only W has an event here. Space's release, held back from the previous frame, must come out
  // now as key_up, while W's takes effect at once because W was not pressed in this same frame.
  frame({key(SDL_SCANCODE_W, false)});
  EXPECT_TRUE(in().key_up(Key::Space));
  EXPECT_FALSE(in().key(Key::Space));
  EXPECT_FALSE(in().key(Key::W));
  // A frame without events still moves the state on: key_up lasts for one frame only.
  frame({});
  EXPECT_FALSE(in().key_up(Key::Space));
}

TEST_F(SdlInputTest, ArrowsAndWasdDriveThePlatformAxes) {
  struct Case {
    std::vector<SDL_Scancode> held;
    float horizontal, vertical;
  };
  // Opposite keys cancel to 0, two keys for the same side still give -1 and not -2, and a diagonal
  // keeps 1 on both axes instead of being scaled to unit length.
  const Case cases[] = {
      {{}, 0, 0},
      {{SDL_SCANCODE_RIGHT}, 1, 0},
      {{SDL_SCANCODE_A}, -1, 0},
      {{SDL_SCANCODE_UP, SDL_SCANCODE_D}, 1, 1},
      {{SDL_SCANCODE_S}, 0, -1},
      {{SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, 0, 0},
      {{SDL_SCANCODE_LEFT, SDL_SCANCODE_A}, -1, 0},
      {{SDL_SCANCODE_W, SDL_SCANCODE_DOWN}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.held.size() << " keys, want " << c.horizontal << ", " << c.vertical);
    std::vector<SDL_Event> down;
    for (auto code : c.held) down.push_back(key(code, true));
    frame(down);
    // Compared exactly: keys give the full value in the frame they are pressed and 0 in the frame
    // they are released, with no ramp between.
    EXPECT_EQ(in().axis("Horizontal"), c.horizontal);
    EXPECT_EQ(in().axis("Vertical"), c.vertical);
    std::vector<SDL_Event> up;
    for (auto code : c.held) up.push_back(key(code, false));
    frame(up);
    EXPECT_EQ(in().axis("Horizontal"), 0);
    EXPECT_EQ(in().axis("Vertical"), 0);
  }
}

// The config file's keys: a moved action answers to its new key only, the arrows stay.
TEST_F(SdlInputTest, BoundKeysReplaceTheDefaultsOfTheirActions) {
  kick::window::KeyBindings bindings;
  bindings.keys[kick::window::KeyBindings::pass] = "P";
  bindings.keys[kick::window::KeyBindings::up] = "I";
  bindings.keys[kick::window::KeyBindings::fullscreen] = "F";
  input_.set_bindings(bindings);
  // Answered straight after set_bindings, without a frame in between.
  EXPECT_EQ(input_.fullscreen_key(), SDL_SCANCODE_F);

  frame({key(SDL_SCANCODE_P, true)});
  EXPECT_TRUE(in().key(Key::Space));
  // P goes up as Space goes down, so a default key that was still bound would keep Key::Space held
  // here.
  frame({key(SDL_SCANCODE_P, false), key(SDL_SCANCODE_SPACE, true)});
  EXPECT_FALSE(in().key(Key::Space));
  frame({key(SDL_SCANCODE_SPACE, false), key(SDL_SCANCODE_I, true)});
  EXPECT_EQ(in().axis("Vertical"), 1);
  frame({key(SDL_SCANCODE_I, false), key(SDL_SCANCODE_W, true)});
  EXPECT_EQ(in().axis("Vertical"), 0);
  // The up action was moved from W to I, yet the arrow still drives the axis.
  frame({key(SDL_SCANCODE_W, false), key(SDL_SCANCODE_UP, true)});
  EXPECT_EQ(in().axis("Vertical"), 1);
  frame({key(SDL_SCANCODE_UP, false)});
}

// One press followed through its life: Began, Moved, Ended, then gone. The touch is fetched again
// after each frame instead of keeping the first pointer.
TEST_F(SdlInputTest, LeftMouseButtonIsFingerZeroFromTheBottomLeft) {
  frame({mouse(SDL_MOUSEMOTION, 10, 10)});
  EXPECT_EQ(in().touch_count(), 0) << "hovering is no touch";
  frame({mouse(SDL_MOUSEBUTTONDOWN, 100, 20, SDL_BUTTON_RIGHT)});
  EXPECT_EQ(in().touch_count(), 0) << "only the left button touches";

  frame({mouse(SDL_MOUSEBUTTONDOWN, 100, 20)});
  ASSERT_EQ(in().touch_count(), 1);
  const kick::Touch* t = in().touch(0);
  EXPECT_EQ(t->finger_id, 0);
  EXPECT_EQ(t->phase, TouchPhase::Began);
  // A mouse pixel is taken at its centre and y is flipped: (100, 20) becomes (100.5, 720 - 20.5 =
  // 699.5).
  EXPECT_FLOAT_EQ(t->position.x, 100.5f);
  EXPECT_FLOAT_EQ(t->position.y, 720 - 20.5f);

  frame({mouse(SDL_MOUSEMOTION, 300, 700)});
  EXPECT_EQ(in().touch(0)->phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(in().touch(0)->position.y, 720 - 700.5f);

  frame({mouse(SDL_MOUSEBUTTONUP, 300, 700)});
  EXPECT_EQ(in().touch(0)->phase, TouchPhase::Ended);
  frame({mouse(SDL_MOUSEMOTION, 400, 400)});
  EXPECT_EQ(in().touch_count(), 0) << "moving after the release touches nothing";
}

TEST_F(SdlInputTest, FingersMapToPixelsWithIdsAfterTheMouse) {
  // Engine ids follow the order of arrival, not SDL's own numbers: 7001 comes first and gets
  // kFirstFingerId, 9 gets the one after. The mouse keeps 0, so it can be down together with
  // fingers.
  frame({mouse(SDL_MOUSEBUTTONDOWN, 0, 0), finger(SDL_FINGERDOWN, 7001, 0.25f, 0.25f),
         finger(SDL_FINGERDOWN, 9, 0.5f, 1.0f)});
  ASSERT_EQ(in().touch_count(), 3);
  EXPECT_EQ(in().touch(0)->finger_id, 0);
  EXPECT_EQ(in().touch(1)->finger_id, SdlInput::kFirstFingerId);
  EXPECT_EQ(in().touch(2)->finger_id, SdlInput::kFirstFingerId + 1);
  // x is 0.25 * 1280 = 320; y is flipped after scaling, (1 - 0.25) * 720 = 540.
  EXPECT_FLOAT_EQ(in().touch(1)->position.x, 320);
  EXPECT_FLOAT_EQ(in().touch(1)->position.y, 540) << "a quarter down is three quarters up";
  EXPECT_FLOAT_EQ(in().touch(2)->position.y, 0);

  // The events come in the opposite order to the presses, yet each touch keeps its index. The
  // lifted finger is still listed this frame, as Ended.
  frame({finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f), finger(SDL_FINGERUP, 7001, 0.25f, 0.25f)});
  EXPECT_EQ(in().touch(2)->phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(in().touch(2)->position.y, 360);
  EXPECT_EQ(in().touch(1)->phase, TouchPhase::Ended);

  frame({finger(SDL_FINGERDOWN, 12345, 0.1f, 0.1f)});
  // The mouse and finger 9 are still down, so the newest touch is the last one. It gets the id
  // that 7001 gave up, not one past the highest in use.
  const kick::Touch* again = in().touch(in().touch_count() - 1);
  EXPECT_EQ(again->finger_id, SdlInput::kFirstFingerId) << "the freed id is reused";
}

// SDL can mirror a touch as mouse events and a mouse as touch events, marking the copies with
// these special ids. Both copies must be dropped, or one press would count as two touches.
TEST_F(SdlInputTest, TouchesArriveOnceAsFingersNotAlsoAsTheMouse) {
  frame({mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
         finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)});
  EXPECT_EQ(in().touch_count(), 0);
}

TEST_F(SdlInputTest, ControllerButtonsAreTheActionKeys) {
  struct Case {
    Uint8 button;
    Key key;
  };
  // A is listed twice because one press holds two engine keys, Space for play and PadA for menus.
  // Start and Back share Escape.
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_A, Key::Space},
      {SDL_CONTROLLER_BUTTON_X, Key::LeftControl},
      {SDL_CONTROLLER_BUTTON_START, Key::Escape},
      {SDL_CONTROLLER_BUTTON_BACK, Key::Escape},
      // For the menus, beside what they do in a match.
      {SDL_CONTROLLER_BUTTON_A, Key::PadA},
      {SDL_CONTROLLER_BUTTON_B, Key::PadB},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::PadLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::PadRight},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::PadUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::PadDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.button));
    frame({pad_button(3, c.button, true)});
    EXPECT_TRUE(in().key_down(c.key));
    frame({pad_button(3, c.button, false)});
    EXPECT_TRUE(in().key_up(c.key));
  }
  // B has a menu key only and must not set off any of the match actions.
  frame({pad_button(3, SDL_CONTROLLER_BUTTON_B, true)});
  EXPECT_FALSE(in().key(Key::Space) || in().key(Key::LeftControl) || in().key(Key::Escape));
}

TEST_F(SdlInputTest, ShootIsHeldWhileAnyOfItsControlsIs) {
  // The keyboard, the X button and the right trigger all hold the same key: letting go of
  // one must not release a shot another still charges.
  frame({key(SDL_SCANCODE_LCTRL, true), pad_button(1, SDL_CONTROLLER_BUTTON_X, true)});
  // The trigger joins while the other two still hold the key, so the next frame can release both
  // and leave it as the only holder.
  frame({pad_axis(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000)});
  frame({key(SDL_SCANCODE_LCTRL, false), pad_button(1, SDL_CONTROLLER_BUTTON_X, false)});
  EXPECT_TRUE(in().key(Key::LeftControl));
  EXPECT_FALSE(in().key_up(Key::LeftControl));
  // The trigger need not return to exactly 0: a value of 1000 already counts as let go.
  frame({pad_axis(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1000)});
  EXPECT_TRUE(in().key_up(Key::LeftControl)) << "the last holder let go: the shot goes";
  EXPECT_FALSE(in().key(Key::LeftControl));
}

TEST_F(SdlInputTest, LeftStickHasADeadZoneAndYieldsToKeys) {
  struct Case {
    Sint16 x, y;
    float horizontal, vertical;
  };
  const Sint16 full = 32767;
  const auto dz = SdlInput::kStickDeadZone;
  const Case cases[] = {
      {static_cast<Sint16>(full * dz * 0.9f), 0, 0, 0},  // resting drift
      {full, 0, 1, 0},
      {0, static_cast<Sint16>(-full), 0, 1},  // pushed up: SDL's y points down
      {static_cast<Sint16>(-full * (dz + (1 - dz) / 2)), 0, -0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    // Both axes are sent every time, so a case never inherits the other axis from the one before.
    // The tolerance below covers the rounding to Sint16.
    frame(
        {pad_axis(2, SDL_CONTROLLER_AXIS_LEFTX, c.x), pad_axis(2, SDL_CONTROLLER_AXIS_LEFTY, c.y)});
    EXPECT_NEAR(in().axis("Horizontal"), c.horizontal, 1e-3);
    EXPECT_NEAR(in().axis("Vertical"), c.vertical, 1e-3);
  }
  // The stick says 1 and the key -1; the result is the key's -1, not their sum of 0.
  frame({pad_axis(2, SDL_CONTROLLER_AXIS_LEFTX, full), key(SDL_SCANCODE_A, true)});
  EXPECT_EQ(in().axis("Horizontal"), -1) << "a key held wins over the stick";
  // No new axis event is sent: the stick's last value was remembered under the key and takes over
  // again once the key is up.
  frame({key(SDL_SCANCODE_A, false)});
  EXPECT_NEAR(in().axis("Horizontal"), 1, 1e-3);
}

TEST_F(SdlInputTest, AnUnpluggedControllerLetsGo) {
  frame({pad_button(5, SDL_CONTROLLER_BUTTON_A, true),
         pad_axis(5, SDL_CONTROLLER_AXIS_LEFTX, 32767)});
  ASSERT_TRUE(in().key(Key::Space));
  // No button release or centred axis comes from the pad, so the removal alone must let go of what
  // it held, with a proper key_up for the game.
  frame({pad_removed(5)});
  EXPECT_TRUE(in().key_up(Key::Space));
  EXPECT_EQ(in().axis("Horizontal"), 0);
}

TEST_F(SdlInputTest, GamepadInUseUntilTheNextPressOnTheScreen) {
  EXPECT_FALSE(input_.gamepad_in_use());
  frame({pad_axis(0, SDL_CONTROLLER_AXIS_LEFTX, 2000)});
  EXPECT_FALSE(input_.gamepad_in_use()) << "drift inside the dead zone is no play";
  frame({pad_axis(0, SDL_CONTROLLER_AXIS_LEFTX, 30000)});
  EXPECT_TRUE(input_.gamepad_in_use());
  // A key press does not end gamepad use, and neither does moving the mouse with no button down;
  // only a press on the screen does, as the next frame shows.
  frame({key(SDL_SCANCODE_SPACE, true), mouse(SDL_MOUSEMOTION, 5, 5)});
  EXPECT_TRUE(input_.gamepad_in_use()) << "keys and hovering keep the controls put away";
  frame({mouse(SDL_MOUSEBUTTONDOWN, 5, 5)});
  EXPECT_FALSE(input_.gamepad_in_use());
  frame({mouse(SDL_MOUSEBUTTONUP, 5, 5), pad_button(0, SDL_CONTROLLER_BUTTON_A, true)});
  EXPECT_TRUE(input_.gamepad_in_use());
  frame({finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)});
  EXPECT_FALSE(input_.gamepad_in_use());
}

// Keys put the on-screen controls away as a controller does, until the next press on the
// screen; a key's release or the mouse hovering does not bring them back.
TEST_F(SdlInputTest, KeysOrAControllerPutTheOnScreenControlsAwayUntilTheNextPress) {
  // The controls are wanted from the start, before any input. Unlike gamepad_in_use(), this answer
  // also changes on a key press.
  EXPECT_TRUE(input_.on_screen_controls_wanted());
  frame({key(SDL_SCANCODE_SPACE, true)});
  EXPECT_FALSE(input_.on_screen_controls_wanted());
  frame({key(SDL_SCANCODE_SPACE, false), mouse(SDL_MOUSEMOTION, 5, 5)});
  EXPECT_FALSE(input_.on_screen_controls_wanted());
  frame({mouse(SDL_MOUSEBUTTONDOWN, 5, 5)});
  EXPECT_TRUE(input_.on_screen_controls_wanted());
  frame({mouse(SDL_MOUSEBUTTONUP, 5, 5), key(SDL_SCANCODE_LEFT, true)});
  EXPECT_FALSE(input_.on_screen_controls_wanted());
  frame({finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)});
  EXPECT_TRUE(input_.on_screen_controls_wanted());
  frame({pad_button(0, SDL_CONTROLLER_BUTTON_A, true)});
  EXPECT_FALSE(input_.on_screen_controls_wanted());
}

TEST_F(SdlInputTest, LosingFocusLetsGoOfEverything) {
  frame({key(SDL_SCANCODE_SPACE, true), key(SDL_SCANCODE_RIGHT, true),
         mouse(SDL_MOUSEBUTTONDOWN, 10, 10)});
  // No release events are sent. The touch ends as Canceled rather than Ended, so the game can tell
  // an interruption from a finger lifted on purpose.
  frame({window_event(SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_FALSE(in().key(Key::Space));
  EXPECT_EQ(in().axis("Horizontal"), 0);
  EXPECT_EQ(in().touch(0)->phase, TouchPhase::Canceled);
  // The releases go to whichever window has the focus; coming back starts clean.
  frame({window_event(SDL_WINDOWEVENT_FOCUS_GAINED), key(SDL_SCANCODE_SPACE, true)});
  EXPECT_TRUE(in().key_down(Key::Space));
  // No button release was ever sent, so a button still remembered as down would turn this motion
  // into a touch.
  frame({mouse(SDL_MOUSEMOTION, 50, 50)});
  EXPECT_EQ(in().touch_count(), 0);
}

TEST_F(SdlInputTest, EveryEventReachesTheLoopAfterTheInput) {
  std::vector<Uint32> seen;
  bool space_held_when_seen = false;
  // The hook runs for each event after SdlInput has applied it, so the handler can already read
  // the new key state. It captures locals by reference, so no frame may run once this case has
  // returned.
  input_.on_event = [&](const SDL_Event& e) {
    seen.push_back(e.type);
    if (e.type == SDL_KEYDOWN) space_held_when_seen = engine_.input().key(Key::Space);
  };
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  frame({key(SDL_SCANCODE_SPACE, true), window_event(SDL_WINDOWEVENT_SIZE_CHANGED), quit});
  // The exact comparison checks order and count, and that events the input has no key for, such as
  // SDL_QUIT, are passed on as well.
  EXPECT_EQ(seen, (std::vector<Uint32>{SDL_KEYDOWN, SDL_WINDOWEVENT, SDL_QUIT}));
  EXPECT_TRUE(space_held_when_seen);
}

TEST_F(SdlInputTest, TypedTextReachesTheInput) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, "Gol!", sizeof e.text.text);
  frame({e});
  EXPECT_EQ(in().text_typed(), "Gol!");
}

// The left stick also acts as a direction pad for the menus, apart from the analogue axes.
TEST_F(SdlInputTest, TheStickPushedWellOverPressesOneDirectionAtATime) {
  const Sint16 full = 32767;
  auto stick = [](Sint16 x, Sint16 y) {
    return std::vector<SDL_Event>{pad_axis(0, SDL_CONTROLLER_AXIS_LEFTX, x),
                                  pad_axis(0, SDL_CONTROLLER_AXIS_LEFTY, y)};
  };
  // Gives the direction key now held, with Key::Count standing for none.
  auto pushed = [&] {
    for (Key k : {Key::PadLeft, Key::PadRight, Key::PadUp, Key::PadDown})
      if (in().key(k)) return k;
    return Key::Count;
  };
  struct Case {
    float x, y;  // of the stick's travel; y points down
    Key held;
  };
  // The cases run in order on one stick without a reset, so each depends on the last: 0.3 from
  // rest presses nothing, 0.6 presses right, 0.4 keeps it and 0.2 lets go. From up, the stick then
  // goes straight to left with no centred frame between.
  const Case cases[] = {
      {0.3f, 0, Key::Count},        // steering, not a push
      {0.6f, 0.2f, Key::PadRight},  // the dominant axis
      {0.4f, 0.2f, Key::PadRight},  // held until it falls well back
      {0.2f, 0.1f, Key::Count},     {0.1f, -0.7f, Key::PadUp},
      {-0.8f, -0.3f, Key::PadLeft},  // straight over to another direction
      {0, 0.9f, Key::PadDown},      {0, 0, Key::Count},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    frame(stick(static_cast<Sint16>(c.x * full), static_cast<Sint16>(c.y * full)));
    EXPECT_EQ(pushed(), c.held);
  }
}

TEST_F(SdlInputTest, AnInputMethodsCompositionStaysUntilTheTextIsCommitted) {
  SDL_Event edit{};
  edit.type = SDL_TEXTEDITING;
  SDL_strlcpy(edit.edit.text, "にほ", sizeof edit.edit.text);
  // The position counts characters, not bytes: 1 lies after the first kana, which takes three
  // bytes in UTF-8.
  edit.edit.start = 1;
  edit.edit.length = 0;
  frame({edit});
  EXPECT_EQ(in().composition(), (kick::Composition{"にほ", 1, 0}));
  frame();
  EXPECT_EQ(in().composition().text, "にほ") << "it lasts across frames";

  SDL_Event ext{};
  ext.type = SDL_TEXTEDITING_EXT;
  // The plain editing event holds its text in a 32-byte array, and these 23 kana need 69 bytes, so
  // the extended event carries a pointer instead. The receiver frees it with SDL_free, so it must
  // come from SDL's allocator and not be a literal.
  ext.editExt.text = SDL_strdup("にほんごのぶんしょうはながくなることがあります");
  ext.editExt.start = 3;
  frame({ext});  // SDL's text, freed by the input
  EXPECT_EQ(in().composition().text, "にほんごのぶんしょうはながくなることがあります");
  EXPECT_EQ(in().composition().cursor, 3);

  SDL_Event commit{};
  commit.type = SDL_TEXTINPUT;
  SDL_strlcpy(commit.text.text, "日本", sizeof commit.text.text);
  // The commit alone both delivers the text and clears the composition; no empty editing event is
  // sent first.
  frame({commit});
  EXPECT_EQ(in().text_typed(), "日本");
  EXPECT_EQ(in().composition().text, "");
}

TEST_F(SdlInputTest, TheMouseHoveringReportsWhereItIsAFingerDoesNot) {
  frame({mouse(SDL_MOUSEMOTION, 100, 20)});
  ASSERT_TRUE(in().pointer_position());
  EXPECT_FLOAT_EQ(in().pointer_position()->y, 720 - 20.5f);
  frame({window_event(SDL_WINDOWEVENT_LEAVE)});
  EXPECT_FALSE(in().pointer_position()) << "out of the window it hovers over nothing";
  // Gives the pointer a position again, so that the check after the finger press cannot pass
  // merely because the mouse had left the window.
  frame({mouse(SDL_MOUSEMOTION, 5, 5)});
  frame({finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)});
  EXPECT_FALSE(in().pointer_position());
}

TEST_F(SdlInputTest, TheGameSwitchesSdlsTextInputThroughTheHook) {
  input_.install_text_entry(engine_.input());
  // Text input may already be active in SDL, so it is switched off first; otherwise the check
  // after start_text_entry could pass without the hook doing anything.
  SDL_StopTextInput();
  // No frame runs between the calls and the checks: the hook switches SDL at once, not at the next
  // input pump.
  engine_.input().start_text_entry({100, 100, 300, 50});
  EXPECT_TRUE(SDL_IsTextInputActive());
  engine_.input().stop_text_entry();
  EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
