#pragma once
// A keyframed clip: a length, a wrap mode and one track per bone. A bone is named by
// its path of child object names from the animated object ("body/arm_R"); the path ""
// is the animated object itself, which most clips leave alone because game code moves
// it. Positions interpolate linearly and rotations by slerp; before the first key a
// track holds the first value and after the last key the last one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/resources.h"

namespace kick {

enum class WrapMode {
  Once,          // plays to its end and stops
  Loop,          // starts over at its end, for ever
  ClampForever,  // holds its last pose at its end and keeps playing
};

template <class V>
struct Keyframe {
  float time = 0;  // seconds from the start of the clip
  V value{};
};
using PositionKey = Keyframe<Vec3>;
using RotationKey = Keyframe<Quat>;

struct BoneTrack {
  std::string path;                    // child names joined by '/'; "" is the animated object
  std::vector<PositionKey> positions;  // local positions by time; none leaves the position alone
  std::vector<RotationKey> rotations;  // local rotations by time; none leaves the rotation alone

  std::optional<Vec3> position_at(float time) const;
  std::optional<Quat> rotation_at(float time) const;
};

struct AnimationClip : Resource {
  std::string name;                // what play() and queue() call it by
  float length = 0;                // seconds of one play
  WrapMode wrap = WrapMode::Once;  // what happens at the end
  std::vector<BoneTrack> tracks;   // at most one per path

  const BoneTrack* track(std::string_view path) const;
};

}  // namespace kick
