#pragma once
// Makes a scroll view come to rest on one of its content's children. A drag moves the
// content as the scroll view does; let go, it glides on at the speed it was thrown and
// slows down, then settles with the nearest child at the viewport's centre. A tap on a
// child, the mouse wheel over the view and step() move it there directly. On the same
// object as the ScrollRect, along its one scrolling axis.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/pointer_events.h"

namespace kick {

class RectTransform;
class ScrollRect;

class ScrollSnap : public Behaviour, public PointerDownHandler, public PointerUpHandler {
 public:
  static constexpr float kFriction = 4.0f;       // a throw loses this share of its speed a second
  static constexpr float kSettleSpeed = 300.0f;  // px/s: slower than this, it settles
  static constexpr float kSettleRate = 12.0f;    // how fast it closes on a child, per second
  static constexpr float kTapSlop = 12.0f;       // px a tap may move and still pick its child

  void frame_step() override;
  void on_pointer_down(PointerEvent& event) override;
  void on_pointer_up(PointerEvent& event) override;

  // Moves `children` children on (negative: back), at most to the first or last.
  void step(int children);
  // The child nearest the centre, counting active children from 0; -1 with none.
  int nearest() const;
  bool settled() const { return !held_ && !target_ && velocity_ == 0; }

  Ref<ScrollRect> scroll;  // the view it steers

 private:
  float Centre() const;                // the viewport's centre on the axis, world units
  float ChildCentre(int index) const;  // a child's centre on the axis, world units
  int ChildCount() const;
  int ChildAt(Vec2 screen_point) const;  // -1 when none is under the point
  void MoveBy(float world);              // the content, along the axis
  int Axis() const;                      // 0 across, 1 up and down

  bool held_ = false;   // a finger is on the view
  float velocity_ = 0;  // world units per second along the axis, while gliding
  float last_ = 0;      // the content's place last frame, while held
  int target_index_ = -1;
  bool target_ = false;  // settling on target_index_
};

}  // namespace kick
