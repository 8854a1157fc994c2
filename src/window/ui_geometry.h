#pragma once
// The shapes the UI pass draws, as plain maths: the part of a rectangle a filled image
// covers, and where an aligned label sits in its rectangle.

#include <vector>

#include "platform/core/math.h"
#include "platform/ui/text.h"

namespace kick::gl {

enum class FillShape {
  Horizontal,  // from the left edge
  Vertical,    // from the bottom edge
  Radial360,   // clockwise round the centre, starting at the top
};

// Triangles (three points each) covering `amount` (0..1) of the unit square, in unit
// coordinates; the same points serve as fractions of the rectangle and of its uvs.
void fill_triangles(FillShape shape, float amount, std::vector<Vec2>& out);

// Bottom-left corner of a block of `size` aligned in `area` (both in one unit).
Vec2 aligned_origin(TextAlignment alignment, const Rect& area, Vec2 size);

}  // namespace kick::gl
