/*
 * Merges the keys, the virtual axes and the on-screen buttons into one intent for the frame. After
 * a pause, the gate holds back each key or stick input until it has been seen at rest once.
 */
#include "input/player_intent.h"

#include "input/virtual_input.h"
#include "platform/core/input.h"

namespace game {

PlayerIntent ReadIntent(const kick::Input& input, const ButtonRelays& relays, bool stick_held) {
  PlayerIntent intent;
  if (!stick_held) {
    intent.vertical = VirtualInput::GetAxis("Vertical");
    intent.horizontal = VirtualInput::GetAxis("Horizontal");
  }
  intent.shoot_charging = input.key(kick::Key::LeftControl) || relays.shoot_held;
  intent.pass = input.key(kick::Key::Space) || relays.pass;
  intent.shoot = input.key_up(kick::Key::LeftControl) || relays.shoot_released;
  return intent;
}

PlayerIntent PauseGate::Read(const kick::Input& input, const ButtonRelays& relays, bool stick_held,
                             bool paused) {
  const PlayerIntent raw = ReadIntent(input, relays, stick_held);
  if (paused) {
    pass_ = shoot_ = steer_ = true;
    return {};
  }
  if (pass_ && !input.key(kick::Key::Space)) pass_ = false;
  const bool ctrl_down = input.key(kick::Key::LeftControl);
  // The frame of the release still counts as held. If Ctrl is kept down through the resume and let
  // go on frame 10, key_up on that frame would read as a shot, so the gate opens on frame 11.
  if (shoot_ && !ctrl_down && !input.key_up(kick::Key::LeftControl)) shoot_ = false;
  if (steer_ && raw.horizontal == 0 && raw.vertical == 0) steer_ = false;
  PlayerIntent intent = raw;
  // The on-screen buttons are hidden under a pause: what they send is always fresh.
  if (pass_) intent.pass = relays.pass;
  if (shoot_) {
    intent.shoot_charging = relays.shoot_held;
    intent.shoot = relays.shoot_released;
  }
  if (steer_) intent.horizontal = intent.vertical = 0;
  return intent;
}
}  // namespace game
