#pragma once
// A text label laid out in its rectangle. Labels do not catch pointers unless
// asked to, so a caption over a button never steals its taps.

#include <memory>
#include <string>

#include "platform/render/render_data.h"
#include "platform/ui/graphic.h"

namespace kick {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Graphic {
 public:
  Text() { raycast_target = false; }

  std::string text;            // UTF-8
  std::shared_ptr<Font> font;  // none: the default body font
  int font_size = 14;          // canvas units
  TextAlignment alignment = TextAlignment::UpperLeft;
};

}  // namespace kick
