#include "platform/ui/graphic.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas_group.h"

namespace kick {

Color Graphic::drawn_color() const {
  Color c = color;
  c.a *= CanvasGroup::effective_alpha(game_object());
  return c;
}

}  // namespace kick
