/*
 * Plugs one SDL virtual joystick in, feeds it button and axis values, and unplugs it again. Both
 * setters go through attach(), so the first input is enough to plug the pad in, and an input is
 * dropped when that fails. The open handle carries the input; the instance id is kept only to find
 * the device again when it is unplugged.
 */
#include "window/virtual_pad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace kick::window {
namespace {

bool is_trigger(int axis) {
  return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}

// A virtual axis runs from -32768 to 32767 whatever it is; SDL's mapping folds a trigger's
// whole run onto 0..32767, so a trigger at rest sits at the bottom.
Sint16 raw(int axis, float value) {
  // A trigger's 0..1 is stretched to -1..1 first, so 0 becomes -32768, 0.5 becomes 0 and 1 becomes
  // 32767.
  const float v =
      is_trigger(axis) ? std::clamp(value, 0.0f, 1.0f) * 2 - 1 : std::clamp(value, -1.0f, 1.0f);
  // Sint16 has one more step below zero than above it: 1.0 times 32768 would not fit.
  return static_cast<Sint16>(std::lround(v < 0 ? v * 32768.0f : v * 32767.0f));
}

}  // namespace

VirtualPad::~VirtualPad() {
  detach();
}

bool VirtualPad::attach() {
  if (joystick_) return true;
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    logf("script: no game controllers for the virtual pad: {}", SDL_GetError());
    return false;
  }
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Virtual pad";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  SDL_Joystick* joystick = device < 0 ? nullptr : SDL_JoystickOpen(device);
  if (!joystick) {
    logf("script: the virtual pad could not be plugged in: {}", SDL_GetError());
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    return false;
  }
  joystick_ = joystick;
  instance_ = SDL_JoystickInstanceID(joystick);
  // A raw 0 is a half-pulled trigger, so both are moved to rest at once. joystick_ must be set by
  // now, or set_axis() would call attach() again.
  for (int axis : {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT})
    set_axis(axis, 0);
  return true;
}

void VirtualPad::detach() {
  if (!joystick_) return;
  SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick_));
  joystick_ = nullptr;
  // Device indices move as pads come and go: ours is found by its instance id.
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == instance_) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  instance_ = -1;
}

void VirtualPad::set_button(int button, bool down) {
  if (!attach()) return;
  SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(joystick_), button, down ? 1 : 0);
}

void VirtualPad::set_axis(int axis, float value) {
  if (!attach()) return;
  SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(joystick_), axis, raw(axis, value));
}

}  // namespace kick::window
