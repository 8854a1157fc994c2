/*
 * Passes a component's requests on to its object and engine, so object_ must be set before these
 * methods are called.
 */
#include "platform/core/behaviour.h"

#include "platform/core/engine.h"

namespace kick {

Transform& Behaviour::transform() const { return object_->transform(); }
Engine& Behaviour::engine() const { return object_->engine(); }
const std::string& Behaviour::name() const { return object_->name(); }

// Returns early if nothing changes. The flag is stored before update_live, which works out the new
// state from it and calls on_enable or on_disable when that state differs from the last one.
void Behaviour::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  engine().update_live(*this);
}

bool Behaviour::is_active_and_enabled() const {
  return enabled_ && object_->active_in_hierarchy() && !destroy_marked_;
}

void Behaviour::invoke(double seconds, std::function<void()> call) {
  engine().scheduler().invoke(*this, seconds, std::move(call));
}

void Behaviour::start_routine(Routine routine) { engine().scheduler().start(*this, std::move(routine)); }
void Behaviour::cancel_invokes() { engine().scheduler().cancel_calls(*this); }
void Behaviour::stop_routines() { engine().scheduler().cancel_routines(*this); }
float Behaviour::delta_time() const { return engine().time().delta(); }

}  // namespace kick
