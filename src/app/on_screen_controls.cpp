/*
 * Remembers which HUD was last dressed and how, so the search by name runs only when either
 * changes.
 */
#include "app/on_screen_controls.h"

#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace kick::app {
namespace {

// Depth first, a child before its own children; the root itself is not tested.
GameObject* find_below(GameObject& root, std::string_view name) {
  for (Transform* child : root.transform().children()) {
    GameObject& o = child->game_object();
    if (o.name() == name) return &o;
    if (GameObject* found = find_below(o, name)) return found;
  }
  return nullptr;
}

}  // namespace

void OnScreenControls::update(Engine& engine, bool visible) {
  // Every HUD starts with its controls showing, so there is nothing to look for then.
  if (visible && visible_) return;
  GameObject* hud = engine.find_with_tag(kHudTag, true);
  // With no HUD the stored state stays as it was, so a later call tries again.
  if (!hud || (hud == hud_.get() && visible == visible_)) return;
  for (const char* name : kControlNames) {
    if (GameObject* control = find_below(*hud, name))
      control->set_active(visible);
    else
      logf("on-screen controls: the HUD has no \"{}\"", name);
  }
  hud_ = hud;
  visible_ = visible;
}

}  // namespace kick::app
