/*
 * Turns SDL's events into presses, touches, text and axes for the engine. poll() drains the queue
 * through handle(), which passes controller events on to handle_pad(). Keys and buttons set or
 * clear holder bits through hold(), and sync() compares the bits of the keyboard and all pads with
 * held_, so the engine hears of a key only when its combined state changes. The axes are worked
 * out once the queue is empty, from the state the events left behind. Losing the focus resets the
 * holders and held_ together, as the two must agree.
 */
#include "window/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "window/web_text_entry.h"

namespace kick::window {
namespace {

// Holder bits. Keyboard: the main key and a second one with the same meaning.
constexpr uint32_t kMainKey = 1u << 0;
// With both Shifts down the bits are 3; letting go of the left one leaves 2, so Key::Shift stays
// pressed until the right one comes up too.
constexpr uint32_t kKeypadKey = 1u << 1;
// Controller buttons.
constexpr uint32_t kPadA = 1u << 0;
constexpr uint32_t kPadX = 1u << 1;
// X and the trigger both press LeftControl, so each needs its own bit, or releasing one would let
// go of the other's hold.
constexpr uint32_t kPadTrigger = 1u << 2;
constexpr uint32_t kPadStart = 1u << 3;
constexpr uint32_t kPadBack = 1u << 4;
constexpr uint32_t kPadB = 1u << 5;
constexpr uint32_t kPadDpad = 1u << 6;
constexpr uint32_t kPadStick = 1u << 7;

constexpr float kAxisFull = 32767.0f;

struct KeyBinding {
  SDL_Scancode scancode;  // by position, so WASD stays WASD on any layout
  Key key;
  uint32_t holder;
};

// These are the starting routes, copied by the constructor. A key that set_bindings() can move
// must have a kMainKey row here, since it looks for that holder.
constexpr KeyBinding kKeys[] = {
    {SDL_SCANCODE_SPACE, Key::Space, kMainKey},
    {SDL_SCANCODE_LCTRL, Key::LeftControl, kMainKey},
    {SDL_SCANCODE_ESCAPE, Key::Escape, kMainKey},
    {SDL_SCANCODE_AC_BACK, Key::Escape, kKeypadKey},
    {SDL_SCANCODE_LEFT, Key::Left, kMainKey},
    {SDL_SCANCODE_RIGHT, Key::Right, kMainKey},
    {SDL_SCANCODE_UP, Key::Up, kMainKey},
    {SDL_SCANCODE_DOWN, Key::Down, kMainKey},
    {SDL_SCANCODE_W, Key::W, kMainKey},
    {SDL_SCANCODE_A, Key::A, kMainKey},
    {SDL_SCANCODE_S, Key::S, kMainKey},
    {SDL_SCANCODE_D, Key::D, kMainKey},
    {SDL_SCANCODE_F11, Key::F11, kMainKey},
    {SDL_SCANCODE_RETURN, Key::Enter, kMainKey},
    {SDL_SCANCODE_KP_ENTER, Key::Enter, kKeypadKey},
    {SDL_SCANCODE_BACKSPACE, Key::Backspace, kMainKey},
    {SDL_SCANCODE_TAB, Key::Tab, kMainKey},
    {SDL_SCANCODE_LSHIFT, Key::Shift, kMainKey},
    {SDL_SCANCODE_RSHIFT, Key::Shift, kKeypadKey},
    {SDL_SCANCODE_HOME, Key::Home, kMainKey},
    {SDL_SCANCODE_END, Key::End, kMainKey},
    {SDL_SCANCODE_DELETE, Key::Delete, kMainKey},
};

struct PadBinding {
  uint8_t button;
  Key key;
  uint32_t holder;
};

// A button may have several rows: A presses both Space and PadA. The same bit serves in both, as
// each engine key has its own mask.
constexpr PadBinding kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, Key::Space, kPadA},        // Pass
    {SDL_CONTROLLER_BUTTON_X, Key::LeftControl, kPadX},  // Shoot
    {SDL_CONTROLLER_BUTTON_START, Key::Escape, kPadStart},
    {SDL_CONTROLLER_BUTTON_BACK, Key::Escape, kPadBack},
    // The menus': A activates, B goes back, the D-pad moves the focus.
    {SDL_CONTROLLER_BUTTON_A, Key::PadA, kPadA},
    {SDL_CONTROLLER_BUTTON_B, Key::PadB, kPadB},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::PadLeft, kPadDpad},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::PadRight, kPadDpad},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::PadUp, kPadDpad},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::PadDown, kPadDpad},
};

int index_of(Key k) {
  return static_cast<int>(k);
}

// The engine key each action's main key presses, in KeyBindings' order.
constexpr Key kActionKeys[KeyBindings::kActions] = {
    Key::Space, Key::LeftControl, Key::Escape, Key::F11, Key::W, Key::S, Key::A, Key::D};

// The stick's travel past the dead zone, rescaled to reach 1 at the rim.
Vec2 past_dead_zone(float x, float y) {
  // The dead zone is a circle: the length is tested, not each axis, so a slanting push keeps its
  // direction.
  const float m = std::sqrt(x * x + y * y);
  if (m < SdlInput::kStickDeadZone) return Vec2(0);
  // Subtracting the dead zone lets the value grow from 0 instead of jumping to 0.25. A push of 0.5
  // gives 0.25 / 0.75, about 0.33; a corner of (1, 1) is capped to length 1, about 0.71 on each
  // axis.
  const float scaled =
      std::min(1.0f, (m - SdlInput::kStickDeadZone) / (1 - SdlInput::kStickDeadZone));
  return Vec2(x, y) * (scaled / m);
}

// The direction the stick is pushed in for moving a focus: the dominant axis past
// kStickPush, kept until it falls back under kStickRelease (so a wobble at the threshold
// does not step twice). y points down.
Key stick_direction(float x, float y, Key held) {
  // How far the stick leans towards a direction key: positive when pushed that way, negative when
  // pushed the opposite way.
  auto along = [&](Key k) {
    switch (k) {
      case Key::PadLeft:
        return -x;
      case Key::PadRight:
        return x;
      case Key::PadUp:
        return -y;
      case Key::PadDown:
        return y;
      default:
        return 0.0f;
    }
  };
  // With PadLeft held, x = -0.4 keeps it, as 0.4 is above the release mark of 0.35. The same
  // position with nothing held gives no key, since a new push needs 0.5. A held direction also
  // stays when the other axis becomes the larger one.
  if (held != Key::Count && along(held) >= SdlInput::kStickRelease) return held;
  if (std::max(std::abs(x), std::abs(y)) < SdlInput::kStickPush) return Key::Count;
  // An exact diagonal counts as horizontal.
  if (std::abs(x) >= std::abs(y)) return x < 0 ? Key::PadLeft : Key::PadRight;
  return y < 0 ? Key::PadUp : Key::PadDown;
}

// Opposite keys held together cancel out to 0.
float key_axis(bool negative, bool positive) {
  return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

}  // namespace

SdlInput::SdlInput(SDL_Window* window) : window_(window) {
  for (const KeyBinding& b : kKeys) keys_.push_back({b.scancode, b.key, b.holder});
}

// Only the main route of each action's engine key moves, so AC_BACK still presses Escape when
// pause is bound elsewhere. A name SDL does not know leaves that action on the key it had.
void SdlInput::set_bindings(const KeyBindings& bindings) {
  for (int action = 0; action < KeyBindings::kActions; ++action) {
    const SDL_Scancode code = SDL_GetScancodeFromName(bindings.keys[action].c_str());
    if (code == SDL_SCANCODE_UNKNOWN) continue;
    for (KeyRoute& route : keys_)
      if (route.key == kActionKeys[action] && route.holder == kMainKey) route.scancode = code;
    if (action == KeyBindings::fullscreen) fullscreen_key_ = code;
  }
}

SdlInput::~SdlInput() {
  for (auto& [id, pad] : pads_)
    if (pad.controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
}

// Presses and releases reach the engine one by one, while the axes see only the final state: a key
// tapped down and up within one poll leaves its axis at 0.
void SdlInput::poll(Input& input, Engine& engine) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    handle(event, input, engine);
    if (on_event) on_event(event);
  }
  update_axes(input);
}

void SdlInput::handle(const SDL_Event& event, Input& input, Engine& engine) {
  const Screen& screen = engine.screen();
  // This event type is known only at run time, so it cannot be a case label below; 0 matches
  // nothing.
  if (const uint32_t erase = web_erase_event_type(); erase && event.type == erase) {
    input.erase_text(event.user.code);
    return;
  }
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat changes no holder, so it is dropped before it can touch the device or the
      // flags.
      if (event.key.repeat) break;
      if (event.type == SDL_KEYDOWN) {
        input.set_device(Device::Keyboard);
        keys_in_use_ = true;
      }
      // The search goes through every route, so a scancode found in several of them presses each
      // one's key.
      for (const KeyRoute& b : keys_)
        if (b.scancode == event.key.keysym.scancode)
          hold(input, b.key, keyboard_[index_of(b.key)], b.holder, event.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      input.type_text(event.text.text);
      break;
    case SDL_TEXTEDITING:
      input.set_composition({event.edit.text, event.edit.start, event.edit.length});
      break;
    case SDL_TEXTEDITING_EXT:
      input.set_composition({event.editExt.text ? event.editExt.text : "", event.editExt.start,
                             event.editExt.length});
      SDL_free(event.editExt.text);  // ours to free
      break;

    // Touches come as fingers only (SDL's mouse copies of them are skipped).
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      gamepad_in_use_ = keys_in_use_ = false;
      input.set_device(Device::Touch);
      // Motion and release reach finger 0 only while this is set, so a drag begun before the focus
      // was lost does not carry on afterwards.
      mouse_down_ = true;
      input.touch_down(0, mouse_pixels(event.button.x, event.button.y, screen));
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      input.set_pointer_position(mouse_pixels(event.motion.x, event.motion.y, screen));
      if (mouse_down_) input.touch_move(0, mouse_pixels(event.motion.x, event.motion.y, screen));
      break;
    case SDL_MOUSEWHEEL:
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      input.add_scroll(
          {static_cast<float>(event.wheel.x),
           static_cast<float>(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y
                                                                              : event.wheel.y)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
          !mouse_down_)
        break;
      mouse_down_ = false;
      input.touch_up(0, mouse_pixels(event.button.x, event.button.y, screen));
      break;

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The mirror case of the mouse check: touches SDL makes from the mouse are skipped, as the
      // mouse is already finger 0.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      // SDL gives fingers as fractions of the window from the top left. On a screen 800 high, y =
      // 0.25 becomes 600 from the bottom.
      const Vec2 at(event.tfinger.x * screen.width, (1 - event.tfinger.y) * screen.height);
      auto it = fingers_.find(event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN) {
        gamepad_in_use_ = keys_in_use_ = false;
        input.set_device(Device::Touch);
        input.set_pointer_position(std::nullopt);  // a finger hovers over nothing
        if (it == fingers_.end()) {
          // The lowest free id, so ids stay small and a quick re-tap counts as a second tap.
          int id = kFirstFingerId;
          // With ids 1 and 3 in use, a new finger gets 2.
          while (std::any_of(fingers_.begin(), fingers_.end(),
                             [&](auto& f) { return f.second == id; }))
            ++id;
          it = fingers_.emplace(event.tfinger.fingerId, id).first;
        }
        // A move or lift from a finger not in the map is ignored, as happens after lose_focus()
        // has emptied it.
        input.touch_down(it->second, at);
      } else if (it != fingers_.end()) {
        if (event.type == SDL_FINGERMOTION) {
          input.touch_move(it->second, at);
        } else {
          input.touch_up(it->second, at);
          fingers_.erase(it);
        }
      }
      break;
    }

    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) lose_focus(input);
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) input.set_pointer_position(std::nullopt);
      break;

    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      handle_pad(event, input);
      break;
    default:
      break;
  }
}

void SdlInput::handle_pad(const SDL_Event& event, Input& input) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is a device index here; from now on the pad goes by its instance id.
      SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which);
      if (!c) {
        logf("controller {} could not be opened: {}", event.cdevice.which, SDL_GetError());
        break;
      }
      const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      Pad& pad = pads_[id];
      // SDL counts opens of the same device, so closing `c` here drops only the extra one and the
      // stored handle stays valid.
      if (pad.controller) {
        SDL_GameControllerClose(c);  // already open: SDL reports pads present at start-up too
        break;
      }
      pad.controller = c;
      // A pad plugged in is the device in use until the screen is pressed again.
      gamepad_in_use_ = true;
      input.set_device(Device::Gamepad);
      const char* name = SDL_GameControllerName(c);
      logf("controller connected: {}", name ? name : "unnamed");
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      remove_pad(input, event.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      // An id not seen before gets an entry without a controller, which is why the closing code
      // checks for null.
      Pad& pad = pads_[event.cbutton.which];
      if (down) {
        gamepad_in_use_ = true;
        input.set_device(Device::Gamepad);
      }
      for (const PadBinding& b : kPadButtons)
        if (b.button == event.cbutton.button)
          hold(input, b.key, pad.holds[index_of(b.key)], b.holder, down);
      // The D-pad is also kept as plain state for update_axes(), apart from the direction keys it
      // holds for the menus.
      switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          pad.dpad[0] = down;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          pad.dpad[1] = down;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          pad.dpad[2] = down;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          pad.dpad[3] = down;
          break;
        default:
          break;
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad& pad = pads_[event.caxis.which];
      // SDL's axis goes down to -32768, which divides to slightly less than -1, hence the clamp.
      const float v = std::clamp(event.caxis.value / kAxisFull, -1.0f, 1.0f);
      switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          pad.stick_x = v;
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          pad.stick_y = v;
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
          // Each trigger movement passes through here, but sync() reports only the crossings. A
          // pull up to the threshold does not make the pad the device in use.
          const bool pressed = v > kTriggerPressed;
          if (pressed) {
            gamepad_in_use_ = true;
            input.set_device(Device::Gamepad);
          }
          hold(input, Key::LeftControl, pad.holds[index_of(Key::LeftControl)], kPadTrigger,
               pressed);
          break;
        }
        default:
          break;
      }
      // A stick resting slightly off centre stays within the dead zone and so does not take over
      // from the other devices.
      if (past_dead_zone(pad.stick_x, pad.stick_y) != Vec2(0)) {
        gamepad_in_use_ = true;
        input.set_device(Device::Gamepad);
      }
      if (const Key now = stick_direction(pad.stick_x, pad.stick_y, pad.stick_key);
          now != pad.stick_key) {
        // The old direction is released before the new one is pressed, so the stick holds at most
        // one direction key.
        if (pad.stick_key != Key::Count)
          hold(input, pad.stick_key, pad.holds[index_of(pad.stick_key)], kPadStick, false);
        pad.stick_key = now;
        if (now != Key::Count) hold(input, now, pad.holds[index_of(now)], kPadStick, true);
      }
      break;
    }
    default:
      break;
  }
}

// The hook captures the window pointer and not this object, so the window has to outlive any use
// of the hook.
void SdlInput::install_text_entry(Input& input) {
  SDL_Window* window = window_;
  input.set_text_entry_hook([window](bool on, const Rect& area) {
    web_text_entry(on);
    if (!on) {
      SDL_StopTextInput();
      return;
    }
    // The input method's window goes by the field, in window coordinates from the top.
    if (window) {
      int ww = 0, wh = 0, dw = 0, dh = 0;
      SDL_GetWindowSize(window, &ww, &wh);
      SDL_GL_GetDrawableSize(window, &dw, &dh);
      if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
        // Window units per drawable pixel, the inverse of mouse_pixels(). For a drawable 1600 high
        // in a window of 800, a field at y = 100 and 40 high has its top at (1600 - 140) * 0.5 =
        // 730.
        const float sx = static_cast<float>(ww) / dw, sy = static_cast<float>(wh) / dh;
        SDL_Rect r{static_cast<int>(area.x * sx),
                   static_cast<int>((dh - area.y - area.height) * sy),
                   static_cast<int>(area.width * sx), static_cast<int>(area.height * sy)};
        SDL_SetTextInputRect(&r);
      }
    }
    SDL_StartTextInput();
  });
}

// `holds` must be the mask for this same `key`, in keyboard_ or in a pad's holds, since sync()
// reads the masks again from there.
void SdlInput::hold(Input& input, Key key, uint32_t& holds, uint32_t holder, bool down) {
  holds = down ? holds | holder : holds & ~holder;
  sync(input, key);
}

// A key is held while any device holds it: with Space down on the keyboard and A on a pad,
// releasing one tells the engine nothing until the other goes too.
void SdlInput::sync(Input& input, Key key) {
  const int k = index_of(key);
  bool held = keyboard_[k] != 0;
  for (auto& [id, pad] : pads_) held = held || pad.holds[k] != 0;
  if (held == held_[k]) return;
  held_[k] = held;
  if (held)
    input.press(key);
  else
    input.release(key);
}

void SdlInput::remove_pad(Input& input, int id) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  if (it->second.controller) {
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second.controller));
    logf("controller disconnected");
  }
  // The entry must be gone before the sync loop at the end, or its bits would still count and its
  // keys would stay pressed.
  pads_.erase(it);
  // The last pad gone: the screen's controls come back for the mouse and fingers.
  if (pads_.empty() && gamepad_in_use_) {
    gamepad_in_use_ = false;
    input.set_device(Device::Touch);
  }
  // Whatever it held is let go, and its stick rests.
  for (int k = 0; k < index_of(Key::Count); ++k) sync(input, static_cast<Key>(k));
}

void SdlInput::update_axes(Input& input) const {
  // The axes read keyboard_ and not held_, which mixes in the pads. They go by engine key, so
  // moved bindings steer as well.
  auto kb = [&](Key k) { return keyboard_[index_of(k)] != 0; };
  float h = key_axis(kb(Key::Left) || kb(Key::A), kb(Key::Right) || kb(Key::D));
  float v = key_axis(kb(Key::Down) || kb(Key::S), kb(Key::Up) || kb(Key::W));
  // Keys win over a controller, the first controller that is off centre over the others.
  for (auto& [id, pad] : pads_) {
    if (h != 0 || v != 0) break;
    const Vec2 stick = past_dead_zone(pad.stick_x, pad.stick_y);
    // Each axis falls back to the D-pad by itself when the stick gives it nothing. The vertical
    // stick value is negated because SDL's y points down while the axis points up.
    h = stick.x != 0 ? stick.x : key_axis(pad.dpad[0], pad.dpad[1]);
    v = stick.y != 0 ? -stick.y : key_axis(pad.dpad[3], pad.dpad[2]);
  }
  input.set_axis("Horizontal", h);
  input.set_axis("Vertical", v);
}

// Without a window the scale stays 1. With a window 800 high and a drawable and screen of 1600,
// the top row y = 0 becomes 1600 - 0.5 * 2 = 1599.
Vec2 SdlInput::mouse_pixels(int x, int y, const Screen& screen) const {
  float sx = 1, sy = 1;
  if (window_) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
      sx = static_cast<float>(dw) / ww;
      sy = static_cast<float>(dh) / wh;
    }
  }
  // The middle of the pixel, counted from the bottom.
  return {(x + 0.5f) * sx, screen.height - (y + 0.5f) * sy};
}

void SdlInput::lose_focus(Input& input) {
  // Releases arrive at the window that has the focus now, so let go of everything here.
  input.clear();
  keyboard_.fill(0);
  for (auto& [id, pad] : pads_) {
    pad.holds.fill(0);
    // Forgetting the direction lets a stick that is still pushed press its key again at the next
    // axis event.
    pad.stick_key = Key::Count;
  }
  // Cleared along with the masks: a stale true here would make sync() swallow the next press of
  // that key.
  held_.fill(false);
  fingers_.clear();
  mouse_down_ = false;
}

}  // namespace kick::window
