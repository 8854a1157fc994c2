#pragma once
// Says on screen what to press when the user's side takes a throw-in or a corner: the
// referee waits for the Pass input there, and a player who does not know that would wait
// with it. The words follow the device in use (a finger, the keys, a gamepad), as the first
// match's lessons do.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/input.h"
#include "platform/core/object.h"

namespace kick {
class GameObject;
class Text;
}  // namespace kick

namespace game {

class InGameState_Script;

class SetPiecePrompt : public kick::Behaviour {
 public:
  enum Kind { kThrowIn, kCorner };
  // What the prompt says for a set piece and a device.
  static const char* Words(Kind kind, kick::Device device);

  void frame_step() override;

  kick::Ref<InGameState_Script> referee;
  kick::Ref<kick::GameObject> panel;  // shown while the user's side is to take one
  kick::Ref<kick::Text> label;        // the words
};

}  // namespace game
