/*
 * Sizes and places root canvases over the screen and runs layout below them. Each canvas joins one
 * static list on awake and leaves it on destroy; a layout pass picks one engine's canvases from
 * that list, skips inactive and nested ones, places each root and then updates its rectangles.
 * Every size and placement goes through scale_factor, so a change there moves the whole UI.
 */
#include "platform/ui/canvas.h"

#include "platform/core/game_object.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"

namespace kick {

namespace {
std::vector<Canvas*>& registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

void lay_out_tree(GameObject& o) {
  if (!o.active_in_hierarchy()) return;
  // A parent is updated before its children, because their rectangles anchor to its own.
  if (auto* r = o.get_component<RectTransform>()) r->update_layout();
  for (auto* child : o.transform().children()) lay_out_tree(child->game_object());
}
}  // namespace

void Canvas::awake() { registry().push_back(this); }

void Canvas::on_destroy() { std::erase(registry(), this); }

std::vector<Canvas*> Canvas::all(const Engine& engine) {
  std::vector<Canvas*> mine;
  for (Canvas* c : registry())
    if (&c->engine() == &engine) mine.push_back(c);
  return mine;
}

void Canvas::force_update_canvases(Engine& engine) {
  for (Canvas* c : all(engine)) {
    if (!c->game_object().active_in_hierarchy() || !c->is_root()) continue;
    c->place();
    lay_out_tree(c->game_object());
  }
}

float Canvas::scale_factor() const {
  // A minimised window may report zero; one pixel keeps the ratios finite.
  float sw = static_cast<float>(std::max(engine().screen().width, 1));
  float sh = static_cast<float>(std::max(engine().screen().height, 1));
  float rw = std::max(reference_resolution.x, 1.0f);
  float rh = std::max(reference_resolution.y, 1.0f);
  float m = std::clamp(match_width_or_height, 0.0f, 1.0f);
  float log_w = std::log2(sw / rw), log_h = std::log2(sh / rh);
  // Blending the logarithms makes opposite ratios cancel. With a 1280x720 reference, a 2560x720
  // screen and a match of 0.5, log_w is 1 and log_h is 0, so the factor is 2^0.5, about 1.41.
  return std::exp2(log_w + (log_h - log_w) * m);
}

Vec2 Canvas::size() const {
  float sw = static_cast<float>(std::max(engine().screen().width, 1));
  float sh = static_cast<float>(std::max(engine().screen().height, 1));
  return Vec2{sw, sh} / scale_factor();
}

Rect Canvas::local_rect() const {
  Vec2 s = size();
  return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

bool Canvas::is_root() const {
  for (GameObject* o = game_object().parent(); o; o = o->parent())
    if (o->get_component<Canvas>()) return false;
  return true;
}

void Canvas::place() const {
  if (!is_root()) return;
  Transform& t = transform();
  float sf = scale_factor();
  Vec3 centre{std::max(engine().screen().width, 1) * 0.5f,
              std::max(engine().screen().height, 1) * 0.5f, 0};
  t.set_position(centre);
  t.set_rotation(kIdentity);
  // The parent's scale is divided out so that the canvas ends up at scale sf in the world: sf 2
  // under a parent scaled by 4 gives a local scale of 0.5. A zero parent scale leaves the value
  // undivided.
  Vec3 ps = t.parent() ? t.parent()->lossy_scale() : Vec3{1};
  auto div = [](float a, float b) { return b != 0 ? a / b : a; };
  t.set_local_scale({div(sf, ps.x), div(sf, ps.y), div(1.0f, ps.z)});
}

}  // namespace kick
