#pragma once
// Value motions: a float, Vec2 or Vec3 driven in a straight line from one value
// to another over a time, after an optional delay, handing each new value to a
// callback and running a completion action at the end:
//
//   auto& motions = ValueMotions::of(engine);
//   alphaTween = motions.start(ValueMotion<float>{
//       .from = group.alpha, .to = 1, .time = fadeTime,
//       .on_update = [&](float a) { group.alpha = a; },
//       .on_complete = [&] { ... start the next motion ... }});
//   alphaTween.stop();  // no completion action
//
// One engine system runs them all, once per frame after the frame steps, on
// scaled game time (a time scale of 0 holds them). Time is counted from the moment
// a motion is started, so one started during a frame, or by another's completion
// action, first moves in the next frame, and a chain of motions keeps exact time.
// When the time is up the value is exactly `to` and the action runs in that frame.
// With an owner given, the motion goes quietly when the owner is freed.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace kick {

class GameObject;
class ValueMotions;

template <class T>
struct ValueMotion {
  T from{};
  T to{};
  float time = 0;                       // seconds from `from` to `to`
  float delay = 0;                      // seconds before it begins to move
  std::function<void(T)> on_update{};   // each new value, the last one exactly `to`
  std::function<void()> on_complete{};  // once, in the frame it reaches `to`
  GameObject* owner = nullptr;          // optional: the motion dies with this object
};

// Refers to a started motion; an empty or finished one ignores stop().
class MotionHandle {
 public:
  MotionHandle() = default;

  // Ends the motion where it is; its completion action does not run.
  void stop();
  bool running() const;
  explicit operator bool() const { return running(); }

 private:
  friend class ValueMotions;
  MotionHandle(ValueMotions* motions, uint64_t id) : motions_(motions), id_(id) {}

  ValueMotions* motions_ = nullptr;  // the engine's motion system
  uint64_t id_ = 0;                  // 0 for none
};

class ValueMotions : public EngineSystem {
 public:
  explicit ValueMotions(Engine& engine);
  ~ValueMotions() override;

  // The engine's motion system, added on first use.
  static ValueMotions& of(Engine& engine);

  MotionHandle start(ValueMotion<float> motion);
  MotionHandle start(ValueMotion<Vec2> motion);
  MotionHandle start(ValueMotion<Vec3> motion);

  void stop(uint64_t id);
  bool running(uint64_t id) const;
  size_t count() const;  // motions not yet finished or stopped

  void after_frame_steps(Engine& engine) override;

 private:
  struct Running;
  MotionHandle add(std::unique_ptr<Running> motion);
  void advance(Running& m, double now);

  Engine& engine_;
  std::vector<std::unique_ptr<Running>> running_;  // in the order started
  uint64_t next_id_ = 1;
  bool in_pass_ = false;  // finished ones are swept after a pass, not during it
};

}  // namespace kick
