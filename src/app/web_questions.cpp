#ifdef __EMSCRIPTEN__
// What the page (and its test) may ask the running game: where a control is, which tap
// targets are in view and how big, what a label or field shows.
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/browser_loop.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace {

std::string answer;  // the text a question last returned, kept until the next

// The controls under `o` that a tap reaches: active, interactable, and what a tap at
// their centre lands on (themselves or a part of them).
void reachable_controls(kick::Engine& engine, const kick::EventSystem& events, kick::GameObject& o,
                        nlohmann::json& out) {
  using namespace kick;
  if (!o.active_in_hierarchy() || o.destroyed()) return;
  auto* rect = o.get_component<RectTransform>();
  for (Selectable* s : o.get_components<Selectable>()) {
    if (!rect || !s->is_active_and_enabled() || !s->is_interactable()) continue;
    const Rect r = rect->screen_rect();
    GameObject* hit = events.hit_test(engine, r.center());
    while (hit && hit != &o) hit = hit->parent();
    if (hit) out.push_back({{"name", o.name()}, {"width", r.width}, {"height", r.height}});
    break;
  }
  for (Transform* child : o.transform().children())
    reachable_controls(engine, events, child->game_object(), out);
}

}  // namespace

// Where the active UI object called `name` is (the topmost of that name, as a script's
// click finds it): its centre in the canvas's pixels from the top left, in xy[0] and xy[1].
// False when no active object has that name. The page test taps buttons by name with it.
extern "C" EMSCRIPTEN_KEEPALIVE int kickabout_web_find(const char* name, float* xy) {
  using namespace kick;
  Engine* game = app::browser_game();
  if (!game) return 0;
  Engine& engine = *game;
  Canvas::force_update_canvases(engine);
  GameObject* target = EventSystem::find_ui_object(engine, name);
  if (!target) return 0;
  const Vec2 centre = target->get_component<RectTransform>()->screen_rect().center();
  xy[0] = centre.x;
  xy[1] = static_cast<float>(engine.screen().height) - centre.y;
  return 1;
}

// The tap targets in view, for the page test's check that a finger finds each on a phone:
// {"screen": [width, height], "targets": [{"name", "width", "height"}...]}, in the
// canvas's pixels as the game last laid them out.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kickabout_web_targets() {
  using namespace kick;
  nlohmann::json targets = nlohmann::json::array(), screen = {0, 0};
  if (Engine* game = app::browser_game()) {
    Engine& engine = *game;
    screen = {engine.screen().width, engine.screen().height};
    Canvas::force_update_canvases(engine);
    if (EventSystem* events = EventSystem::current(engine))
      for (Canvas* c : Canvas::all(engine))
        if (c->is_root()) reachable_controls(engine, *events, c->game_object(), targets);
  }
  answer = nlohmann::json{{"screen", screen}, {"targets", targets}}.dump();
  return answer.c_str();
}

// The text the active UI object called `name` shows (an input field's, or its first
// label's); empty when there is none. The page test reads what typing gave with it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kickabout_web_label(const char* name) {
  using namespace kick;
  answer.clear();
  if (Engine* game = app::browser_game())
    if (GameObject* o = EventSystem::find_ui_object(*game, name)) {
      if (auto* field = o->get_component<InputField>())
        answer = field->text();
      else if (auto* text = o->get_component_in_children<Text>())
        answer = text->text;
    }
  return answer.c_str();
}
#endif  // __EMSCRIPTEN__
