#pragma once
// Advances every enabled Animation once a frame and applies the poses: after the frame
// steps and delayed calls, before the after-frame steps. Components register themselves
// while they are enabled, so the pass never scans the scene.

#include <cstddef>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace kick {

class Animation;
class Time;

class AnimationSystem final : public EngineSystem {
 public:
  // The engine's animation system, added on first use. The first animated object usually
  // makes it while a scene is built; an app that may create the first one from a physics
  // or UI callback should call this once at start-up, since systems cannot be added
  // while the engine runs them.
  static AnimationSystem& of(Engine& engine);

  void add(Animation& animation);
  void remove(Animation& animation);
  size_t animation_count() const;

  void animation(Engine& engine) override;

  // The frame's scaled time in seconds, exact for the usual time scales.
  static double frame_seconds(const Time& time);

 private:
  std::vector<Ref<Animation>> animations_;  // enabled components, in the order they came
};

}  // namespace kick
