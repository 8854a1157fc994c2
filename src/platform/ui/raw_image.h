#pragma once
// A whole texture (or a window of it) stretched over its rectangle, such as an
// icon downloaded at run time.

#include <memory>

#include "platform/render/render_data.h"
#include "platform/ui/graphic.h"

namespace kick {

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;  // none: a plain rectangle in `color`
  Rect uv_rect{0, 0, 1, 1};          // the part of the texture shown, in texture fractions
};

}  // namespace kick
