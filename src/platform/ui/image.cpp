#include "platform/ui/image.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace kick {

void Image::set_native_size() {
  if (!sprite) return;
  if (auto* r = game_object().get_component<RectTransform>()) {
    // The anchors' span is kept: the size itself becomes the picture's.
    Vec2 span = r->size() - r->size_delta;
    r->size_delta = Vec2{sprite->rect.width, sprite->rect.height} - span;
  }
}

float Image::clamped_fill() const {
  return std::clamp(fill_amount, 0.0f, 1.0f);
}

}  // namespace kick
