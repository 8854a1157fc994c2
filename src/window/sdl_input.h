#pragma once
// The window's device events as the engine's input: the mouse's left button is
// finger 0, touch-screen fingers follow from 1, keys and a game controller press the
// engine's keys (A passes, X or the right trigger shoots, Start and Back go back; for the
// menus A and B also press PadA and PadB, and the D-pad or the stick pushed well over
// press the Pad direction keys), and the arrows, WASD and a controller's left stick or
// D-pad drive the platform axes "Horizontal" and "Vertical". The mouse moving reports
// where it hovers; typed text and an input method's composition arrive as text. Positions
// are pixels from the bottom left.

#include <SDL_events.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "window/key_bindings.h"

struct SDL_Window;

namespace kick::window {

class SdlInput : public InputSource {
 public:
  static constexpr int kFirstFingerId = 1;        // the mouse is finger 0
  static constexpr float kStickDeadZone = 0.25f;  // of the stick's travel
  static constexpr float kTriggerPressed = 0.5f;  // of the trigger's travel
  static constexpr float kStickPush = 0.5f;       // a push that moves a focus
  static constexpr float kStickRelease = 0.35f;   // and where it lets go again

  // With a window, mouse positions are scaled from its coordinates to drawable pixels.
  explicit SdlInput(SDL_Window* window = nullptr);
  ~SdlInput() override;

  // Drains SDL's queue into `input`, handing every event to `on_event` afterwards.
  void poll(Input& input, Engine& engine) override;

  // Lets the game switch SDL's text input (and an on-screen keyboard) on and off.
  void install_text_entry(Input& input);

  // True from a controller's button or stick until the next mouse or finger press.
  bool gamepad_in_use() const { return gamepad_in_use_; }
  // The on-screen stick and buttons are for fingers and the mouse: not wanted from a key's
  // or a controller's press until the next mouse or finger press.
  bool on_screen_controls_wanted() const { return !gamepad_in_use_ && !keys_in_use_; }

  // Moves the actions' keys (already checked: known to SDL, no menu key, none twice).
  void set_bindings(const KeyBindings& bindings);
  // The key that toggles full screen, for the loop that does it.
  SDL_Scancode fullscreen_key() const { return fullscreen_key_; }

  std::function<void(const SDL_Event&)> on_event;  // the loop's look at quit, window events, F11

 private:
  using Holds = std::array<uint32_t, static_cast<int>(Key::Count)>;  // holder bits per key
  struct KeyRoute {
    SDL_Scancode scancode;  // by position, so WASD stays WASD on any layout
    Key key;                // the engine's key it presses
    uint32_t holder;        // which of the keys with one meaning it is
  };
  struct Pad {
    void* controller = nullptr;      // SDL_GameController, when opened here
    float stick_x = 0, stick_y = 0;  // left stick, -1..1, y pointing down
    bool dpad[4] = {};               // left, right, up, down
    Holds holds{};                   // which of its buttons hold each key
    Key stick_key = Key::Count;      // the direction key its stick holds, if any
  };

  void handle(const SDL_Event& event, Input& input, Engine& engine);
  void handle_pad(const SDL_Event& event, Input& input);
  // Marks `holder` (a bit) of the keyboard or of a pad as holding `key` or not, and
  // presses or releases the key when the first holder comes or the last one goes.
  void hold(Input& input, Key key, uint32_t& holds, uint32_t holder, bool down);
  void sync(Input& input, Key key);
  void remove_pad(Input& input, int id);
  void update_axes(Input& input) const;
  Vec2 mouse_pixels(int x, int y, const Screen& screen) const;
  void lose_focus(Input& input);

  SDL_Window* window_;          // for the mouse's scale to pixels; may be null
  std::vector<KeyRoute> keys_;  // the keyboard's keys and what they press
  SDL_Scancode fullscreen_key_ = SDL_SCANCODE_F11;
  Holds keyboard_{};                // which keyboard keys hold each engine key
  std::map<int, Pad> pads_;         // by joystick instance id
  std::map<int64_t, int> fingers_;  // SDL finger id → engine finger id
  std::array<bool, static_cast<int>(Key::Count)> held_{};  // what the engine was told
  bool mouse_down_ = false;                                // the left button holds finger 0
  bool gamepad_in_use_ = false;                            // see gamepad_in_use()
  bool keys_in_use_ = false;  // a key went down since the last mouse or finger press
};

}  // namespace kick::window
