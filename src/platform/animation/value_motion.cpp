/*
 * Animates float, Vec2 and Vec3 values along one linear Vec3 curve, with narrower types padded by
 * zeros and unpacked again before their callback. The start overloads build a Running record and
 * hand it to add, which gives it an id and a start time. Once a frame after_frame_steps passes
 * each live record to advance, which works out the value from the time elapsed and calls back.
 * Ending a motion only marks it done; records are erased outside the pass, so callbacks may start
 * or stop motions, even their own.
 */
#include "platform/animation/value_motion.h"

#include <algorithm>
#include <exception>

#include "platform/animation/tween.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace kick {

namespace {
// Game time is a sum of frame times; a motion counts as done this close to its end.
constexpr double kTimeSlack = 1e-5;

// A throwing callback is logged and the pass goes on. Otherwise the exception would skip the
// motions behind it and leave in_pass_ set, and stop would no longer erase anything.
template <class F>
void guarded_call(const char* what, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    logf("exception in value motion {}: {}", what, e.what());
  } catch (...) {
    logf("exception in value motion {}: unknown exception", what);
  }
}
}  // namespace

struct ValueMotions::Running {
  uint64_t id = 0;
  TweenCurve curve;
  double time = 0;
  double delay = 0;
  double started_at = 0;  // game time when it was started
  std::function<void(Vec3)> update;
  std::function<void()> complete;
  Ref<GameObject> owner;
  // Tells a motion that never had an owner from one whose owner now reads as null; advance ends
  // only the second.
  bool has_owner = false;
  bool done = false;  // finished or stopped

  Running(Vec3 from, Vec3 to) : curve(from, to, EaseType::linear) {}
};

ValueMotions::ValueMotions(Engine& engine) : engine_(engine) {}
ValueMotions::~ValueMotions() = default;

void MotionHandle::stop() {
  if (motions_) motions_->stop(id_);
}

bool MotionHandle::running() const {
  return motions_ && motions_->running(id_);
}

ValueMotions& ValueMotions::of(Engine& engine) {
  if (auto* s = engine.system<ValueMotions>()) return *s;
  return engine.add_system<ValueMotions>(engine);
}

MotionHandle ValueMotions::start(ValueMotion<float> m) {
  auto r = std::make_unique<Running>(Vec3{m.from, 0, 0}, Vec3{m.to, 0, 0});
  // An empty callback is not wrapped: the wrapper itself would count as set and throw when called.
  if (m.on_update) r->update = [f = std::move(m.on_update)](Vec3 v) { f(v.x); };
  r->time = m.time;
  r->delay = m.delay;
  r->complete = std::move(m.on_complete);
  if (m.owner) r->owner = m.owner, r->has_owner = true;
  return add(std::move(r));
}

MotionHandle ValueMotions::start(ValueMotion<Vec2> m) {
  auto r = std::make_unique<Running>(Vec3{m.from, 0}, Vec3{m.to, 0});
  if (m.on_update) r->update = [f = std::move(m.on_update)](Vec3 v) { f(Vec2{v.x, v.y}); };
  r->time = m.time;
  r->delay = m.delay;
  r->complete = std::move(m.on_complete);
  if (m.owner) r->owner = m.owner, r->has_owner = true;
  return add(std::move(r));
}

MotionHandle ValueMotions::start(ValueMotion<Vec3> m) {
  auto r = std::make_unique<Running>(m.from, m.to);
  r->update = std::move(m.on_update);
  r->time = m.time;
  r->delay = m.delay;
  r->complete = std::move(m.on_complete);
  if (m.owner) r->owner = m.owner, r->has_owner = true;
  return add(std::move(r));
}

MotionHandle ValueMotions::add(std::unique_ptr<Running> r) {
  r->id = next_id_++;
  // Negative times become 0. A motion with time 0 jumps to its end value in the first pass after
  // its delay.
  r->time = std::max(r->time, 0.0);
  r->delay = std::max(r->delay, 0.0);
  r->started_at = engine_.time().time();
  uint64_t id = r->id;
  running_.push_back(std::move(r));
  return MotionHandle(this, id);
}

void ValueMotions::stop(uint64_t id) {
  // During a pass the record must outlive this call, since the callback being run may belong to
  // it.
  for (auto& r : running_)
    if (r->id == id) r->done = true;
  if (!in_pass_) std::erase_if(running_, [](auto& r) { return r->done; });
}

bool ValueMotions::running(uint64_t id) const {
  return std::any_of(running_.begin(), running_.end(),
                     [&](auto& r) { return r->id == id && !r->done; });
}

size_t ValueMotions::count() const {
  return std::count_if(running_.begin(), running_.end(), [](auto& r) { return !r->done; });
}

void ValueMotions::advance(Running& m, double now) {
  // Checked before any callback, which may well use the owner.
  if (m.has_owner && (!m.owner || m.owner->destroyed())) {
    m.done = true;
    return;
  }
  // Nothing has passed since it was started (this frame, or the clock is held).
  if (now <= m.started_at) return;
  // Started at 10 with delay 0.5 and time 2, a motion at 11.5 has t = 1 and sits halfway; at 12.5
  // it finishes.
  double t = now - m.started_at - m.delay;
  if (t < -kTimeSlack) return;
  bool finished = t >= m.time - kTimeSlack;
  // With time 0 finished is already true here, so the division is never by zero. The slack lets t
  // be slightly negative, hence the max.
  Vec3 value = finished ? m.curve.to() : m.curve.at(static_cast<float>(std::max(t, 0.0) / m.time));
  if (m.update) guarded_call("update", [&] { m.update(value); });
  // The update may have stopped it; a stopped motion never completes.
  if (!finished || m.done) return;
  // Set before the completion action, so that the action sees its own motion as no longer running.
  m.done = true;
  if (m.complete) guarded_call("completion", [&] { m.complete(); });
}

void ValueMotions::after_frame_steps(Engine& engine) {
  in_pass_ = true;
  double now = engine.time().time();
  // By index: completion actions may start more (they wait for the next frame).
  for (size_t i = 0; i < running_.size(); ++i) {
    // The reference stays good if a callback grows the vector, because the records live on the
    // heap.
    Running& m = *running_[i];
    if (!m.done) advance(m, now);
  }
  in_pass_ = false;
  std::erase_if(running_, [](auto& r) { return r->done; });
}

}  // namespace kick
