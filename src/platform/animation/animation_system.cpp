#include "platform/animation/animation_system.h"

#include <algorithm>

#include "platform/animation/animation.h"

namespace kick {

AnimationSystem& AnimationSystem::of(Engine& engine) {
  if (auto* s = engine.system<AnimationSystem>()) return *s;
  return engine.add_system<AnimationSystem>();
}

void AnimationSystem::add(Animation& animation) {
  for (auto& a : animations_)
    if (a == &animation) return;
  animations_.emplace_back(animation);
}

void AnimationSystem::remove(Animation& animation) {
  std::erase_if(animations_, [&](const Ref<Animation>& a) { return !a || a == &animation; });
}

size_t AnimationSystem::animation_count() const {
  return std::count_if(animations_.begin(), animations_.end(), [](auto& a) { return bool(a); });
}

double AnimationSystem::frame_seconds(const Time& time) {
  // The float frame time of 1/60 s is off by a few parts in 10^8; recovering the scale
  // from it keeps a clip's time exact in double, so thresholds such as "past 0.3 of the
  // clip" fall on the frame the arithmetic says.
  return Time::kFrameSeconds * (static_cast<double>(time.delta()) / time.unscaled_delta());
}

void AnimationSystem::animation(Engine& engine) {
  std::erase_if(animations_, [](const Ref<Animation>& a) { return !a; });
  double seconds = frame_seconds(engine.time());
  for (size_t i = 0; i < animations_.size(); ++i) {
    Animation* a = animations_[i].get();
    if (a && a->is_active_and_enabled()) a->advance(seconds);
  }
}

}  // namespace kick
