#pragma once
// A scroll view: a content rectangle moved inside a viewport by dragging, held so
// that it always covers the viewport (content smaller than the viewport sits at its
// left and top). Its children are only hit by pointers inside the viewport, and a
// drag that starts on a button inside it scrolls instead of clicking.

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/pointer_events.h"

namespace kick {

class RectTransform;

class ScrollRect : public Behaviour, public DragHandler {
 public:
  // How force_layout_refresh arranges the content's active children.
  enum class ContentLayout {
    None,    // children stay where they are and the content keeps its size
    Row,     // left to right from the content's left edge; the content's width fits them
    Column,  // top to bottom from the content's top edge; the content's height fits them
  };

  void on_drag(PointerEvent& event) override;

  // Lays the children out, sizes the content to them and brings it back into the viewport.
  void force_layout_refresh();
  // 0..1 on each axis: 0 shows the content's left (bottom) end, 1 its right (top) end.
  Vec2 normalized_position() const;
  void set_normalized_position(Vec2 position);
  RectTransform* viewport_rect() const;  // the viewport, or this object's own rectangle
  // Scrolls the least that brings `item` (inside the content) whole into the viewport;
  // the keys' focus does this as it moves through a list.
  void reveal(const RectTransform& item);

  Ref<RectTransform> content;   // what moves
  Ref<RectTransform> viewport;  // what it is seen through; empty: this object's rectangle
  bool horizontal = true;       // drags move the content sideways
  bool vertical = true;         // drags move the content up and down
  bool clip_content = true;     // children outside the viewport are neither hit nor drawn
  ContentLayout content_layout = ContentLayout::None;
  float spacing = 0;  // between children, in the content's units
  float padding = 0;  // before the first and after the last child

 private:
  void keep_in_view();
};

}  // namespace kick
