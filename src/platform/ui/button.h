#pragma once
// A pressable widget: hooks for the press and the release (held buttons such as
// Pass) and for the click, a press released over the button.

#include <functional>
#include <vector>

#include "platform/ui/pointer_events.h"
#include "platform/ui/selectable.h"

namespace kick {

class Button : public Selectable,
               public PointerDownHandler,
               public PointerUpHandler,
               public ClickHandler {
 public:
  using Action = std::function<void()>;

  // A button hidden or destroyed while held counts as released.
  void on_disable() override;
  void on_pointer_down(PointerEvent& event) override;
  void on_pointer_up(PointerEvent& event) override;
  void on_pointer_click(PointerEvent& event) override;

  // Runs the click actions as a tap would, if the button is interactable.
  void click();
  bool pressed() const { return pressed_ > 0; }
  bool held() const override { return pressed(); }

  std::vector<Action> on_click;  // a press released over the button
  std::vector<Action> on_down;   // a finger came down on it
  std::vector<Action> on_up;     // that finger left it (released, dragged away or cancelled)

 private:
  int pressed_ = 0;  // fingers holding it
};

}  // namespace kick
