/*
 * Carries out the sound interface with OpenAL calls while keeping its own record of every source's
 * settings. Setters change the record and then the voices already sounding; play and play_one_shot
 * get a voice from acquire_voice and let start configure it from the record. Finished voices stay
 * listed under their source until tick returns them to the pool, and tick also deletes clips whose
 * release had to wait for a voice. An unknown source id is ignored, and a clip without a buffer
 * plays nothing.
 */
#include "platform/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifdef __EMSCRIPTEN__
// The browser's OpenAL has no extension header; it answers no for the extension anyway.
#define ALC_ALL_DEVICES_SPECIFIER 0x1013
#else
#include <AL/alext.h>
#endif

#include <algorithm>
#include <limits>

#include "platform/core/log.h"

namespace kick {

struct OpenALBackend::Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;

  // Also cleans up after an open that failed halfway, so either pointer may be null. The context
  // is made non-current before it is destroyed, and goes before its device.
  ~Device() {
    if (context) {
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }
};

namespace {

// Empty clips only need a length; their rate is of no consequence.
constexpr int kSilenceRate = 8000;

void to_al(Vec3 v, ALfloat* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

// Paused counts as sounding, so tick does not reclaim a paused voice. If the query fails, the
// preset value makes the voice count as finished.
bool sounding(unsigned voice) {
  ALint state = AL_STOPPED;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_PAUSED;
}

}  // namespace

std::unique_ptr<OpenALBackend> OpenALBackend::open(std::string* why) {
  auto fail = [&](std::string reason) -> std::unique_ptr<OpenALBackend> {
    if (why) *why = std::move(reason);
    return nullptr;
  };
  auto d = std::make_unique<Device>();
  d->device = alcOpenDevice(nullptr);
  if (!d->device) return fail("the default device did not open");
  d->context = alcCreateContext(d->device, nullptr);
  if (!d->context)
    return fail(fmt::format("no context on the device: ALC error {:#x}",
                            static_cast<unsigned>(alcGetError(d->device))));
  if (!alcMakeContextCurrent(d->context)) return fail("the context could not be made current");
  // The clamped model holds the gain level inside the reference distance instead of letting it
  // rise further.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // The constructor is private, so make_unique cannot call it.
  return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(d)));
}

std::unique_ptr<SoundBackend> OpenALBackend::open_or_null() {
  std::string why;
  if (auto backend = open(&why)) {
    logf("sound: playing on {}", backend->device_name());
    return backend;
  }
  logf("sound: no audio device ({}); playing silent", why);
  return std::make_unique<NullSoundBackend>();
}

OpenALBackend::OpenALBackend(std::unique_ptr<Device> device) : device_(std::move(device)) {}

// The order matters: releasing voices detaches their buffers and puts every device source in
// idle_, then the sources are deleted, then the buffers, which OpenAL will not delete while
// attached. The context is still there because device_ is destroyed after this body.
OpenALBackend::~OpenALBackend() {
  for (auto& [id, s] : sources_)
    for (Voice& v : s.voices) release_voice(v);
  sources_.clear();
  if (!idle_.empty()) alDeleteSources(static_cast<ALsizei>(idle_.size()), idle_.data());
  for (auto& [id, c] : clips_)
    if (c.buffer) alDeleteBuffers(1, &c.buffer);
}

std::string OpenALBackend::device_name() const {
  const ALCchar* name = nullptr;
  if (alcIsExtensionPresent(device_->device, "ALC_ENUMERATE_ALL_EXT"))
    name = alcGetString(device_->device, ALC_ALL_DEVICES_SPECIFIER);
  if (!name) name = alcGetString(device_->device, ALC_DEVICE_SPECIFIER);
  return name ? name : "an unnamed device";
}

std::vector<unsigned> OpenALBackend::voices_of(SourceId source) const {
  std::vector<unsigned> names;
  if (auto it = sources_.find(source); it != sources_.end())
    for (const Voice& v : it->second.voices) names.push_back(v.name);
  return names;
}

// An id comes back even when the format is unsupported, there are no samples or the device
// refuses. Such a clip keeps buffer 0, and playing it does nothing.
ClipId OpenALBackend::create_clip(std::span<const int16_t> samples, int channels, int sample_rate) {
  ClipId id = next_clip_++;
  Clip& clip = clips_[id];
  if (channels < 1 || channels > 2 || sample_rate <= 0) return id;
  // Seven stereo samples are cut to six, which is three frames.
  size_t count = samples.size() - samples.size() % channels;  // whole frames only
  if (count == 0) return id;
  // Clears any earlier error, so that the checks below see only those of this upload.
  alGetError();
  alGenBuffers(1, &clip.buffer);
  if (alGetError() != AL_NO_ERROR) {
    clip.buffer = 0;
    return id;
  }
  alBufferData(clip.buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
               static_cast<ALsizei>(count * sizeof(int16_t)), sample_rate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &clip.buffer);
    clip.buffer = 0;
  }
  return id;
}

// Uploads real silence, so a source playing it reports playing for the clip's length: 0.5 seconds
// become 4000 samples. A length of zero or less gives a clip without a buffer.
ClipId OpenALBackend::create_clip(float length) {
  std::vector<int16_t> silence(static_cast<size_t>(std::max(0.0f, length) * kSilenceRate));
  return create_clip(silence, 1, kSilenceRate);
}

void OpenALBackend::destroy_clip(ClipId clip) {
  auto it = clips_.find(clip);
  if (it == clips_.end()) return;
  for (auto& [id, s] : sources_)
    if (s.clip == clip) s.clip = 0;
  // The device refuses to delete a buffer a voice still holds; tick finishes the job.
  if (clip_in_use(clip))
    it->second.released = true;
  else
    delete_clip(it);
}

void OpenALBackend::delete_clip(std::unordered_map<ClipId, Clip>::iterator it) {
  if (it->second.buffer) alDeleteBuffers(1, &it->second.buffer);
  clips_.erase(it);
}

bool OpenALBackend::clip_in_use(ClipId clip) const {
  for (const auto& [id, s] : sources_)
    for (const Voice& v : s.voices)
      if (v.clip == clip) return true;
  return false;
}

// A released clip reads as 0 even while a voice still plays it, so no new voice can start on it
// and hold up its deletion.
unsigned OpenALBackend::buffer_of(ClipId clip) const {
  auto it = clips_.find(clip);
  return it == clips_.end() || it->second.released ? 0 : it->second.buffer;
}

SourceId OpenALBackend::create_source() {
  SourceId id = next_source_++;
  sources_[id] = Source{};
  return id;
}

void OpenALBackend::destroy_source(SourceId source) {
  auto it = sources_.find(source);
  if (it == sources_.end()) return;
  for (Voice& v : it->second.voices) release_voice(v);
  sources_.erase(it);
}

OpenALBackend::Source* OpenALBackend::find(SourceId source) {
  auto it = sources_.find(source);
  return it == sources_.end() ? nullptr : &it->second;
}

// Tries the pool, then a new device source, then a takeover. Returns 0 when every voice loops, and
// the caller then drops the sound.
unsigned OpenALBackend::acquire_voice() {
  if (!idle_.empty()) {
    unsigned name = idle_.back();
    idle_.pop_back();
    return name;
  }
  if (made_ < kMaxVoices) {
    alGetError();
    ALuint name = 0;
    alGenSources(1, &name);
    // A device may give out fewer sources than kMaxVoices; a refusal here falls through to the
    // takeover.
    if (alGetError() == AL_NO_ERROR && name) {
      ++made_;
      return name;
    }
  }
  // Take over the oldest voice that would end by itself; loops keep theirs.
  Source* owner = nullptr;
  size_t index = 0;
  uint64_t oldest = std::numeric_limits<uint64_t>::max();
  for (auto& [id, s] : sources_)
    for (size_t i = 0; i < s.voices.size(); ++i) {
      const Voice& v = s.voices[i];
      // A one-shot never loops, even on a looping source, so it can be taken. With a loop of order
      // 3 and one-shots of order 5 and 9, the one-shot of order 5 goes.
      bool loops = !v.one_shot && s.loop;
      if (!loops && v.order < oldest) {
        oldest = v.order;
        owner = &s;
        index = i;
      }
    }
  if (!owner) return 0;
  unsigned name = owner->voices[index].name;
  // The voice must be stopped before its buffer can be changed. It passes straight to the new user
  // without entering idle_, so made_ stays as it is.
  alSourceStop(name);
  alSourcei(name, AL_BUFFER, 0);
  owner->voices.erase(owner->voices.begin() + static_cast<std::ptrdiff_t>(index));
  return name;
}

// The caller must also remove the voice from its source's list; left there, the same device source
// would be shared with whoever takes it from the pool next.
void OpenALBackend::release_voice(Voice& voice) {
  alSourceStop(voice.name);
  alSourcei(voice.name, AL_BUFFER, 0);
  idle_.push_back(voice.name);
}

// A reused voice still carries its last user's settings, so loop, gain and placement are all set
// again before it plays. Callers have checked that the clip has a buffer.
void OpenALBackend::start(Source& source, Voice voice) {
  ALuint name = voice.name;
  alSourcei(name, AL_BUFFER, static_cast<ALint>(buffer_of(voice.clip)));
  alSourcei(name, AL_LOOPING, !voice.one_shot && source.loop ? AL_TRUE : AL_FALSE);
  apply_gain(source, voice);
  apply_space(source, name);
  alSourcePlay(name);
  // The clip's voice stays in front.
  if (voice.one_shot)
    source.voices.push_back(voice);
  else
    source.voices.insert(source.voices.begin(), voice);
}

void OpenALBackend::apply_gain(const Source& source, const Voice& voice) const {
  // Volume 0.8, group gain 0.5 and scale 0.5 give 0.2. OpenAL rejects a negative gain, so the
  // product stops at 0.
  alSourcef(voice.name, AL_GAIN, std::max(0.0f, source.volume * source.group_gain * voice.scale));
}

void OpenALBackend::apply_space(const Source& source, unsigned voice) const {
  if (source.spatial_blend <= 0) {
    // Flat: at the listener, whatever it hears from.
    alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
    // Position and rolloff are reset too, since the voice may have been placed in the world
    // before.
    alSource3f(voice, AL_POSITION, 0, 0, 0);
    alSourcef(voice, AL_ROLLOFF_FACTOR, 0);
    return;
  }
  ALfloat position[3];
  to_al(source.position, position);
  alSourcei(voice, AL_SOURCE_RELATIVE, AL_FALSE);
  alSourcefv(voice, AL_POSITION, position);
  // With minimum distance 4, a listener 20 away hears 4 / (4 + 0.25 × 16) = 0.5 at full blend, and
  // 4 / (4 + 0.125 × 16), about 0.67, at half blend.
  alSourcef(voice, AL_REFERENCE_DISTANCE, std::max(source.min_distance, 0.01f));
  // A partial blend fades with distance in proportion. The fade is gentle: a game's
  // camera hears the play from twenty metres or so, where a full inverse fall-off would
  // leave a kick at a fifth of its volume; placed this way it keeps half and still pans.
  alSourcef(voice, AL_ROLLOFF_FACTOR, kRolloff * source.spatial_blend);
}

void OpenALBackend::set_clip(SourceId source, ClipId clip) {
  Source* s = find(source);
  if (!s) return;
  s->clip = clip;
  // A source has at most one voice that is not a one-shot, so the first match is the only one.
  auto it =
      std::find_if(s->voices.begin(), s->voices.end(), [](const Voice& v) { return !v.one_shot; });
  if (it != s->voices.end()) {
    release_voice(*it);
    s->voices.erase(it);
  }
}

void OpenALBackend::play(SourceId source) {
  Source* s = find(source);
  if (!s) return;
  set_clip(source, s->clip);  // a restart: the clip's old voice goes
  // By now the old voice is gone, so playing a clip without a buffer still silences the previous
  // one.
  if (!buffer_of(s->clip)) return;
  // A takeover may remove a one-shot of this very source. The pointer s stays valid, since only an
  // entry in a voice list is erased.
  if (unsigned name = acquire_voice()) start(*s, Voice{name, s->clip, 1.0f, false, next_order_++});
}

void OpenALBackend::play_one_shot(SourceId source, ClipId clip, float volume_scale) {
  Source* s = find(source);
  if (!s || !buffer_of(clip)) return;
  if (unsigned name = acquire_voice())
    start(*s, Voice{name, clip, volume_scale, true, next_order_++});
}

void OpenALBackend::stop(SourceId source) {
  Source* s = find(source);
  if (!s) return;
  for (Voice& v : s->voices) release_voice(v);
  s->voices.clear();
}

// Asks the device rather than checking for an empty list, because voices that ended since the last
// tick are still listed.
bool OpenALBackend::is_playing(SourceId source) const {
  auto it = sources_.find(source);
  if (it == sources_.end()) return false;
  return std::any_of(it->second.voices.begin(), it->second.voices.end(),
                     [](const Voice& v) { return sounding(v.name); });
}

void OpenALBackend::set_volume(SourceId source, float volume) {
  if (Source* s = find(source)) {
    s->volume = volume;
    for (const Voice& v : s->voices) apply_gain(*s, v);
  }
}

void OpenALBackend::set_group_gain(SourceId source, float gain) {
  if (Source* s = find(source)) {
    s->group_gain = gain;
    for (const Voice& v : s->voices) apply_gain(*s, v);
  }
}

void OpenALBackend::set_loop(SourceId source, bool loop) {
  if (Source* s = find(source)) {
    s->loop = loop;
    // Turning the loop off lets the current round play to its end. From then on the voice can also
    // be taken over.
    for (const Voice& v : s->voices)
      if (!v.one_shot) alSourcei(v.name, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }
}

void OpenALBackend::set_spatial_blend(SourceId source, float blend) {
  if (Source* s = find(source)) {
    s->spatial_blend = blend;
    // The whole placement is applied again, because moving to or from 0 switches between
    // listener-relative and world positions.
    for (const Voice& v : s->voices) apply_space(*s, v.name);
  }
}

void OpenALBackend::set_min_distance(SourceId source, float distance) {
  if (Source* s = find(source)) {
    s->min_distance = distance;
    for (const Voice& v : s->voices) apply_space(*s, v.name);
  }
}

void OpenALBackend::set_position(SourceId source, Vec3 position) {
  Source* s = find(source);
  if (!s) return;
  // Stored for flat sources too, so that raising the blend later places them where the object last
  // was.
  s->position = position;
  // Flat sources stay at the listener; only positioned ones follow their object.
  if (s->spatial_blend <= 0) return;
  ALfloat p[3];
  to_al(position, p);
  for (const Voice& v : s->voices) alSourcefv(v.name, AL_POSITION, p);
}

void OpenALBackend::set_listener_volume(float volume) {
  alListenerf(AL_GAIN, std::max(0.0f, volume));
}

void OpenALBackend::set_listener_pose(Vec3 position, Vec3 forward, Vec3 up) {
  ALfloat p[3];
  // OpenAL takes the orientation as six floats, forward first and then up.
  ALfloat orientation[6];
  to_al(position, p);
  to_al(forward, orientation);
  to_al(up, orientation + 3);
  alListenerfv(AL_POSITION, p);
  alListenerfv(AL_ORIENTATION, orientation);
}

// Voices are swept before clips, so a released clip whose last voice has just ended is deleted in
// the same call.
void OpenALBackend::tick(double now) {
  for (auto& [id, s] : sources_) {
    for (auto it = s.voices.begin(); it != s.voices.end();) {
      if (sounding(it->name)) {
        ++it;
      } else {
        release_voice(*it);
        it = s.voices.erase(it);
      }
    }
  }
  for (auto it = clips_.begin(); it != clips_.end();) {
    if (it->second.released && !clip_in_use(it->first)) {
      if (it->second.buffer) alDeleteBuffers(1, &it->second.buffer);
      it = clips_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace kick
