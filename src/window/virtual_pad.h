#pragma once
// A game controller that exists only in SDL: plugged in, pressed, pushed and unplugged by
// the input script, it reaches the game through the same events, mapping and controller
// code a real pad does (SDL's virtual joystick, laid out as a standard controller).

namespace kick::window {

class VirtualPad {
 public:
  VirtualPad() = default;
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  // Plugs it in (a controller-added event follows); false, after a line in the log, when
  // SDL cannot. Plugging in a plugged pad does nothing.
  bool attach();
  void detach();
  bool attached() const { return joystick_ != nullptr; }
  // An SDL_GameControllerButton, pressed or let go. Plugs the pad in first if needed.
  void set_button(int button, bool down);
  // An SDL_GameControllerAxis: sticks from -1 to 1, triggers from 0 (rest) to 1.
  void set_axis(int axis, float value);

 private:
  void* joystick_ = nullptr;  // SDL_Joystick, ours to close
  int instance_ = -1;         // its joystick instance id while attached
};

}  // namespace kick::window
