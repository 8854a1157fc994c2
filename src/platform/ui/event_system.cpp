#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"

namespace kick {

namespace {

template <class H>
std::vector<std::pair<Behaviour*, H*>> handlers_on(const GameObject& o) {
  std::vector<std::pair<Behaviour*, H*>> found;
  for (auto& c : o.components())
    if (c->is_active_and_enabled())
      if (auto* h = dynamic_cast<H*>(c.get())) found.emplace_back(c.get(), h);
  return found;
}

template <class H>
bool has_handler(const GameObject& o) {
  return !handlers_on<H>(o).empty();
}

bool is_press_target(const GameObject& o) {
  return has_handler<PointerDownHandler>(o) || has_handler<PointerUpHandler>(o) ||
         has_handler<ClickHandler>(o);
}

bool catches_pointers(const GameObject& o) {
  for (auto* g : o.get_components<Graphic>())
    if (g->raycast_target && g->is_active_and_enabled()) return true;
  return is_press_target(o) || has_handler<DragHandler>(o);
}

template <class F>
GameObject* up_from(GameObject* o, F&& accept) {
  for (; o; o = o->parent())
    if (accept(*o)) return o;
  return nullptr;
}

// A copy of the handler list first: a handler may add or remove components.
template <class H, class F>
void send(GameObject* target, const char* what, F&& call) {
  if (!target) return;
  for (auto [b, h] : handlers_on<H>(*target)) {
    if (!b->is_active_and_enabled()) continue;
    b->engine().guarded(*b, what, [&, h = h] { call(*h); });
  }
}

bool lets_pointers_through(const GameObject& o) {
  for (auto* g : o.get_components<CanvasGroup>())
    if (g->enabled() && (!g->blocks_raycasts || g->alpha <= 0)) return true;
  return false;
}

void visit(GameObject& o, Vec2 p, GameObject*& best) {
  if (!o.active_in_hierarchy() || o.destroyed() || lets_pointers_through(o)) return;
  if (auto* r = o.get_component<RectTransform>())
    if (catches_pointers(o) && r->contains_screen_point(p)) best = &o;
  if (auto* s = o.get_component<ScrollRect>(); s && s->clip_content && s->is_active_and_enabled())
    if (RectTransform* v = s->viewport_rect(); v && !v->contains_screen_point(p)) return;
  for (Transform* child : o.transform().children()) visit(child->game_object(), p, best);
}

}  // namespace

GameObject* EventSystem::hit_test(Engine& engine, Vec2 screen_point) const {
  std::vector<Canvas*> roots;
  for (Canvas* c : engine.find_objects_of_type<Canvas>())
    if (c->is_active_and_enabled() && c->is_root() && CanvasGroup::raycasts_reach(c->game_object()))
      roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(),
                   [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
  GameObject* best = nullptr;
  for (Canvas* c : roots) visit(c->game_object(), screen_point, best);
  return best;
}

GameObject* EventSystem::pressed_object(int finger_id) const {
  auto it = pointers_.find(finger_id);
  if (it == pointers_.end()) return nullptr;
  if (GameObject* p = it->second.press.get()) return p;
  return it->second.drag.get();
}

void EventSystem::set_selected_object(GameObject* object) {
  GameObject* old = selected_.get();
  if (old == object) return;
  selected_ = object;
  if (old)
    for (auto* s : old->get_components<Selectable>())
      old->engine().guarded(*s, "deselect", [&] { s->on_deselect(); });
  if (object)
    for (auto* s : object->get_components<Selectable>())
      object->engine().guarded(*s, "select", [&] { s->on_select(); });
}

PointerEvent EventSystem::event_for(int finger, const Pointer& p, Vec2 position,
                                    GameObject* current) const {
  PointerEvent e;
  e.finger_id = finger;
  e.position = position;
  e.delta = position - p.last_drag_position;
  e.press_position = p.press_position;
  e.pressed_object = p.press.get();
  e.current_object = current;
  return e;
}

void EventSystem::ui_events(Engine& engine) {
  // Layout is only needed to route pointers; queries lay themselves out otherwise.
  if (engine.input().touches().empty() && pointers_.empty() && engine.input().text_typed().empty()) {
    type(engine);
    return;
  }
  Canvas::force_update_canvases(engine);
  std::vector<Touch> touches = engine.input().touches();
  for (const Touch& t : touches) {
    switch (t.phase) {
      case TouchPhase::Began:
        press(engine, t.finger_id, t.position);
        break;
      case TouchPhase::Moved:
        move(engine, t.finger_id, t.position);
        break;
      case TouchPhase::Stationary:
        break;
      case TouchPhase::Ended:
        release(engine, t.finger_id, t.position, true);
        break;
      case TouchPhase::Canceled:
        release(engine, t.finger_id, t.position, false);
        break;
    }
  }
  type(engine);
}

void EventSystem::press(Engine& engine, int finger, Vec2 position) {
  if (pointers_.count(finger)) release(engine, finger, position, false);  // a lost lift
  GameObject* hit = hit_test(engine, position);
  Pointer p;
  p.press = up_from(hit, is_press_target);
  p.drag = up_from(hit, has_handler<DragHandler>);
  p.press_position = p.last_drag_position = position;
  pointers_[finger] = p;

  GameObject* selectable =
      up_from(hit, [](GameObject& o) { return o.get_component<Selectable>() != nullptr; });
  Selectable* s = selectable ? selectable->get_component<Selectable>() : nullptr;
  set_selected_object(s && s->is_interactable() ? selectable : nullptr);

  PointerEvent e = event_for(finger, p, position, hit);
  send<PointerDownHandler>(p.press.get(), "pointer down",
                           [&](PointerDownHandler& h) { h.on_pointer_down(e); });
}

void EventSystem::move(Engine& engine, int finger, Vec2 position) {
  auto it = pointers_.find(finger);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  GameObject* drag = p.drag.get();
  if (!drag) return;
  GameObject* press = p.press.get();
  if (!p.dragging) {
    if (drag != press && glm::length(position - p.press_position) < drag_threshold) return;
    p.dragging = true;
    if (press && press != drag) {
      // The drag takes the finger over: the press ends here, without a click.
      PointerEvent e = event_for(finger, p, position, nullptr);
      p.press.reset();
      send<PointerUpHandler>(press, "pointer up", [&](PointerUpHandler& h) { h.on_pointer_up(e); });
    }
  }
  PointerEvent e = event_for(finger, p, position, hit_test(engine, position));
  p.last_drag_position = position;
  send<DragHandler>(drag, "drag", [&](DragHandler& h) { h.on_drag(e); });
}

void EventSystem::release(Engine& engine, int finger, Vec2 position, bool click) {
  auto it = pointers_.find(finger);
  if (it == pointers_.end()) return;
  Pointer p = it->second;
  pointers_.erase(it);
  GameObject* press = p.press.get();
  if (!press) return;
  GameObject* over = hit_test(engine, position);
  PointerEvent e = event_for(finger, p, position, over);
  send<PointerUpHandler>(press, "pointer up", [&](PointerUpHandler& h) { h.on_pointer_up(e); });
  if (!click) return;
  // The up may have hidden or moved things: ask again what is under the finger.
  over = hit_test(engine, position);
  if (!up_from(over, [&](GameObject& o) { return &o == press; })) return;
  e.current_object = over;
  send<ClickHandler>(press, "click", [&](ClickHandler& h) { h.on_pointer_click(e); });
}

void EventSystem::type(Engine& engine) {
  GameObject* selected = selected_object();
  if (!selected) return;
  const Input& in = engine.input();
  for (InputField* f : selected->get_components<InputField>()) {
    if (!f->is_active_and_enabled() || !f->focused()) continue;
    if (!in.text_typed().empty()) f->append(in.text_typed());
    if (in.key_down(Key::Backspace)) f->backspace();
  }
  if (in.key_down(Key::Enter) && !selected->get_components<InputField>().empty())
    set_selected_object(nullptr);
}

}  // namespace kick
