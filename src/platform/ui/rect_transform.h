#pragma once
// The rectangle of a UI object inside its parent's rectangle. Anchors are
// fractions of the parent's rectangle (equal anchors pin a point, different
// ones stretch); the anchored position is the pivot's offset from the anchor
// point and size_delta what the size adds to the anchors' span. Scale and
// rotation are the object's Transform's, so tweens and motions of the transform
// apply to UI objects too.
//
// The anchored position and the transform's local position are two views of one
// placement: moving the transform (a tween, set_parent, set_position) is read
// back as a new anchored position at the next layout, and the transform follows
// the anchors when the parent's rectangle changes size. Position UI objects
// through this component or their transform, not both in one frame.
//
// Units are those of the parent rectangle, canvas units under an unscaled chain.
// A parent without a rectangle counts as an empty rectangle at its origin.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace kick {

class Canvas;

class RectTransform : public Behaviour {
 public:
  // The screen point on the rectangle's plane, in the rectangle's own units from its
  // pivot; false when the plane is edge-on to the screen or the rectangle is scaled flat.
  static bool screen_point_to_local_point_in_rectangle(const RectTransform& rect, Vec2 screen_point,
                                                       Vec2& local_point);
  // The same point in world space (for a screen canvas, x and y are the pixel itself).
  static bool screen_point_to_world_point_in_rectangle(const RectTransform& rect, Vec2 screen_point,
                                                       Vec3& world_point);

  Vec2 anchored_position() const;
  void set_anchored_position(Vec2 position);
  // Places the pivot at a point of the parent's rectangle plane (parent units from its pivot).
  void set_local_position(Vec2 position);

  Vec2 size() const;             // own units
  Rect rect() const;             // own units, relative to the pivot
  Rect screen_rect() const;      // pixels from the bottom left (bounds, if rotated)
  Rect canvas_rect() const;      // canvas units from the canvas's bottom left
  Vec2 screen_position() const;  // the pivot, in pixels
  bool contains_screen_point(Vec2 screen_point) const;
  Canvas* canvas() const;  // the outermost canvas above (or on) this object; null if none

  // Writes the placement into the transform (and first into the parents'); layout
  // queries do it themselves, so this is only needed before reading the transform.
  void update_layout() const;

  Vec2 anchor_min{0.5f, 0.5f};  // lower-left anchor, fractions of the parent's rectangle
  Vec2 anchor_max{0.5f, 0.5f};  // upper-right anchor
  Vec2 pivot{0.5f, 0.5f};       // fraction of this rectangle that sits at the anchored position
  Vec2 size_delta{100, 100};    // size minus the anchors' span

 private:
  Rect parent_rect() const;
  Vec2 anchor_reference() const;           // the anchor point in the parent's units from its pivot
  const Canvas* root_canvas_here() const;  // the canvas on this object, if it is a root

  mutable Vec2 anchored_position_{0};  // the placement's stored form
  mutable Vec2 placed_local_{0};       // the local x, y last written to or read from the transform
  mutable bool placed_ = false;        // placed_local_ is valid
};

}  // namespace kick
