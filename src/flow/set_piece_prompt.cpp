/*
 * Each frame works out from the referee whether the user's side is waiting to take a throw-in or a
 * corner, shows or hides the panel to match, and while it shows sets the label for the device in
 * use.
 */
#include "flow/set_piece_prompt.h"

#include "match/in_game_state.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace game {

const char* SetPiecePrompt::Words(Kind kind, kick::Device device) {
  const bool corner = kind == kCorner;
  switch (device) {
    case kick::Device::Keyboard:
      return corner ? "PRESS SPACE TO TAKE THE CORNER" : "PRESS SPACE TO THROW IN";
    case kick::Device::Gamepad:
      return corner ? "PRESS A TO TAKE THE CORNER" : "PRESS A TO THROW IN";
    case kick::Device::Touch:
      break;
  }
  return corner ? "TAP PASS TO TAKE THE CORNER" : "TAP PASS TO THROW IN";
}

void SetPiecePrompt::frame_step() {
  kick::GameObject* shown = panel.get();
  const InGameState_Script* ref = referee.get();
  if (!shown) return;
  // The user's side takes it when the other side touched it last.
  const bool ours = ref && !ref->last_touch_was_users();
  const bool throw_in = ref && ref->state == THROW_IN_CHASING;
  const bool corner = ref && ref->state == CORNER_CHASING;
  // With no referee this comes out false and the panel hides; a time scale of 0 hides it too, so
  // it does not stand over a held match.
  const bool show = ours && (throw_in || corner) && engine().time().time_scale() > 0;
  if (shown->active_self() != show) shown->set_active(show);
  if (!show) return;
  if (kick::Text* text = label.get())
    text->text = Words(corner ? kCorner : kThrowIn, engine().input().device());
}

}  // namespace game
