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

}  // namespace game
