/*
 * Answers alpha, interaction and raycast questions about an object by walking from it up to its
 * root. Nothing is cached, so a changed group counts from the next query.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace kick {

namespace {
template <class F>
void for_each_group(const GameObject& object, F&& visit) {
  // The walk looks at the group's own enabled flag, so a disabled group neither fades nor gates
  // anything.
  for (const GameObject* o = &object; o; o = o->parent())
    for (CanvasGroup* g : o->get_components<CanvasGroup>())
      if (g->enabled()) visit(*g);
}
}  // namespace

float CanvasGroup::effective_alpha(const GameObject& object) {
  float a = 1.0f;
  for_each_group(object, [&](CanvasGroup& g) { a *= std::clamp(g.alpha, 0.0f, 1.0f); });
  return a;
}

bool CanvasGroup::interactable_at(const GameObject& object) {
  bool on = true;
  for_each_group(object, [&](CanvasGroup& g) { on = on && g.interactable; });
  return on;
}

bool CanvasGroup::raycasts_reach(const GameObject& object) {
  bool reach = true;
  for_each_group(object,
                 [&](CanvasGroup& g) { reach = reach && g.blocks_raycasts && g.alpha > 0; });
  return reach;
}

}  // namespace kick
