#pragma once
// Scripted device input for runs of the real binary in tests. One action a line:
//   FRAME key down|up NAME       space, lctrl, escape, left, right, up, down, w, a, s, d,
//                                f11, enter, backspace, tab, lshift, rshift, home, end,
//                                delete
//   FRAME mouse down|move|up X Y window coordinates from the top left, as xdotool gives them
//   FRAME click NAME             a press and release of the mouse at the centre of the
//                                active UI object called NAME (the topmost, if several)
//   FRAME text STRING            the rest of the line, '#' and spaces included, as typed
//                                text (UTF-8)
//   FRAME pad attach|detach      plugs a virtual game controller in or out (SDL's virtual
//                                joystick: its events travel a real pad's path)
//   FRAME pad down|up BUTTON     its a, b, x, start, back, dpad_left, dpad_right, dpad_up,
//                                dpad_down (plugging it in first if it is not; the game
//                                meets a pad's state as it is plugged in, so a press
//                                counts from the frame after the pad's attach)
//   FRAME pad axis NAME VALUE    leftx, lefty, rightx, righty from -1 to 1 (y down),
//                                lefttrigger, righttrigger from 0 to 1
//   FRAME wheel X Y              the mouse wheel turned by whole notches (Y away from the user)
//   FRAME focus lost|gained
//   FRAME quit
// '#' starts a comment (except in text). Each action becomes SDL events pushed just
// before frame FRAME (the first frame is 1), so it travels the path of a real device's
// events. A click finds its object when it is due, as the screen is then; with no such
// object it is skipped with a line in the log.

#include <SDL_events.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct SDL_Window;

namespace kick {
class Engine;
}

namespace kick::window {

class VirtualPad;

// One step of the virtual pad.
struct PadStep {
  enum Kind { Attach, Detach, Button, Axis } kind = Attach;
  int which = 0;    // an SDL_GameControllerButton or SDL_GameControllerAxis
  float value = 0;  // 1 pressed, 0 let go; the axis's position
};

class InputScript {
 public:
  // Nothing (with *error naming the line) when the text has a line it cannot read.
  static std::optional<InputScript> parse(std::string_view text, std::string* error);
  static constexpr long kMaxBytes = 16L << 20;
  // The same for a regular file of at most kMaxBytes (a FIFO or a directory is refused).
  static std::optional<InputScript> load(const std::string& path, std::string* error);

  // Pushes the events due before frame `frame` to `window` (null: no window, as in
  // tests; positions are then pixels of the engine's screen).
  void push_due(int64_t frame, SDL_Window* window, Engine& engine) const;
  size_t size() const { return actions_.size(); }

 private:
  struct Action {
    SDL_Event event{};
    std::string click;           // a click on the object of this name, instead of the event
    std::optional<PadStep> pad;  // or a step of the virtual pad
  };
  void play(const PadStep& step) const;

  std::multimap<int64_t, Action> actions_;  // by frame, in the order written
  std::shared_ptr<VirtualPad> pad_;         // made when a line needs it
};

}  // namespace kick::window
