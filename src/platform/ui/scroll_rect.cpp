/*
 * Scrolls a content rectangle behind a viewport by translating its transform, and can line up the
 * content's children in a row or a column. The viewport is the one set or, failing that, this
 * object's own rectangle. Drags, layout refreshes, reveals and position changes hand over to
 * keep_in_view(), which compares the two screen rectangles and closes gaps along the axes that
 * scroll.
 */
#include "platform/ui/scroll_rect.h"

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace kick {

RectTransform* ScrollRect::viewport_rect() const {
  if (RectTransform* v = viewport.get()) return v;
  return game_object().get_component<RectTransform>();
}

void ScrollRect::on_drag(PointerEvent& event) {
  RectTransform* c = content.get();
  if (!c) return;
  // Screen pixels are world units under a screen canvas, so the content follows the finger.
  Vec3 move{horizontal ? event.delta.x : 0.0f, vertical ? event.delta.y : 0.0f, 0.0f};
  // Until the first layout the stored anchored position wins over the transform, so a translation
  // made before it would be overwritten.
  c->update_layout();
  c->transform().translate(move);
  keep_in_view();
}

void ScrollRect::force_layout_refresh() {
  RectTransform* c = content.get();
  if (!c) return;
  c->update_layout();
  // Inactive children and those without a RectTransform take no room and stay where they are.
  std::vector<RectTransform*> items;
  for (Transform* t : c->transform().children())
    if (t->game_object().active_self())
      if (auto* r = t->game_object().get_component<RectTransform>()) items.push_back(r);

  if (content_layout != ContentLayout::None) {
    int axis = content_layout == ContentLayout::Row ? 0 : 1;
    auto extent = [&](RectTransform* r) {
      return r->size()[axis] * r->transform().local_scale()[axis];
    };
    // Three items of 100 with padding 10 and spacing 5 need 20 + 300 + 10 = 330. With no items
    // only the padding remains.
    float total = 2 * padding;
    for (size_t i = 0; i < items.size(); ++i) total += extent(items[i]) + (i ? spacing : 0.0f);
    // Grow the size itself, whatever share of it the anchors stretch.
    float span = c->size()[axis] - c->size_delta[axis];
    c->size_delta[axis] = total - span;
    c->update_layout();
    // Read after the resize, since the edges move with the size. A row starts at the left edge, a
    // column at the top, because y grows upward.
    Rect box = c->rect();
    float cursor = axis == 0 ? box.x + padding : box.y + box.height - padding;
    for (RectTransform* r : items) {
      r->update_layout();
      Vec3 local = r->transform().local_position();
      Vec2 at{local.x, local.y};
      float e = extent(r);
      if (axis == 0) {
        // The cursor is the item's near edge, while the position is its pivot. At cursor 10, an
        // item 100 wide with pivot 0.5 goes to 60, and spacing 5 moves the cursor to 115.
        at.x = cursor + r->pivot.x * e;
        cursor += e + spacing;
      } else {
        at.y = cursor - (1.0f - r->pivot.y) * e;
        cursor -= e + spacing;
      }
      r->set_local_position(at);
    }
  }
  keep_in_view();
}

void ScrollRect::keep_in_view() {
  RectTransform* c = content.get();
  RectTransform* v = viewport_rect();
  if (!c || !v || c == v) return;
  Rect cr = c->screen_rect(), vr = v->screen_rect();
  Vec2 shift{0};
  if (horizontal) {
    // Content that fits is held at the left edge. Wider content is moved only to close a gap: 500
    // wide at -250 in a view from 0 to 300 ends at 250, so it shifts by 50.
    if (cr.width <= vr.width || cr.x > vr.x)
      shift.x = vr.x - cr.x;
    else if (cr.x + cr.width < vr.x + vr.width)
      shift.x = (vr.x + vr.width) - (cr.x + cr.width);
  }
  if (vertical) {
    float ctop = cr.y + cr.height, vtop = vr.y + vr.height;
    // Short content is held at the top rather than at the low edge, so a list that fits starts at
    // the top.
    if (cr.height <= vr.height || ctop < vtop)
      shift.y = vtop - ctop;
    else if (cr.y > vr.y)
      shift.y = vr.y - cr.y;
  }
  if (shift == Vec2{0}) return;
  c->transform().translate({shift.x, shift.y, 0});
  c->update_layout();
}

void ScrollRect::reveal(const RectTransform& item) {
  RectTransform* c = content.get();
  RectTransform* v = viewport_rect();
  if (!c || !v || c == v) return;
  c->update_layout();
  const Rect r = item.screen_rect(), vr = v->screen_rect();
  auto shift_along = [](float lo, float size, float view_lo, float view_size) {
    // An item too large for the view is lined up with its low edge, left or bottom. One from 280
    // to 330 in a view from 0 to 300 moves by -30, and one already inside doesn't move.
    if (size >= view_size || lo < view_lo) return view_lo - lo;
    if (lo + size > view_lo + view_size) return (view_lo + view_size) - (lo + size);
    return 0.0f;
  };
  const Vec2 shift{horizontal ? shift_along(r.x, r.width, vr.x, vr.width) : 0.0f,
                   vertical ? shift_along(r.y, r.height, vr.y, vr.height) : 0.0f};
  if (shift == Vec2{0}) return;
  c->transform().translate({shift.x, shift.y, 0});
  c->update_layout();
  keep_in_view();
}

Vec2 ScrollRect::normalized_position() const {
  RectTransform* c = content.get();
  RectTransform* v = viewport_rect();
  if (!c || !v) return {0, 0};
  Rect cr = c->screen_rect(), vr = v->screen_rect();
  auto along = [](float c_min, float c_size, float v_min, float v_size) {
    // Room is how far the content can travel. Content 500 wide at -50 in a view 300 wide at 0
    // gives 50 / 200 = 0.25; content that fits gives 0.
    float room = c_size - v_size;
    return room > 0 ? (v_min - c_min) / room : 0.0f;
  };
  return {along(cr.x, cr.width, vr.x, vr.width), along(cr.y, cr.height, vr.y, vr.height)};
}

void ScrollRect::set_normalized_position(Vec2 position) {
  RectTransform* c = content.get();
  RectTransform* v = viewport_rect();
  if (!c || !v) return;
  Rect cr = c->screen_rect(), vr = v->screen_rect();
  Vec2 shift{0};
  // The reverse of normalized_position(): 0.25 with 200 of room puts the content's left edge 50
  // before the view's. Values outside 0 to 1 leave a gap that keep_in_view() closes on an axis
  // that scrolls.
  if (cr.width > vr.width) shift.x = (vr.x - position.x * (cr.width - vr.width)) - cr.x;
  if (cr.height > vr.height) shift.y = (vr.y - position.y * (cr.height - vr.height)) - cr.y;
  c->transform().translate({shift.x, shift.y, 0});
  c->update_layout();
  keep_in_view();
}

}  // namespace kick
