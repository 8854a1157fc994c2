/*
 * Collects keys into one clip held by value: each call finds or creates the track for its path,
 * merges its keys in time order and returns the builder for chaining.
 */
#include "platform/animation/clip_builder.h"

#include <algorithm>
#include <cassert>

namespace kick {
namespace {

template <class V>
void add_sorted(std::vector<Keyframe<V>>& into, std::vector<Keyframe<V>>& keys) {
  into.insert(into.end(), keys.begin(), keys.end());
  // Stable, so keys with equal times keep the order they were added in and can form a sudden jump.
  std::stable_sort(into.begin(), into.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

}  // namespace

ClipBuilder::ClipBuilder(std::string name, float length, WrapMode wrap) {
  assert(length >= 0 && "a clip cannot be shorter than nothing");
  clip_.name = std::move(name);
  clip_.path = clip_.name;
  clip_.length = std::max(length, 0.0f);
  clip_.wrap = wrap;
}

// The reference holds only until another track is added, since that may move the vector's storage.
BoneTrack& ClipBuilder::track(std::string_view path) {
  for (auto& t : clip_.tracks)
    if (t.path == path) return t;
  clip_.tracks.push_back(BoneTrack{std::string(path), {}, {}});
  return clip_.tracks.back();
}

ClipBuilder& ClipBuilder::position(std::string_view path, std::vector<PositionKey> keys) {
  add_sorted(track(path).positions, keys);
  return *this;
}

ClipBuilder& ClipBuilder::rotation(std::string_view path, std::vector<RotationKey> keys) {
  // Slerp expects unit quaternions.
  for (auto& k : keys) k.value = glm::normalize(k.value);
  add_sorted(track(path).rotations, keys);
  return *this;
}

ClipBuilder& ClipBuilder::euler(std::string_view path, std::vector<Keyframe<Vec3>> degrees) {
  std::vector<RotationKey> keys;
  keys.reserve(degrees.size());
  // Turns become plain rotations here, so keys 360 degrees apart are the same pose; a full spin
  // needs keys in between.
  for (auto& d : degrees) keys.push_back({d.time, from_euler(d.value)});
  return rotation(path, std::move(keys));
}

std::shared_ptr<AnimationClip> ClipBuilder::build() const {
  return std::make_shared<AnimationClip>(clip_);
}

}  // namespace kick
