/*
 * Moves a scroll view's content each frame through one of four phases, tested in this order: held
 * by a pointer, gliding, at rest, or closing on a target child. The pointer handlers and step()
 * only set the shared flags, speed and target index, and frame_step then acts on them through
 * MoveBy. Indices count active children only, so hiding or reordering children changes what a
 * stored target_index_ points to.
 */
#include "platform/ui/scroll_snap.h"

#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace kick {

// Gives 1 only when vertical scrolling is on and horizontal is off; both on, both off or no scroll
// view give 0.
int ScrollSnap::Axis() const {
  const ScrollRect* s = scroll.get();
  return s && !s->horizontal && s->vertical ? 1 : 0;
}

float ScrollSnap::Centre() const {
  const ScrollRect* s = scroll.get();
  const RectTransform* view = s ? s->viewport_rect() : nullptr;
  if (!view) return 0;
  const Rect r = view->screen_rect();
  return Axis() == 0 ? r.x + r.width / 2 : r.y + r.height / 2;
}

int ScrollSnap::ChildCount() const {
  const ScrollRect* s = scroll.get();
  const RectTransform* c = s ? s->content.get() : nullptr;
  if (!c) return 0;
  int n = 0;
  for (Transform* t : c->transform().children()) n += t->game_object().active_self() ? 1 : 0;
  return n;
}

// An index out of range, or a child without a RectTransform, gives 0, which is also a valid
// coordinate, so the caller has to pass an index that exists.
float ScrollSnap::ChildCentre(int index) const {
  const RectTransform* c = scroll ? scroll->content.get() : nullptr;
  if (!c) return 0;
  int n = 0;
  for (Transform* t : c->transform().children()) {
    if (!t->game_object().active_self()) continue;
    if (n++ != index) continue;
    if (auto* r = t->game_object().get_component<RectTransform>()) {
      const Rect rect = r->screen_rect();
      return Axis() == 0 ? rect.x + rect.width / 2 : rect.y + rect.height / 2;
    }
  }
  return 0;
}

int ScrollSnap::nearest() const {
  const int n = ChildCount();
  const float centre = Centre();
  int best = -1;
  float best_distance = std::numeric_limits<float>::infinity();
  for (int i = 0; i < n; ++i) {
    const float d = std::abs(ChildCentre(i) - centre);
    // The comparison is strict: of two equally near children the lower index wins, and with no
    // children best stays -1.
    if (d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  return best;
}

int ScrollSnap::ChildAt(Vec2 screen_point) const {
  const RectTransform* c = scroll ? scroll->content.get() : nullptr;
  if (!c) return -1;
  int n = 0;
  for (Transform* t : c->transform().children()) {
    if (!t->game_object().active_self()) continue;
    if (auto* r = t->game_object().get_component<RectTransform>();
        r && r->contains_screen_point(screen_point))
      return n;
    // Children without a RectTransform still count, which keeps this index in step with
    // ChildCentre().
    ++n;
  }
  return -1;
}

void ScrollSnap::MoveBy(float world) {
  RectTransform* c = scroll ? scroll->content.get() : nullptr;
  if (!c) return;
  c->update_layout();
  Vec3 move{0};
  move[Axis()] = world;
  c->transform().translate(move);
  scroll->force_layout_refresh();  // brings it back within the view's ends
}

void ScrollSnap::step(int children) {
  const int n = ChildCount();
  if (n == 0) return;
  // An unfinished move counts from its target, so quick steps add up: with 6 children and child 2
  // as the target, two calls of step(1) lead to 4, and two more stop at 5.
  const int from = target_ ? target_index_ : nearest();
  target_index_ = std::clamp(from + children, 0, n - 1);
  target_ = true;
  velocity_ = 0;
}

void ScrollSnap::on_pointer_down(PointerEvent& event) {
  held_ = true;
  target_ = false;
  velocity_ = 0;
  const RectTransform* c = scroll ? scroll->content.get() : nullptr;
  last_ = c ? c->transform().position()[Axis()] : 0;
}

void ScrollSnap::on_pointer_up(PointerEvent& event) {
  held_ = false;
  // Past the slop, velocity_ keeps the last held frame's value and becomes the throw.
  if (glm::length(event.position - event.press_position) <= kTapSlop) {
    // A tap: the child under it comes to the centre.
    const int tapped = ChildAt(event.position);
    if (tapped >= 0) {
      target_index_ = tapped;
      target_ = true;
      velocity_ = 0;
    }
  }
}

void ScrollSnap::frame_step() {
  ScrollRect* s = scroll.get();
  RectTransform* c = s ? s->content.get() : nullptr;
  const float dt = delta_time();
  if (!c || dt <= 0) return;
  const int axis = Axis();

  // The wheel over the view moves it a child a notch.
  const Input& in = engine().input();
  if (const auto& pointer = in.pointer_position(); pointer && in.scroll() != Vec2(0)) {
    const RectTransform* view = s->viewport_rect();
    if (view && view->contains_screen_point(*pointer)) {
      // A row also takes a plain vertical wheel, with the sign turned: y = -1 gives notches = 1
      // and a step forward.
      const float notches =
          axis == 0 ? (in.scroll().x != 0 ? in.scroll().x : -in.scroll().y) : in.scroll().y;
      step(notches > 0 ? 1 : -1);
    }
  }

  const float here = c->transform().position()[axis];
  if (held_) {
    velocity_ = (here - last_) / dt;  // how fast the finger throws it
    last_ = here;
    return;
  }
  if (velocity_ != 0) {
    MoveBy(velocity_ * dt);
    const float moved = c->transform().position()[axis] - here;
    // At dt = 0.02 the speed keeps 1 - 4 * 0.02 = 0.92 of itself; the floor at 0 stops a frame
    // longer than 0.25 s from reversing the glide.
    velocity_ *= std::max(0.0f, 1 - kFriction * dt);
    // Slow, or stopped at an end of the list: settle on the nearest child.
    if (std::abs(velocity_) < kSettleSpeed || std::abs(moved) < 1e-3f) {
      velocity_ = 0;
      target_index_ = nearest();
      target_ = target_index_ >= 0;
    }
    return;
  }
  if (!target_) {
    // At rest off a child (a layout change, the keys' focus scrolling it): settle again.
    const int n = nearest();
    if (n >= 0 && std::abs(ChildCentre(n) - Centre()) > 0.5f) {
      target_index_ = n;
      target_ = true;
    }
    return;
  }
  const float gap = Centre() - ChildCentre(target_index_);
  if (std::abs(gap) < 0.5f) {
    MoveBy(gap);
    target_ = false;
    return;
  }
  // Closes a share of the gap, so it slows as it nears: at dt = 0.02 the share is 0.24, and 100
  // units become 76. The cap at 1 keeps a long frame from overshooting.
  MoveBy(gap * std::min(1.0f, kSettleRate * dt));
}

}  // namespace kick
