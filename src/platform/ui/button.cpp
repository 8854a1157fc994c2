#include "platform/ui/button.h"

namespace kick {

namespace {
// A copy, so an action may rebind the list it is in.
void run(std::vector<Button::Action> actions) {
  for (auto& a : actions)
    if (a) a();
}
}  // namespace

void Button::on_disable() {
  Selectable::on_disable();
  if (pressed_ == 0) return;
  pressed_ = 0;
  run(on_up);
}

void Button::on_pointer_down(PointerEvent& event) {
  if (!is_interactable()) return;
  ++pressed_;
  run(on_down);
}

void Button::on_pointer_up(PointerEvent& event) {
  // A press that was seen is always released, even if the button went dead meanwhile,
  // so a held flag set on the press cannot stick.
  if (pressed_ == 0) return;
  --pressed_;
  run(on_up);
}

void Button::on_pointer_click(PointerEvent& event) {
  click();
}

void Button::click() {
  if (is_interactable()) run(on_click);
}

}  // namespace kick
