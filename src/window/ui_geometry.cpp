#include "window/ui_geometry.h"

#include <algorithm>
#include <cmath>

namespace kick::gl {
namespace {

void quad(std::vector<Vec2>& out, Vec2 lo, Vec2 hi) {
  out.insert(out.end(), {lo, {hi.x, lo.y}, hi, lo, hi, {lo.x, hi.y}});
}

// The point of the square's edge seen from its centre at `degrees` clockwise from the top.
Vec2 edge_point(float degrees) {
  float a = glm::radians(degrees);
  Vec2 d{std::sin(a), std::cos(a)};
  d /= std::max(std::abs(d.x), std::abs(d.y));
  return Vec2{0.5f} + d * 0.5f;
}

}  // namespace

void fill_triangles(FillShape shape, float amount, std::vector<Vec2>& out) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0) return;
  switch (shape) {
    case FillShape::Horizontal:
      quad(out, {0, 0}, {amount, 1});
      return;
    case FillShape::Vertical:
      quad(out, {0, 0}, {1, amount});
      return;
    case FillShape::Radial360: {
      // A fan from the centre through the corners the sweep has passed.
      const Vec2 centre{0.5f};
      const float end = amount * 360.0f;
      float from = 0;
      Vec2 previous = edge_point(0);
      for (float corner : {45.0f, 135.0f, 225.0f, 315.0f, 360.0f}) {
        float to = std::min(corner, end);
        if (to > from) {
          Vec2 next = edge_point(to);
          out.insert(out.end(), {centre, previous, next});
          previous = next;
          from = to;
        }
        if (end <= corner) break;
      }
      return;
    }
  }
}

Vec2 aligned_origin(TextAlignment alignment, const Rect& area, Vec2 size) {
  const int index = static_cast<int>(alignment);
  const int column = index % 3, row = index / 3;  // row 0 is the top
  float x = area.x + (area.width - size.x) * 0.5f * column;
  float y = area.y + (area.height - size.y) * 0.5f * (2 - row);
  return {x, y};
}

}  // namespace kick::gl
