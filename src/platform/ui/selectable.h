#pragma once
// A widget the event system can select: pressing it makes it the selected object,
// pressing anything else takes the selection away.

#include "platform/core/behaviour.h"

namespace kick {

class Selectable : public Behaviour {
 public:
  // Its own flag, its canvas groups' and its object's activity together.
  bool is_interactable() const;

  // The event system's selection moved onto or off this widget.
  virtual void on_select() {}
  virtual void on_deselect() {}

  bool interactable = true;  // false: pointers still land on it, but it does not react
};

}  // namespace kick
