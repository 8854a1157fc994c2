#pragma once
// A sound emitter on a scene object: one clip that plays (looping or not), overlapping
// one-shots, and how it sounds (volume, 3D blend, minimum distance, mixer group). It sits
// where its object is; the device source is made on first use and released with the object.

#include <memory>
#include <string>

#include "platform/audio/sound.h"
#include "platform/core/behaviour.h"

namespace kick {

struct AudioClip;

class AudioSource : public Behaviour {
 public:
  static constexpr float kDefaultMinDistance = 1.0f;

  void on_destroy() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Stops the clip playing; one-shots go on.
  void set_clip(std::shared_ptr<AudioClip> clip);
  float volume() const { return volume_; }
  void set_volume(float volume);  // clamped to 0..1
  bool loop() const { return loop_; }
  void set_loop(bool loop);
  float spatial_blend() const { return spatial_blend_; }
  void set_spatial_blend(float blend);  // clamped to 0..1
  float min_distance() const { return min_distance_; }
  void set_min_distance(float distance);
  const std::string& output_group() const { return output_group_; }
  void set_output_group(std::string group);

  // Starts the clip from the beginning; nothing without a clip.
  void play();
  // Plays `clip` once over whatever is playing, at the volume × `volume_scale`.
  void play_one_shot(const std::shared_ptr<AudioClip>& clip, float volume_scale = 1.0f);
  // Stops the clip and the one-shots.
  void stop();
  // True while the clip or a one-shot sounds.
  bool is_playing() const;
  // The device source; 0 until the first use.
  SourceId id() const { return id_; }

 private:
  SoundSystem& sound() const;
  SourceId ensure();  // the device source, made with the current settings
  void attach();      // the clip onto the device source, or waiting for it to be made

  std::shared_ptr<AudioClip> clip_;           // what play() starts
  float volume_ = 1;                          // 0..1
  bool loop_ = false;                         // the clip starts over when it ends
  float spatial_blend_ = 0;                   // 0 flat, 1 fully positioned
  float min_distance_ = kDefaultMinDistance;  // full volume inside this distance
  std::string output_group_;                  // mixer group; "" is the master
  SourceId id_ = 0;                           // device source, 0 until made
};

}  // namespace kick
