#pragma once
// Keeps the last seconds of play for the goal replay: every fixed frame of running game time,
// the world pose of each part drawn that moves (the ball and its shadow, every figure's parts
// and blob shadows) in a ring of frames.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace kick {
class GameObject;
class MeshRenderer;
}  // namespace kick

namespace game {

class InGameState_Script;

class PlayRecorder : public kick::Behaviour {
 public:
  static constexpr int kFrames = 300;  // five seconds of play

  struct Pose {
    kick::Vec3 position{0};
    kick::Quat rotation{1, 0, 0, 0};
    kick::Vec3 scale{0};  // zero while the part was not drawn
  };

  void start() override;
  void after_frame_step() override;

  // Every mesh under `root` (itself included) becomes a track. Forgets the kept frames.
  void Track(kick::GameObject& root);
  void Clear();  // forgets the kept frames; the tracks stay

  size_t tracks() const { return tracks_.size(); }
  kick::MeshRenderer* renderer(size_t track) const { return tracks_[track].get(); }
  // Kept frames are numbered from the first one ever recorded: `recorded()` is the number the
  // next one gets, and those from `oldest()` to `recorded() - 1` can be read.
  int64_t recorded() const { return recorded_; }
  int64_t oldest() const { return recorded_ - kept_; }
  const Pose& pose(int64_t frame, size_t track) const;
  size_t memory_bytes() const { return ring_.capacity() * sizeof(Pose); }

  kick::Ref<InGameState_Script> referee;  // its ball, shadow, players and keepers are tracked
  bool paused = false;                    // set while a replay plays the kept frames

 private:
  std::vector<kick::Ref<kick::MeshRenderer>> tracks_;
  std::vector<Pose> ring_;  // kFrames rows of one pose per track
  int64_t recorded_ = 0;
  int64_t kept_ = 0;
};

}  // namespace game
