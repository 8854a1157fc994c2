/*
 * Works out a widget's state from its own flags and the event system. After the frame step it
 * writes the matching tint to a graphic. tinted_ remembers which graphic carries the tint, so that
 * it can be cleared when the target changes or the widget is disabled.
 */
#include "platform/ui/selectable.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace kick {

bool Selectable::is_interactable() const {
  return interactable && is_active_and_enabled() && CanvasGroup::interactable_at(game_object());
}

// The checks run by priority: a held widget that is also focused and hovered reads Pressed, and
// one that is not interactable reads Disabled whatever else holds. Without an event system only
// held() can raise it above Normal.
SelectionState Selectable::state() const {
  if (!is_interactable()) return SelectionState::Disabled;
  const EventSystem* events = EventSystem::current(engine());
  GameObject* self = &game_object();
  if (held() || (events && events->key_held_object() == self)) return SelectionState::Pressed;
  if (events && events->focus_visible() && events->selected_object() == self)
    return SelectionState::Focused;
  if (events && events->hovered_object() == self) return SelectionState::Hovered;
  return SelectionState::Normal;
}

Graphic* Selectable::target() const {
  if (Graphic* g = target_graphic.get()) return g;
  return game_object().get_component<Graphic>();
}

void Selectable::after_frame_step() {
  Graphic* g = target();
  if (Graphic* old = tinted_.get(); old && old != g) old->state_tint = {0, 0, 0, 0};
  tinted_ = g;
  if (!g) return;
  switch (state()) {
    case SelectionState::Normal:
      g->state_tint = {0, 0, 0, 0};
      break;
    case SelectionState::Hovered:
      g->state_tint = tints.hovered;
      break;
    case SelectionState::Focused:
      g->state_tint = tints.focused;
      break;
    case SelectionState::Pressed:
      g->state_tint = tints.pressed;
      break;
    case SelectionState::Disabled:
      g->state_tint = tints.disabled;
      break;
  }
}

void Selectable::on_disable() {
  if (Graphic* g = tinted_.get()) g->state_tint = {0, 0, 0, 0};
  tinted_.reset();
}

}  // namespace kick
