/*
 * Simulates a sound device by bookkeeping on game time, and connects audio sources to whichever
 * backend is installed. The sound system maps scene objects to device sources and clips to
 * uploaded ids. Each frame ui_events first ticks the backend and drops clips nobody holds, then,
 * from the second frame on, hands over waiting clips or makes one queued clip's samples; render
 * copies the owners' positions to the device. Deferred clips depend on that frame count, which
 * both ready() and ui_events read.
 */
#include "platform/audio/sound.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"

namespace kick {

ClipId NullSoundBackend::create_clip(std::span<const int16_t> samples, int channels,
                                     int sample_rate) {
  // Samples are counted across channels: 88200 samples in 2 channels at 44100 give 44100 frames,
  // so 1 second. Zero channels or a zero rate leaves the length at 0 instead of dividing by it.
  float length = 0;
  if (channels > 0 && sample_rate > 0)
    length = static_cast<float>(samples.size() / channels) / static_cast<float>(sample_rate);
  return create_clip(length);
}

ClipId NullSoundBackend::create_clip(float length) {
  ClipId id = next_clip_++;
  clip_lengths_[id] = std::max(0.0f, length);
  return id;
}

void NullSoundBackend::destroy_clip(ClipId clip) {
  clip_lengths_.erase(clip);
}

float NullSoundBackend::clip_length(ClipId clip) const {
  auto it = clip_lengths_.find(clip);
  return it == clip_lengths_.end() ? 0.0f : it->second;
}

SourceId NullSoundBackend::create_source() {
  SourceId id = next_source_++;
  sources_[id] = SourceState{};
  return id;
}

void NullSoundBackend::destroy_source(SourceId source) {
  sources_.erase(source);
}

NullSoundBackend::SourceState* NullSoundBackend::find(SourceId source) {
  auto it = sources_.find(source);
  return it == sources_.end() ? nullptr : &it->second;
}

const NullSoundBackend::SourceState* NullSoundBackend::source(SourceId source) const {
  auto it = sources_.find(source);
  return it == sources_.end() ? nullptr : &it->second;
}

void NullSoundBackend::set_clip(SourceId source, ClipId clip) {
  if (auto* s = find(source)) {
    s->clip = clip;
    s->playing = false;
  }
}

void NullSoundBackend::play(SourceId source) {
  auto* s = find(source);
  if (!s || !s->clip) return;
  s->playing = true;
  s->started = now_;
  starts_.push_back({source, s->clip, false, now_});
}

void NullSoundBackend::play_one_shot(SourceId source, ClipId clip, float volume_scale) {
  auto* s = find(source);
  if (!s || !clip) return;
  // The end is fixed at the start, so a one-shot keeps its full time even if its clip is destroyed
  // meanwhile.
  s->one_shots.push_back({clip, volume_scale, now_, now_ + clip_length(clip)});
  starts_.push_back({source, clip, true, now_});
}

void NullSoundBackend::stop(SourceId source) {
  if (auto* s = find(source)) {
    s->playing = false;
    s->one_shots.clear();
  }
}

bool NullSoundBackend::is_playing(SourceId source) const {
  const auto* s = this->source(source);
  return s && (s->playing || !s->one_shots.empty());
}

void NullSoundBackend::set_volume(SourceId source, float volume) {
  if (auto* s = find(source)) s->volume = volume;
}
void NullSoundBackend::set_loop(SourceId source, bool loop) {
  if (auto* s = find(source)) s->loop = loop;
}
void NullSoundBackend::set_spatial_blend(SourceId source, float blend) {
  if (auto* s = find(source)) s->spatial_blend = blend;
}
void NullSoundBackend::set_min_distance(SourceId source, float distance) {
  if (auto* s = find(source)) s->min_distance = distance;
}
void NullSoundBackend::set_position(SourceId source, Vec3 position) {
  if (auto* s = find(source)) s->position = position;
}
void NullSoundBackend::set_group_gain(SourceId source, float gain) {
  if (auto* s = find(source)) s->group_gain = gain;
}

void NullSoundBackend::tick(double now) {
  now_ = now;
  for (auto& [id, s] : sources_) {
    if (s.playing) {
      double length = clip_length(s.clip);
      // A start at 1 with length 2 moves to 3 and then 5 when now is 5.5, so clearing the loop
      // lets the clip end at 7. Zero length must stay out of here, as the start would never
      // advance; such a looping clip just stays playing.
      if (s.loop && length > 0) {
        // Keep the start at the current round, so clearing the loop ends this round.
        while (now_ >= s.started + length) s.started += length;
      } else if (!s.loop && now_ >= s.started + length) {
        s.playing = false;
      }
    }
    std::erase_if(s.one_shots, [&](const OneShot& o) { return now_ >= o.ends; });
  }
}

SoundSystem::SoundSystem(std::unique_ptr<SoundBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullSoundBackend>()) {}

SoundSystem::~SoundSystem() {
  // Sources go before clips, so no source still holds a clip when it is destroyed.
  for (auto& [id, owned] : sources_) backend_->destroy_source(id);
  for (auto& [key, up] : clips_) backend_->destroy_clip(up.id);
}

SoundSystem& SoundSystem::of(Engine& engine) {
  if (auto* s = engine.system<SoundSystem>()) return *s;
  return engine.add_system<SoundSystem>();
}

SoundSystem& SoundSystem::install(Engine& engine, std::unique_ptr<SoundBackend> backend) {
  auto* s = engine.system<SoundSystem>();
  if (!s) return engine.add_system<SoundSystem>(std::move(backend));
  // Audio sources hold ids issued by the current backend, which would mean nothing to another one.
  if (!s->sources_.empty()) {
    log_line("sound backend not changed: sources already exist");
    return *s;
  }
  // Clip ids belong to the old backend, so they are destroyed there and forgotten before the swap;
  // clip_id uploads the clips again on demand.
  for (auto& [key, up] : s->clips_) s->backend_->destroy_clip(up.id);
  s->clips_.clear();
  s->backend_ = backend ? std::move(backend) : std::make_unique<NullSoundBackend>();
  s->backend_->set_listener_volume(s->listener_volume_);
  return *s;
}

SourceId SoundSystem::create_source(GameObject& owner) {
  SourceId id = backend_->create_source();
  sources_[id] = Owned{&owner, ""};
  backend_->set_group_gain(id, group_gain(""));
  backend_->set_position(id, owner.transform().position());
  return id;
}

void SoundSystem::destroy_source(SourceId source) {
  waiting_.erase(source);
  // The backend is told only if the source was still listed, so a call after object_freed has
  // dropped it does nothing there.
  if (sources_.erase(source)) backend_->destroy_source(source);
}

bool SoundSystem::ready(const std::shared_ptr<AudioClip>& clip) const {
  // A null clip counts as ready, which lets attach() clear the device clip. The count reaches 2 at
  // the start of the second frame; from then on a deferred clip is ready too, and clip_id makes
  // its samples on the spot.
  return !clip || !clip->make || frames_begun_ > 1;
}

void SoundSystem::wait_for_clip(SourceId source, std::shared_ptr<AudioClip> clip) {
  Waiting& w = waiting_[source];
  w.clip = std::move(clip);
  w.play = false;  // as set_clip stops what played
  // Silences the previous clip and leaves the source empty until the handover.
  backend_->set_clip(source, 0);
}

void SoundSystem::stop_waiting(SourceId source) {
  waiting_.erase(source);
}

void SoundSystem::play_when_ready(SourceId source, bool play) {
  // A source that is not waiting is left alone, so callers need not check first.
  if (auto it = waiting_.find(source); it != waiting_.end()) it->second.play = play;
}

bool SoundSystem::waiting_to_play(SourceId source) const {
  auto it = waiting_.find(source);
  return it != waiting_.end() && it->second.play;
}

void SoundSystem::hand_over_waiting_clips() {
  // Working on a moved-out copy means the sources already count as no longer waiting while their
  // clips are made and started.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& [source, w] : waiting) {
    backend_->set_clip(source, clip_id(w.clip));
    if (w.play) backend_->play(source);
  }
}

ClipId SoundSystem::clip_id(const std::shared_ptr<AudioClip>& clip) {
  if (!clip) return 0;
  auto it = clips_.find(clip.get());
  if (it != clips_.end()) {
    // Clips are keyed by address, but only a live weak reference proves that the entry is for this
    // same clip.
    if (!it->second.clip.expired()) return it->second.id;
    // A new clip at the address of a freed one.
    backend_->destroy_clip(it->second.id);
    clips_.erase(it);
  }
  // Must come before the check for samples: a deferred clip is empty until now and would be
  // uploaded as silence of length 0.
  clip->make_samples();
  ClipId id = clip->samples.empty()
                  ? backend_->create_clip(clip->length)
                  : backend_->create_clip(clip->samples, clip->channels, clip->sample_rate);
  clips_[clip.get()] = Uploaded{clip, id};
  return id;
}

void SoundSystem::release_expired_clips() {
  for (auto it = clips_.begin(); it != clips_.end();) {
    if (it->second.clip.expired()) {
      backend_->destroy_clip(it->second.id);
      it = clips_.erase(it);
    } else {
      ++it;
    }
  }
}

void SoundSystem::set_source_group(SourceId source, std::string group) {
  auto it = sources_.find(source);
  if (it == sources_.end()) return;
  // The gain is looked up before the name is moved away on the next line.
  backend_->set_group_gain(source, group_gain(group));
  it->second.group = std::move(group);
}

void SoundSystem::set_group_gain(std::string_view group, float gain) {
  // Stored as well as applied, so sources that join the group later get it through group_gain.
  group_gains_[std::string(group)] = gain;
  for (auto& [id, owned] : sources_)
    if (owned.group == group) backend_->set_group_gain(id, gain);
}

float SoundSystem::group_gain(std::string_view group) const {
  auto it = group_gains_.find(group);
  return it == group_gains_.end() ? 1.0f : it->second;
}

void SoundSystem::set_listener_volume(float volume) {
  listener_volume_ = std::clamp(volume, 0.0f, 1.0f);
  backend_->set_listener_volume(listener_volume_);
}

void SoundSystem::make_soon(const std::shared_ptr<AudioClip>& clip) {
  // The queue holds weak references, so waiting here does not keep an unused clip alive.
  if (clip && clip->make) to_make_.push_back(clip);
}

void SoundSystem::ui_events(Engine& engine) {
  // First thing in the frame, so sounds started this frame carry this frame's time.
  backend_->tick(engine.time().time());
  release_expired_clips();
  // The first frame counts as 1 and stops here, before any synthesis.
  if (++frames_begun_ <= 1) return;
  // The handover may make several clips' samples, so the queue gets no turn in this frame.
  if (!waiting_.empty()) {
    hand_over_waiting_clips();
    return;
  }
  while (!to_make_.empty()) {
    auto clip = to_make_.front().lock();
    to_make_.pop_front();
    // Freed clips and ones already made are skipped without using up the turn: with a freed clip,
    // then two unmade ones queued, this frame makes the second entry and the next frame the third.
    if (clip && clip->make) {
      clip->make_samples();
      break;
    }
  }
}

void SoundSystem::render(Engine& engine) {
  for (auto& [id, owned] : sources_)
    backend_->set_position(id, owned.owner->transform().position());
}

void SoundSystem::object_freed(GameObject& object) {
  for (auto it = sources_.begin(); it != sources_.end();) {
    if (it->second.owner == &object) {
      backend_->destroy_source(it->first);
      it = sources_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace kick
