#ifdef __EMSCRIPTEN__
#include "app/browser_loop.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace kick::app {
namespace {

BrowserLoop* running = nullptr;  // the one game of the page
std::string answer;              // the text a question from the page last returned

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

void one_pass(void*) {
  if (!running) return;
  if (running->done()) {
    emscripten_cancel_main_loop();
    const int code = running->finish();
    logf("the game ended ({})", code);
    running = nullptr;
    tell_page_game_ended(code);
    return;
  }
  running->pass();
}

}  // namespace

void tell_page_game_ended(int code) {
  EM_ASM(
      {
        if (Module.onGameEnded) Module.onGameEnded($0);
      },
      code);
}

void run_in_browser(BrowserLoop loop) {
  running = new BrowserLoop(std::move(loop));  // lives as long as the page
  // The loop unwinds to the browser without returning here, and the caller's locals are
  // what the passes work on. On its way out that unwinding passes the C++ exception
  // wrappers, each of which hands the stack back to its caller, so the stack pointer ends
  // above those locals and the browser's next call into the game would overwrite them.
  // Once the unwinding is over (the microtask runs before any event or frame can), the
  // stack pointer goes back to here: everything above stays the caller's.
  EM_ASM({
    var sp = stackSave();
    Promise.resolve().then(function() { stackRestore(sp); });
  });
  // 0: at the display's refresh through requestAnimationFrame; the pass itself keeps the
  // game at 60 frames a second.
  emscripten_set_main_loop_arg(one_pass, nullptr, 0, 1);
}

}  // namespace kick::app

// The page tells the game when its tab is hidden or shown: the browser stops the animation
// frames of a hidden tab, so the window events would only arrive on its return.
extern "C" EMSCRIPTEN_KEEPALIVE void kickabout_web_visibility(int visible) {
  if (kick::app::running && kick::app::running->visible) kick::app::running->visible(visible != 0);
}

// Where the active UI object called `name` is (the topmost of that name, as a script's
// click finds it): its centre in the canvas's pixels from the top left, in xy[0] and xy[1].
// False when no active object has that name. The page test taps buttons by name with it.
extern "C" EMSCRIPTEN_KEEPALIVE int kickabout_web_find(const char* name, float* xy) {
  using namespace kick;
  if (!app::running || !app::running->engine) return 0;
  Engine& engine = *app::running->engine;
  Canvas::force_update_canvases(engine);
  GameObject* target = EventSystem::find_ui_object(engine, name);
  if (!target) return 0;
  const Vec2 centre = target->get_component<RectTransform>()->screen_rect().center();
  xy[0] = centre.x;
  xy[1] = static_cast<float>(engine.screen().height) - centre.y;
  return 1;
}

// The tap targets in view, for the page test's check that a finger finds each on a phone:
// a JSON list of {"name", "width", "height"}, the sizes in the canvas's pixels.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kickabout_web_targets() {
  using namespace kick;
  nlohmann::json out = nlohmann::json::array();
  if (app::running && app::running->engine) {
    Engine& engine = *app::running->engine;
    Canvas::force_update_canvases(engine);
    if (EventSystem* events = EventSystem::current(engine))
      for (Canvas* c : Canvas::all(engine))
        if (c->is_root()) app::reachable_controls(engine, *events, c->game_object(), out);
  }
  app::answer = out.dump();
  return app::answer.c_str();
}

// The text the active UI object called `name` shows (an input field's, or its first
// label's); empty when there is none. The page test reads what typing gave with it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kickabout_web_label(const char* name) {
  using namespace kick;
  app::answer.clear();
  if (app::running && app::running->engine)
    if (GameObject* o = EventSystem::find_ui_object(*app::running->engine, name)) {
      if (auto* field = o->get_component<InputField>())
        app::answer = field->text();
      else if (auto* text = o->get_component_in_children<Text>())
        app::answer = text->text;
    }
  return app::answer.c_str();
}
#endif  // __EMSCRIPTEN__
