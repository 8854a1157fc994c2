#pragma once
// Fades and gates a UI subtree. Alphas multiply down the hierarchy. A subtree
// under a group that does not block raycasts, or whose alpha is 0, lets pointers
// through to what lies below: a faded-out panel never swallows taps. A group
// that is not interactable still catches pointers, but its buttons and input
// fields do not react.

#include "platform/core/behaviour.h"

namespace kick {

class GameObject;

class CanvasGroup : public Behaviour {
 public:
  // Product of the alphas of the enabled groups on the object and its parents.
  static float effective_alpha(const GameObject& object);
  static bool interactable_at(const GameObject& object);
  // False when a group on the object or a parent lets pointers through.
  static bool raycasts_reach(const GameObject& object);

  float alpha = 1.0f;           // 0..1, multiplies every graphic below
  bool interactable = true;     // buttons and input fields below react
  bool blocks_raycasts = true;  // objects below can be hit by pointers
};

}  // namespace kick
