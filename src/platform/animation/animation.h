#pragma once
// Plays an object's clips by name and poses its bone child objects, headless or not.
// One clip plays at a time: play() stops the others and starts its clip from the start,
// unless that clip is already playing, in which case it just goes on. queue() starts a
// clip once nothing plays any more. The animation system advances every enabled
// component once a frame, after the frame steps and delayed calls and before the
// after-frame steps, so an after-frame step may override a bone until the next pose.
//
// A clip advances by the scaled frame time × its speed in every animation pass while it
// plays, the pass of the frame it was started in included. Speed 0 holds the pose and
// the clip still counts as playing; so does a time scale of 0.
//
// At the end of a clip:
//   Once          it stops in the pass that reaches its end, after posing its last
//                 frame; its time then reads its length (normalized 1) until a clip is
//                 played or stopped, so a release point such as "at 0.5" is seen true
//                 at least once even when one frame jumps past it and the end.
//   Loop          it wraps and plays for ever; time and normalized time are within
//                 the current round (normalized time stays in [0, 1)).
//   ClampForever  it holds its last pose and keeps playing.
// Stopping a clip, by stop() or by playing another, rewinds it to 0.
//
// An unknown clip name is one log line per name and component, and otherwise ignored.

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace kick {

class GameObject;

// One clip's playback on one component.
class AnimationState {
 public:
  const std::string& name() const { return clip_->name; }
  const AnimationClip& clip() const { return *clip_; }
  float length() const { return clip_->length; }
  bool playing() const { return playing_; }

  // Play position in seconds; a change shows in the next pose.
  float time() const { return static_cast<float>(time_); }
  void set_time(float seconds);
  // Play position as a fraction of the length: 0 at the start, 1 at the end of one play.
  float normalized_time() const;
  void set_normalized_time(float fraction);
  float speed() const { return speed_; }
  void set_speed(float speed) { speed_ = speed; }
  WrapMode wrap_mode() const { return wrap_; }
  void set_wrap_mode(WrapMode wrap) { wrap_ = wrap; }

 private:
  friend class Animation;
  struct Bone {
    Ref<GameObject> object;         // resolved on first use, again once it reads empty
    bool reported_missing = false;  // a missing bone is logged once
  };

  std::shared_ptr<const AnimationClip> clip_;  // shared by every object that plays it
  double time_ = 0;                            // seconds; double so long plays do not drift
  float speed_ = 1;                            // play rate; 1 is the clip's own pace
  WrapMode wrap_ = WrapMode::Once;             // from the clip, may be changed per object
  bool playing_ = false;                       // advancing and posing the bones
  bool finished_ = false;                      // a single play reached its end
  std::vector<Bone> bones_;                    // one per track of the clip
};

class Animation : public Behaviour {
 public:
  void on_enable() override;
  void on_disable() override;

  // Adds a clip under its own name; a clip of the same name is replaced (and stopped).
  AnimationState* add_clip(std::shared_ptr<const AnimationClip> clip);
  bool has_clip(std::string_view name) const { return find(name) != nullptr; }
  size_t clip_count() const { return states_.size(); }
  // The clip's playback state; null for a name this component does not hold.
  AnimationState* state(std::string_view name) { return find(name); }
  const AnimationState* state(std::string_view name) const { return find(name); }

  // Stops the other clips and the queue; starts this clip from 0 unless it is playing.
  void play(std::string_view name);
  // Plays the clip after the playing one ends (at once if nothing plays).
  void queue(std::string_view name);
  void stop();  // every clip and the queue
  void stop(std::string_view name);
  bool is_playing(std::string_view name) const;
  bool is_playing() const;

  // Shorthands on a clip's state for game code; unknown names do nothing (and log once).
  void set_speed(std::string_view name, float speed);
  float normalized_time(std::string_view name) const;  // 0 for an unknown name

  // Animation system use: advances the playing clip by `seconds` of game time and poses
  // the bones it drives.
  void advance(double seconds);

 private:
  AnimationState* find(std::string_view name) const;
  AnimationState* find_or_report(std::string_view name);
  void start(AnimationState& s);
  void rewind(AnimationState& s);  // stopped, at 0
  void pose(AnimationState& s);
  GameObject* bone(AnimationState& s, size_t track);
  GameObject* resolve(std::string_view path);

  std::vector<std::unique_ptr<AnimationState>> states_;  // in the order they were added
  std::deque<AnimationState*> queued_;                   // waiting for the playing clip to end
  std::set<std::string, std::less<>> reported_;          // unknown names already logged
};

}  // namespace kick
