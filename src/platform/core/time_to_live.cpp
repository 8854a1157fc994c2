/*
 * Schedules its object's destruction once at start, so later changes to LifeTime have no effect.
 */
#include "platform/core/time_to_live.h"

#include "platform/core/engine.h"

namespace kick {

void TimeToLive::start() {
  invoke(LifeTime, [this] { DestroyGO(); });
}

void TimeToLive::DestroyGO() {
  engine().destroy(game_object());
}

}  // namespace kick
