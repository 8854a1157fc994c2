#pragma once
// A text label laid out in its rectangle. Labels do not catch pointers unless
// asked to, so a caption over a button never steals its taps.
//
// Text never spills out of its box. Shrink (the default) wraps at the box's width and,
// when the block is still too wide or too tall, draws it at the largest smaller size that
// fits, down to min_font_size; what does not fit even then is clipped. Scroll keeps the
// size and shows the part round the caret (the start, without one), clipped to the box:
// what a text field wants while its text is longer than the field. Ellipsis keeps to one
// line, shrinks like Shrink and, when even the smallest size is too wide, cuts the text
// after a whole character and ends it with an ellipsis: what a name label wants.

#include <cstddef>
#include <memory>
#include <optional>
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

enum class TextOverflow { Shrink, Scroll, Ellipsis };

// Where an editing text field's caret and input-method composition are in its label, for
// the renderer. Byte offsets into the label's text, at character starts.
struct TextCaret {
  size_t caret = 0;
  size_t composition_begin = 0, composition_end = 0;  // underlined; equal when none
  bool caret_visible = false;                         // the blink's phase
};

class Text : public Graphic {
 public:
  Text() { raycast_target = false; }

  // The size Shrink goes down to.
  int smallest_font_size() const { return min_font_size > 0 ? min_font_size : (font_size + 1) / 2; }

  std::string text;            // UTF-8
  std::shared_ptr<Font> font;  // none: the default body font
  int font_size = 14;          // canvas units
  TextAlignment alignment = TextAlignment::UpperLeft;
  bool wrap = true;                              // lines break at the box's width
  TextOverflow overflow = TextOverflow::Shrink;  // what happens when it does not fit
  int min_font_size = 0;                         // Shrink's floor; 0: half of font_size
  std::optional<TextCaret> editing;              // set by an input field while it edits
};

}  // namespace kick
