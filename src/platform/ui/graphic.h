#pragma once
// What the UI draws on a rectangle: the shared colour and pointer-catching flag
// of images, raw images and text.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace kick {

class Graphic : public Behaviour {
 public:
  // The colour with the canvas groups' alpha applied: what the renderer draws.
  Color drawn_color() const;

  Color color;                 // tint; alpha 0 draws nothing but can still catch pointers
  bool raycast_target = true;  // pointers landing on it hit this object
};

}  // namespace kick
