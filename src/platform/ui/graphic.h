#pragma once
// What the UI draws on a rectangle: the shared colour and pointer-catching flag
// of images, raw images and text.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace kick {

class Graphic : public Behaviour {
 public:
  // The colour with the state tint mixed in and the canvas groups' alpha applied: what
  // the renderer draws.
  Color drawn_color() const;

  Color color;                 // tint; alpha 0 draws nothing but can still catch pointers
  bool raycast_target = true;  // pointers landing on it hit this object
  // Set by a selectable for its state (hovered, focused, pressed...): the colour is mixed
  // toward (r, g, b) by a; a = 0 leaves it as it is.
  Color state_tint{0, 0, 0, 0};
};

}  // namespace kick
