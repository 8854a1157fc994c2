/*
 * Mixes red, green and blue toward the state tint by the tint's alpha, then scales alpha by the
 * canvas groups: red 1 toward 0 at 0.25 gives 0.75.
 */
#include "platform/ui/graphic.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas_group.h"

namespace kick {

Color Graphic::drawn_color() const {
  Color c = color;
  if (const float k = state_tint.a; k > 0) {
    c.r += (state_tint.r - c.r) * k;
    c.g += (state_tint.g - c.g) * k;
    c.b += (state_tint.b - c.b) * k;
  }
  c.a *= CanvasGroup::effective_alpha(game_object());
  return c;
}

}  // namespace kick
