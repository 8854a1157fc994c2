#pragma once
// The one rule for a component a behaviour cannot work without. It is looked up once, when
// the scene is built (the behaviour's creation step), and kept; after that it is there by
// construction. Missing content is a set-up error: it is said once, naming the object, and
// an empty component of that kind stands in, so the behaviour runs on (every clip of an
// empty Animation is a logged no-op) instead of failing in every frame.

#include <cassert>
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace kick {

template <class T>
T& require_component(GameObject& object, std::string_view what) {
  if (T* found = object.get_component<T>()) return *found;
  logf("\"{}\" has no {} component: its content is broken", object.name(), what);
  return object.add_component<T>();
}

}  // namespace kick
