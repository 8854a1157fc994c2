#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas_group.h"

namespace kick {

bool Selectable::is_interactable() const {
  return interactable && is_active_and_enabled() && CanvasGroup::interactable_at(game_object());
}

}  // namespace kick
