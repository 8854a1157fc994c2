#pragma once
// Builds clips in code, for the generated content and for tests:
//   auto pass = ClipBuilder("pass", 0.8f)
//                   .euler("body/arm_R", {{0, {0, 0, 0}}, {0.3f, {-80, 0, 0}}, {0.8f, {0, 0, 0}}})
//                   .position("body/hand_R", {{0, {0.3f, 1, 0}}, {0.3f, {0.3f, 1.4f, 0.4f}}})
//                   .build();
// Keys may come in any order; calls for the same path add to one track.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"

namespace kick {

class ClipBuilder {
 public:
  ClipBuilder(std::string name, float length, WrapMode wrap = WrapMode::Once);

  ClipBuilder& position(std::string_view path, std::vector<PositionKey> keys);
  ClipBuilder& rotation(std::string_view path, std::vector<RotationKey> keys);
  // Rotations given as Euler degrees (the scene's z, x, y order).
  ClipBuilder& euler(std::string_view path, std::vector<Keyframe<Vec3>> degrees);

  // A finished clip; the builder can go on to make variants.
  std::shared_ptr<AnimationClip> build() const;

 private:
  BoneTrack& track(std::string_view path);

  AnimationClip clip_;  // what build() copies
};

}  // namespace kick
