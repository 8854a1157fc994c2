#pragma once
// A sprite stretched over its rectangle, optionally only partly filled (bars).

#include <memory>

#include "platform/render/render_data.h"
#include "platform/ui/graphic.h"

namespace kick {

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  // Filled from the left, from the bottom, or clockwise round the centre from the top.
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  // Sizes the rectangle to the sprite's picture, in pixels as canvas units.
  void set_native_size();
  float clamped_fill() const;  // fill_amount within 0..1

  std::shared_ptr<Sprite> sprite;  // none: a plain rectangle in `color`
  Type type = Type::Simple;        // Filled draws fill_amount of the picture
  FillMethod fill_method = FillMethod::Horizontal;
  float fill_amount = 1.0f;  // 0..1, used when the type is Filled
};

}  // namespace kick
