/*
 * Keeps a source's settings in fields and mirrors them onto a device source that ensure() makes on
 * first need. Setters store the value before calling ensure(), so a source made by that very call
 * already starts with it. Clips go through attach(), which hands over a ready clip or queues one
 * whose samples are still to be made, and play(), stop() and is_playing() take that queue into
 * account.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace kick {

SoundSystem& AudioSource::sound() const {
  return SoundSystem::of(engine());
}

SourceId AudioSource::ensure() {
  if (id_) return id_;
  SoundSystem& s = sound();
  id_ = s.create_source(game_object());
  SoundBackend& b = s.backend();
  // attach() addresses the source through id_, so id_ must be set before this call.
  attach();
  b.set_volume(id_, volume_);
  b.set_loop(id_, loop_);
  b.set_spatial_blend(id_, spatial_blend_);
  b.set_min_distance(id_, min_distance_);
  s.set_source_group(id_, output_group_);
  return id_;
}

void AudioSource::on_destroy() {
  if (!id_) return;
  sound().destroy_source(id_);
  id_ = 0;
}

void AudioSource::attach() {
  SoundSystem& s = sound();
  if (s.ready(clip_)) {
    s.stop_waiting(id_);
    s.backend().set_clip(id_, s.clip_id(clip_));
  } else {
    s.wait_for_clip(id_, clip_);
  }
}

void AudioSource::set_clip(std::shared_ptr<AudioClip> clip) {
  clip_ = std::move(clip);
  if (id_)
    attach();
  else
    ensure();
}

void AudioSource::set_volume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  sound().backend().set_volume(ensure(), volume_);
}

void AudioSource::set_loop(bool loop) {
  loop_ = loop;
  sound().backend().set_loop(ensure(), loop_);
}

void AudioSource::set_spatial_blend(float blend) {
  spatial_blend_ = std::clamp(blend, 0.0f, 1.0f);
  sound().backend().set_spatial_blend(ensure(), spatial_blend_);
}

void AudioSource::set_min_distance(float distance) {
  min_distance_ = distance;
  sound().backend().set_min_distance(ensure(), min_distance_);
}

void AudioSource::set_output_group(std::string group) {
  output_group_ = std::move(group);
  sound().set_source_group(ensure(), output_group_);
}

void AudioSource::play() {
  if (!clip_) return;
  SoundBackend& b = sound().backend();
  SourceId id = ensure();
  // The device source has no clip yet, so only the request to play is recorded; the sound system
  // starts it when it hands the clip over.
  if (sound().waiting(id)) {
    sound().play_when_ready(id, true);
    return;
  }
  // Heard from where the object is now, not where it was last frame.
  b.set_position(id, transform().position());
  b.play(id);
}

void AudioSource::play_one_shot(const std::shared_ptr<AudioClip>& clip, float volume_scale) {
  if (!clip) return;
  SoundSystem& s = sound();
  SourceId id = ensure();
  s.backend().set_position(id, transform().position());
  // One-shots skip the queue: clip_id makes a deferred clip's samples right here.
  s.backend().play_one_shot(id, s.clip_id(clip), volume_scale);
}

void AudioSource::stop() {
  if (!id_) return;
  // Takes back a pending start; the clip itself stays queued and is still attached later.
  sound().play_when_ready(id_, false);
  sound().backend().stop(id_);
}

bool AudioSource::is_playing() const {
  return id_ && (sound().waiting_to_play(id_) || sound().backend().is_playing(id_));
}

}  // namespace kick
