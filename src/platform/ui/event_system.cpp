/*
 * Turns a frame's touches, mouse position and keys into calls on UI components. ui_events is the
 * entry: it feeds each touch to press, move or release, works out the hover, then runs the keys
 * and lets a visible focus follow the screens. A finger's state lives in pointers_ from press to
 * release, while pointers and keys share one selection, changed through set_selected_object.
 * Handlers can alter the tree, so objects kept between frames are held by Ref and tested for null
 * when fetched. Tree walks visit an object before its children and let later matches overwrite
 * earlier ones, which is how the topmost wins.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"

namespace kick {

namespace {

// Pairs each handler with its component, because the active check and guarded calls need the
// Behaviour while the event goes to the interface H.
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

// A ClickHandler alone is enough: without a press owner, release would have nothing to send the
// click to.
bool is_press_target(const GameObject& o) {
  return has_handler<PointerDownHandler>(o) || has_handler<PointerUpHandler>(o) ||
         has_handler<ClickHandler>(o);
}

// Drag handlers count as well, so an object that only takes drags can be hit without any graphic
// of its own.
bool catches_pointers(const GameObject& o) {
  for (auto* g : o.get_components<Graphic>())
    if (g->raycast_target && g->is_active_and_enabled()) return true;
  return is_press_target(o) || has_handler<DragHandler>(o);
}

// Tests o itself before its parents. A null o gives null, so a hit test that found nothing can be
// passed straight in.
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
    // The list held only active components when it was made, but an earlier handler in this loop
    // may have switched this one off.
    if (!b->is_active_and_enabled()) continue;
    // The init-capture gives the lambda its own h, since a structured binding cannot be captured
    // directly before C++20.
    b->engine().guarded(*b, what, [&, h = h] { call(*h); });
  }
}

// Looks at o's own groups only. The walks below test parents first and stop there, so nothing
// under such a group is reached.
bool lets_pointers_through(const GameObject& o) {
  for (auto* g : o.get_components<CanvasGroup>())
    if (g->enabled() && (!g->blocks_raycasts || g->alpha <= 0)) return true;
  return false;
}

Selectable* selectable_on(GameObject* o) {
  return o ? o->get_component<Selectable>() : nullptr;
}

bool has_selectable(GameObject& o) {
  return o.get_component<Selectable>() != nullptr;
}

// The navigable selectables of a tree, in tree order; faded-out parts are skipped.
void collect_navigable(GameObject& o, std::vector<Selectable*>& out) {
  if (!o.active_in_hierarchy() || o.destroyed() || lets_pointers_through(o)) return;
  // The rectangle is required here because neighbour() uses the RectTransform of each entry
  // without testing it.
  if (o.get_component<RectTransform>())
    for (Selectable* s : o.get_components<Selectable>())
      if (s->navigable()) out.push_back(s);
  for (Transform* child : o.transform().children()) collect_navigable(child->game_object(), out);
}

// The last back handler of a tree in drawing order (the topmost one).
void find_back_handler(GameObject& o, BackHandler*& found, Behaviour*& owner) {
  if (!o.active_in_hierarchy() || o.destroyed() || lets_pointers_through(o)) return;
  // Children come after their parent, so a handler on a child replaces one found on the object
  // above it.
  for (auto [b, h] : handlers_on<BackHandler>(o)) {
    found = h;
    owner = b;
  }
  for (Transform* child : o.transform().children())
    find_back_handler(child->game_object(), found, owner);
}

// Unlike the other walks, this one ignores canvas groups: an object in a faded-out panel is still
// found. Of several with the same name, the last one drawn is kept.
void find_named(GameObject& o, std::string_view name, GameObject*& found) {
  if (!o.active_in_hierarchy() || o.destroyed()) return;
  if (o.name() == name && o.get_component<RectTransform>()) found = &o;
  for (Transform* child : o.transform().children()) find_named(child->game_object(), name, found);
}

bool keys_only(const GameObject& o) {
  const Selectable* s = o.get_component<Selectable>();
  return s && s->keys_only;
}

// A miss on an object's own rectangle does not stop the walk, since a child may stick out of its
// parent. If a panel and a button inside it both contain p, best is first the panel and then the
// button.
void visit(GameObject& o, Vec2 p, GameObject*& best) {
  if (!o.active_in_hierarchy() || o.destroyed() || lets_pointers_through(o)) return;
  if (auto* r = o.get_component<RectTransform>())
    if (catches_pointers(o) && !keys_only(o) && r->contains_screen_point(p)) best = &o;
  // Outside a clipping viewport the children are skipped, so a row scrolled out of view cannot be
  // hit. The scroll object itself was already considered above.
  if (auto* s = o.get_component<ScrollRect>(); s && s->clip_content && s->is_active_and_enabled())
    if (RectTransform* v = s->viewport_rect(); v && !v->contains_screen_point(p)) return;
  for (Transform* child : o.transform().children()) visit(child->game_object(), p, best);
}

}  // namespace

std::vector<Canvas*> EventSystem::root_canvases(Engine& engine) const {
  std::vector<Canvas*> roots;
  // Nested canvases are left out because the walk from their root passes through them anyway.
  // raycasts_reach covers groups on parents above the canvas, which a walk starting at the canvas
  // would not see.
  for (Canvas* c : Canvas::all(engine))
    if (c->is_active_and_enabled() && !c->game_object().destroyed() && c->is_root() &&
        CanvasGroup::raycasts_reach(c->game_object()))
      roots.push_back(c);
  // Stable, so canvases of equal sort_order stay in creation order and the later one counts as on
  // top.
  std::stable_sort(roots.begin(), roots.end(),
                   [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
  return roots;
}

GameObject* EventSystem::hit_test(Engine& engine, Vec2 screen_point) const {
  GameObject* best = nullptr;
  for (Canvas* c : root_canvases(engine)) visit(c->game_object(), screen_point, best);
  return best;
}

GameObject* EventSystem::pressed_object(int finger_id) const {
  auto it = pointers_.find(finger_id);
  if (it == pointers_.end()) return nullptr;
  // The press is empty once a drag has taken the finger over, so the drag target is the fallback.
  if (GameObject* p = it->second.press.get()) return p;
  return it->second.drag.get();
}

void EventSystem::set_selected_object(GameObject* object) {
  GameObject* old = selected_.get();
  if (old == object) return;
  // Changed before the callbacks, so code they run already sees the new selection. Selecting the
  // same object again returns above and repeats no callback.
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
  // Measured from the last drag, so a caller must build the event before it updates
  // last_drag_position. From (100, 50) to (104, 50) the delta is (4, 0).
  e.delta = position - p.last_drag_position;
  e.press_position = p.press_position;
  e.pressed_object = p.press.get();
  e.current_object = current;
  return e;
}

void EventSystem::ui_events(Engine& engine) {
  const Input& in = engine.input();
  // Layout is only needed to route pointers; queries lay themselves out otherwise.
  if (!in.touches().empty() || !pointers_.empty()) {
    Canvas::force_update_canvases(engine);
    // A copy, so the loop does not depend on the input's own list while handlers run.
    std::vector<Touch> touches = in.touches();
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
  }
  const auto& hover = in.pointer_position();
  // The mouse is finger 0: while its button is down it presses, it does not hover.
  hovered_ =
      hover && !pointers_.count(0) ? up_from(hit_test(engine, *hover), has_selectable) : nullptr;
  // Keys run after the touches and act on the selection those left. The focus follows last, as a
  // key may have opened or closed a screen.
  keys(engine);
  if (focus_visible_) follow_screens(engine);
}

void EventSystem::press(Engine& engine, int finger, Vec2 position) {
  if (pointers_.count(finger)) release(engine, finger, position, false);  // a lost lift
  GameObject* hit = hit_test(engine, position);
  Pointer p;
  // Press and drag targets are looked up separately from the same hit: for a button in a scroll
  // view, the button takes the press and the view the drags.
  p.press = up_from(hit, is_press_target);
  p.drag = up_from(hit, has_handler<DragHandler>);
  p.press_position = p.last_drag_position = position;
  // Stored before any callback runs, so pressed_object() already answers for this finger in the
  // select and down handlers.
  pointers_[finger] = p;

  focus_visible_ = false;
  GameObject* selectable = up_from(hit, has_selectable);
  Selectable* s = selectable_on(selectable);
  // Only the nearest selectable counts: if it is not interactable the selection is cleared, not
  // passed on to a parent.
  set_selected_object(s && s->is_interactable() ? selectable : nullptr);
  // A press on the field that is already selected (after Enter ended its edit) edits again.
  if (GameObject* now = selected_object())
    for (InputField* f : now->get_components<InputField>()) f->begin_edit();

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
    // An object that is its own drag target has no rival for the finger and drags at once.
    // Otherwise, with a threshold of 10, a move from (100, 100) to (106, 108) is exactly 10 long
    // and starts the drag.
    if (drag != press && glm::length(position - p.press_position) < drag_threshold) return;
    p.dragging = true;
    if (press && press != drag) {
      // The drag takes the finger over: the press ends here, without a click.
      PointerEvent e = event_for(finger, p, position, nullptr);
      // Cleared after the event is built, so the event still names the pressed object, and before
      // the up is sent, so the later release sends neither a second up nor a click.
      p.press.reset();
      send<PointerUpHandler>(press, "pointer up", [&](PointerUpHandler& h) { h.on_pointer_up(e); });
    }
  }
  // Moves below the threshold left last_drag_position at the press, so the first drag carries the
  // whole distance, (6, 8) in the case above, and nothing is lost.
  PointerEvent e = event_for(finger, p, position, hit_test(engine, position));
  p.last_drag_position = position;
  send<DragHandler>(drag, "drag", [&](DragHandler& h) { h.on_drag(e); });
}

void EventSystem::release(Engine& engine, int finger, Vec2 position, bool click) {
  auto it = pointers_.find(finger);
  if (it == pointers_.end()) return;
  // Copied and erased before any handler runs, so handlers find the finger already gone and no
  // iterator is used after them.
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
  // Climbs from what is under the finger, so a release over a button's caption still clicks the
  // button. An object that is its own drag target keeps its press and can get a click even after a
  // drag.
  if (!up_from(over, [&](GameObject& o) { return &o == press; })) return;
  e.current_object = over;
  send<ClickHandler>(press, "click", [&](ClickHandler& h) { h.on_pointer_click(e); });
}

// Fires at most once per call. A key pressed at 10.0 fires then and again from 10.4; if that frame
// comes at 10.41, the next is due at 10.49, so a long frame never causes a burst. It must be
// polled every frame, or a lifted key keeps its old entry.
bool EventSystem::fires(const Input& in, Key key, double now) {
  if (in.key_down(key)) {
    repeat_at_[key] = now + kRepeatDelay;
    return true;
  }
  auto it = repeat_at_.find(key);
  if (it == repeat_at_.end()) return false;
  if (!in.key(key)) {
    repeat_at_.erase(it);
    return false;
  }
  if (now < it->second) return false;
  it->second = now + kRepeatInterval;
  return true;
}

void EventSystem::keys(Engine& engine) {
  const Input& in = engine.input();
  // Unscaled, so slowing or stopping game time does not change the key repeat.
  const double now = engine.time().unscaled_time();
  struct {
    bool left, right, up, down, tab, backspace, del, home, end;
  } k{};
  // The repeating keys are polled here, before any branch, so their timers stay right even when a
  // field takes the key or the frame ends early.
  k.left = fires(in, Key::Left, now);
  k.right = fires(in, Key::Right, now);
  k.up = fires(in, Key::Up, now);
  k.down = fires(in, Key::Down, now);
  k.tab = fires(in, Key::Tab, now);
  k.backspace = fires(in, Key::Backspace, now);
  k.del = fires(in, Key::Delete, now);
  k.home = in.key_down(Key::Home);
  k.end = in.key_down(Key::End);
  const bool pad_left = fires(in, Key::PadLeft, now), pad_right = fires(in, Key::PadRight, now);
  const bool pad_up = fires(in, Key::PadUp, now), pad_down = fires(in, Key::PadDown, now);
  back_ended_edit_ = false;
  back_handled_ = false;
  bool enter = in.key_down(Key::Enter);
  bool escape = in.key_down(Key::Escape) || in.key_down(Key::PadB);

  // Runs before activate() can set a new holder. With both Enter and the pad's A down, lifting one
  // keeps the button held.
  if (GameObject* o = key_held_.get(); o && !in.key(Key::Enter) && !in.key(Key::PadA))
    key_held_.reset();

  // An editing field takes the typing and the editing keys first.
  InputField* field = nullptr;
  if (GameObject* o = selected_object())
    for (InputField* f : o->get_components<InputField>())
      if (f->is_active_and_enabled() && f->focused()) field = f;
  if (field) {
    // Submitting or ending the edit may destroy the field, and this reference tells afterwards.
    Ref<InputField> alive = field;
    field->set_composition(in.composition());
    // Erasing comes before inserting, so an input method can replace text: with the caret at the
    // end of "ab", one erase and a typed "c" give "ac".
    for (int i = 0; i < in.text_erased(); ++i) field->backspace();
    if (!in.text_typed().empty()) field->insert(in.text_typed());
    // While an input method composes, its keys are its own.
    if (in.composition().text.empty()) {
      if (k.backspace) field->backspace();
      if (k.del) field->delete_forward();
      if (k.left) field->move_caret(-1);
      if (k.right) field->move_caret(1);
      if (k.home) field->caret_home();
      if (k.end) field->caret_end();
      if (enter) {
        engine.guarded(*field, "submit", [&] { field->submit(); });
      } else if (escape) {
        // Set before the call, so code run by end_edit can already see that this back was used up.
        back_ended_edit_ = true;
        engine.guarded(*field, "end edit", [&] { field->end_edit(); });
      }
    }
    // Cleared even while composing, so the Enter that confirms a composition does not also click,
    // and Escape does not also go back. Up, Down, Tab and the pad's directions are kept and can
    // still move the focus off the field.
    enter = escape = false;
    k.left = k.right = false;
    if (!alive) return;
  }

  // Later lines win, so one frame gives one direction and never a diagonal: Up with Right gives
  // up. Positive y is up, as on screen.
  Vec2 direction{0};
  if (k.left || pad_left) direction = {-1, 0};
  if (k.right || pad_right) direction = {1, 0};
  if (k.up || pad_up) direction = {0, 1};
  if (k.down || pad_down) direction = {0, -1};
  const bool activate_key = enter || in.key_down(Key::PadA);
  // One action per frame: Tab goes before a direction, and a direction before activation.
  if (direction != Vec2(0) || k.tab || activate_key) {
    if (!focus_visible_) {
      show_focus(engine);
    } else if (k.tab) {
      tab(engine, in.key(Key::Shift));
    } else if (direction != Vec2(0)) {
      step_focus(engine, direction);
    } else {
      activate(selected_object());
    }
  }
  if (escape) back(engine);
}

// Rebuilt on each call, as screens and groups change. The raw pointers are for immediate use, not
// for keeping.
std::vector<Selectable*> EventSystem::focus_order(Engine& engine) const {
  std::vector<Selectable*> order;
  const std::vector<Canvas*> roots = root_canvases(engine);
  for (auto it = roots.rbegin(); it != roots.rend() && order.empty(); ++it)
    collect_navigable((*it)->game_object(), order);
  return order;
}

void EventSystem::focus(GameObject* object) {
  // Set first, so select callbacks already find the focus visible.
  focus_visible_ = true;
  move_focus_to(object);
}

void EventSystem::move_focus_to(GameObject* object) {
  set_selected_object(object);
  // A list scrolls to show what the focus moved onto.
  if (!object) return;
  auto* item = object->get_component<RectTransform>();
  // Starts at the parent and goes on to the root, so with nested lists the inner one scrolls first
  // and then the outer one.
  for (GameObject* o = object->parent(); o && item; o = o->parent())
    if (auto* scroll = o->get_component<ScrollRect>(); scroll && scroll->is_active_and_enabled())
      scroll->reveal(*item);
}

void EventSystem::show_focus(Engine& engine) {
  focus_visible_ = true;
  follow_screens(engine);
}

void EventSystem::follow_screens(Engine& engine) {
  const std::vector<Selectable*> order = focus_order(engine);
  if (order.empty()) return;  // nothing to show it on yet
  GameObject* current = selected_object();
  // While the selected object is still reachable nothing changes, which makes this cheap in effect
  // to call every frame: it moves the focus only when it has to.
  for (Selectable* s : order)
    if (&s->game_object() == current) return;
  Selectable* pick = order.front();
  for (Selectable* s : order)
    if (s->default_focus) {
      pick = s;
      break;
    }
  move_focus_to(&pick->game_object());
}

void EventSystem::tab(Engine& engine, bool backwards) {
  const std::vector<Selectable*> order = focus_order(engine);
  if (order.empty()) return;
  const int n = static_cast<int>(order.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (&order[i]->game_object() == selected_object()) at = i;
  // Adding n - 1 steps back without a negative operand, for which % would give a negative index.
  // With n = 4, back from 0 is 3 % 4 = 3, and forward from 3 is 4 % 4 = 0. A selection outside the
  // list starts at either end.
  const int next = at < 0 ? (backwards ? n - 1 : 0) : (at + (backwards ? n - 1 : 1)) % n;
  move_focus_to(&order[next]->game_object());
}

void EventSystem::step_focus(Engine& engine, Vec2 direction) {
  Selectable* from = selectable_on(selected_object());
  if (!from) return show_focus(engine);
  if (Selectable* to = neighbour(engine, *from, direction)) move_focus_to(&to->game_object());
}

Selectable* EventSystem::neighbour(Engine& engine, Selectable& from, Vec2 direction) const {
  const std::vector<Selectable*> order = focus_order(engine);
  auto reachable = [&](Selectable* s) {
    return s && std::find(order.begin(), order.end(), s) != order.end();
  };
  if (from.navigation.mode == Navigation::Mode::Explicit) {
    Ref<Selectable> to = direction.x < 0   ? from.navigation.left
                         : direction.x > 0 ? from.navigation.right
                         : direction.y > 0 ? from.navigation.up
                                           : from.navigation.down;
    // A named neighbour that is unset or out of reach leads nowhere; the nearest-object search
    // below is not a fallback for it.
    return reachable(to.get()) ? to.get() : nullptr;
  }
  auto* rect = from.game_object().get_component<RectTransform>();
  if (!rect) return nullptr;
  const Rect r = rect->screen_rect();
  // From the edge the arrow points out of; near and straight ahead scores best.
  const Vec2 origin = r.center() + direction * Vec2(r.width, r.height) * 0.5f;
  Selectable* best = nullptr;
  float best_score = 0;
  for (Selectable* s : order) {
    if (s == &from) continue;
    const Vec2 to =
        s->game_object().get_component<RectTransform>()->screen_rect().center() - origin;
    const float ahead = glm::dot(direction, to);
    if (ahead <= 0) continue;
    // This is the cosine of the angle off the direction divided by the distance. Going right, an
    // offset of (50, 0) scores 50 / 2500 = 0.02, while (50, 50) and (100, 0) both score 0.01. The
    // floor keeps the divisor away from zero, and on a tie the earlier one in tree order stays.
    const float score = ahead / std::max(glm::dot(to, to), 1e-4f);
    if (score > best_score) {
      best_score = score;
      best = s;
    }
  }
  return best;
}

void EventSystem::activate(GameObject* object) {
  if (!object) return;
  for (InputField* f : object->get_components<InputField>())
    object->engine().guarded(*f, "edit", [&] { f->begin_edit(); });
  for (Button* b : object->get_components<Button>()) {
    if (!b->is_interactable()) continue;
    // Set before the click, so its actions already see the button as held. A button that is not
    // interactable is skipped above and never becomes the held one.
    key_held_ = object;
    object->engine().guarded(*b, "click", [&] { b->click(); });
  }
}

void EventSystem::back(Engine& engine) {
  const std::vector<Canvas*> roots = root_canvases(engine);
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    BackHandler* handler = nullptr;
    Behaviour* owner = nullptr;
    find_back_handler((*it)->game_object(), handler, owner);
    if (handler) {
      // Set before the handler runs, so back_taken() is already true inside it. Lower canvases are
      // not asked, whatever the handler does.
      back_handled_ = true;
      engine.guarded(*owner, "back", [&] { handler->on_back(); });
      return;
    }
  }
}

GameObject* EventSystem::find_ui_object(Engine& engine, std::string_view name) {
  GameObject* found = nullptr;
  std::vector<Canvas*> roots;
  // Does not use root_canvases(), which drops canvases whose groups let pointers through; those
  // are searched here too. Inactive ones are turned away by find_named.
  for (Canvas* c : Canvas::all(engine))
    if (c->is_root()) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(),
                   [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
  for (Canvas* c : roots) find_named(c->game_object(), name, found);
  return found;
}

}  // namespace kick
