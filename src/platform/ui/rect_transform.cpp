/*
 * Turns anchors, pivot, size_delta and the anchored position into a rectangle, and keeps that
 * position in step with the Transform's local x and y. Sizes are found by walking up the parents
 * until a root canvas, or a parent without a rectangle, ends the walk. update_layout() writes the
 * placement, parents first, and the position and screen queries call it before they read the
 * transform. size() and rect() don't read the object's own transform, so they need no such call.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace kick {

const Canvas* RectTransform::root_canvas_here() const {
  const Canvas* c = game_object().get_component<Canvas>();
  return c && c->is_root() ? c : nullptr;
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  // The walk goes on to the top after a hit, so a canvas further out replaces a nested one.
  for (GameObject* o = &game_object(); o; o = o->parent())
    if (Canvas* c = o->get_component<Canvas>()) found = c;
  return found;
}

Rect RectTransform::parent_rect() const {
  GameObject* p = game_object().parent();
  if (!p) return {};
  if (Canvas* c = p->get_component<Canvas>(); c && c->is_root()) return c->local_rect();
  if (auto* r = p->get_component<RectTransform>()) return r->rect();
  return {};
}

Vec2 RectTransform::anchor_reference() const {
  Rect p = parent_rect();
  // Equal anchors cancel the pivot out. With a parent rectangle at x -200, 400 wide, anchors 0 to
  // 1 and pivot 0.25, a.x is 0.25 and the point is -100.
  Vec2 a = anchor_min + (anchor_max - anchor_min) * pivot;
  return {p.x + p.width * a.x, p.y + p.height * a.y};
}

Vec2 RectTransform::size() const {
  if (const Canvas* c = root_canvas_here()) return c->size();
  Rect p = parent_rect();
  // In a parent 400 wide, anchors 0.25 to 0.75 span 200, so a size_delta of -20 gives a width of
  // 180.
  return Vec2{p.width, p.height} * (anchor_max - anchor_min) + size_delta;
}

Rect RectTransform::rect() const {
  if (const Canvas* c = root_canvas_here()) return c->local_rect();
  Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectTransform::update_layout() const {
  if (const Canvas* c = root_canvas_here()) {
    c->place();
    return;
  }
  if (GameObject* p = game_object().parent()) {
    if (auto* r = p->get_component<RectTransform>())
      r->update_layout();
    else if (Canvas* c = canvas())
      c->place();
  }
  Transform& t = transform();
  Vec3 local = t.local_position();
  Vec2 now{local.x, local.y};
  Vec2 ref = anchor_reference();
  // A local position other than the last one placed means the transform was moved, so it is read
  // back. Take an anchor point at 10 and an anchored position of 5, placed at 15: a tween to 40
  // makes the anchored position 30. If instead the anchor point moves to 20, the local position
  // still matches, and the transform is sent to 25.
  if (placed_ && now != placed_local_) anchored_position_ = now - ref;
  Vec2 want = anchored_position_ + ref;
  if (want != now) t.set_local_position({want.x, want.y, local.z});
  placed_local_ = want;
  placed_ = true;
}

Vec2 RectTransform::anchored_position() const {
  update_layout();
  return anchored_position_;
}

void RectTransform::set_anchored_position(Vec2 position) {
  anchored_position_ = position;
  placed_ = false;  // the new value wins over the transform's
  update_layout();
}

void RectTransform::set_local_position(Vec2 position) {
  update_layout();
  // update_layout() adds the anchor point back, so it is taken off here for the pivot to land on
  // the given position.
  set_anchored_position(position - anchor_reference());
}

Rect RectTransform::screen_rect() const {
  update_layout();
  Rect r = rect();
  const Transform& t = transform();
  // Starting inside out lets the first corner set both bounds. All four corners are needed because
  // a rotation can make a different one the extreme on each side.
  Vec2 lo{INFINITY}, hi{-INFINITY};
  for (Vec2 corner : {Vec2{r.x, r.y}, Vec2{r.x + r.width, r.y}, Vec2{r.x, r.y + r.height},
                      Vec2{r.x + r.width, r.y + r.height}}) {
    Vec3 w = t.transform_point({corner.x, corner.y, 0});
    lo = glm::min(lo, Vec2{w.x, w.y});
    hi = glm::max(hi, Vec2{w.x, w.y});
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect RectTransform::canvas_rect() const {
  Rect s = screen_rect();
  const Canvas* c = canvas();
  if (!c) return s;
  Vec2 lo = c->screen_to_canvas({s.x, s.y});
  Vec2 hi = c->screen_to_canvas({s.x + s.width, s.y + s.height});
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 RectTransform::screen_position() const {
  update_layout();
  Vec3 p = transform().position();
  return {p.x, p.y};
}

bool RectTransform::screen_point_to_world_point_in_rectangle(const RectTransform& rect,
                                                             Vec2 screen_point, Vec3& world_point) {
  rect.update_layout();
  const Transform& t = rect.transform();
  Vec3 n = t.rotation() * kForward;
  // n is the plane's normal. With its z near 0 the division below would give a huge or infinite
  // depth; world_point is left as it was.
  if (std::abs(n.z) < 1e-6f) return false;
  Vec3 o = t.position();
  // The screen looks straight down +z at the canvas plane: slide along z onto the plane.
  float z = o.z - (n.x * (screen_point.x - o.x) + n.y * (screen_point.y - o.y)) / n.z;
  world_point = {screen_point.x, screen_point.y, z};
  return true;
}

bool RectTransform::screen_point_to_local_point_in_rectangle(const RectTransform& rect,
                                                             Vec2 screen_point, Vec2& local_point) {
  Vec3 world;
  if (!screen_point_to_world_point_in_rectangle(rect, screen_point, world)) return false;
  Vec3 s = rect.transform().lossy_scale();
  // On a flattened axis many local points share one world point, so there is no single answer to
  // invert to.
  if (s.x == 0 || s.y == 0) return false;
  Vec3 local = rect.transform().inverse_transform_point(world);
  local_point = {local.x, local.y};
  return true;
}

bool RectTransform::contains_screen_point(Vec2 screen_point) const {
  Vec2 local;
  if (!screen_point_to_local_point_in_rectangle(*this, screen_point, local)) return false;
  return rect().contains(local);
}

}  // namespace kick
