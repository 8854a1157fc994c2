/*
 * Samples a track at a given time: both channels go through sample(), which finds the neighbouring
 * keys and leaves the blending to the function passed in.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>

namespace kick {
namespace {

// The two keys around `time` and how far between them it lies; keys are sorted by time.
template <class V>
std::optional<V> sample(const std::vector<Keyframe<V>>& keys, float time,
                        V (*between)(V, V, float)) {
  if (keys.empty()) return std::nullopt;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The checks above leave a time strictly inside the keys, so both neighbours exist. With keys at
  // 0.2 and 0.6, time 0.3 gives f = 0.25. Of inner keys with equal times, the last one counts.
  auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                [](float t, const Keyframe<V>& k) { return t < k.time; });
  auto before = after - 1;
  float span = after->time - before->time;
  float f = span > 0 ? (time - before->time) / span : 1.0f;
  return between(before->value, after->value, f);
}

Vec3 lerp(Vec3 a, Vec3 b, float f) {
  return a + (b - a) * f;
}
Quat slerp(Quat a, Quat b, float f) {
  // Normalizing removes the rounding that would otherwise leave the rotation slightly off unit
  // length.
  return glm::normalize(glm::slerp(a, b, f));
}

}  // namespace

std::optional<Vec3> BoneTrack::position_at(float time) const {
  return sample(positions, time, &lerp);
}
std::optional<Quat> BoneTrack::rotation_at(float time) const {
  return sample(rotations, time, &slerp);
}

const BoneTrack* AnimationClip::track(std::string_view path) const {
  for (auto& t : tracks)
    if (t.path == path) return &t;
  return nullptr;
}

}  // namespace kick
