#pragma once
// The sound device on OpenAL Soft. Each game source plays through voices (device
// sources) borrowed from one shared pool: one for its clip while that plays and one per
// overlapping one-shot; finished voices go back to the pool once a frame. When the pool
// is dry the oldest voice that does not loop is taken over.
//
// OpenAL's frame is right-handed with -z ahead, ours is left-handed with +z ahead:
// positions and directions cross over with z negated.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/sound.h"

namespace kick {

class OpenALBackend final : public SoundBackend {
 public:
  static constexpr size_t kMaxVoices = 32;
  // How fast a fully placed source fades past its minimum distance (OpenAL's inverse
  // distance, clamped: gain = min / (min + kRolloff × (distance − min))).
  static constexpr float kRolloff = 0.25f;

  // The default device, or null with the reason in `why`.
  static std::unique_ptr<OpenALBackend> open(std::string* why = nullptr);
  // The default device, or (with one log line) a backend that plays nothing.
  static std::unique_ptr<SoundBackend> open_or_null();
  ~OpenALBackend() override;
  OpenALBackend(const OpenALBackend&) = delete;
  OpenALBackend& operator=(const OpenALBackend&) = delete;

  ClipId create_clip(std::span<const int16_t> samples, int channels, int sample_rate) override;
  ClipId create_clip(float length) override;
  void destroy_clip(ClipId clip) override;

  SourceId create_source() override;
  void destroy_source(SourceId source) override;
  void set_clip(SourceId source, ClipId clip) override;
  void play(SourceId source) override;
  void play_one_shot(SourceId source, ClipId clip, float volume_scale) override;
  void stop(SourceId source) override;
  bool is_playing(SourceId source) const override;
  void set_volume(SourceId source, float volume) override;
  void set_loop(SourceId source, bool loop) override;
  void set_spatial_blend(SourceId source, float blend) override;
  void set_min_distance(SourceId source, float distance) override;
  void set_position(SourceId source, Vec3 position) override;
  void set_group_gain(SourceId source, float gain) override;

  void set_listener_volume(float volume) override;
  void set_listener_pose(Vec3 position, Vec3 forward, Vec3 up) override;

  // Hands finished voices back to the pool and frees released clips nothing plays.
  void tick(double now) override;

  // For tests and diagnostics.
  std::string device_name() const;
  size_t voices_made() const { return made_; }  // device sources ever generated
  size_t voices_busy() const { return made_ - idle_.size(); }
  size_t clip_count() const { return clips_.size(); }      // buffers still held
  std::vector<unsigned> voices_of(SourceId source) const;  // the source's clip voice first

 private:
  struct Voice {
    unsigned name;   // the device source
    ClipId clip;     // what it plays
    float scale;     // one-shot volume scale; 1 for the clip
    bool one_shot;   // false for the source's own clip
    uint64_t order;  // when it started, to pick the oldest when the pool is dry
  };
  struct Source {
    ClipId clip = 0;
    float volume = 1;
    float group_gain = 1;
    bool loop = false;
    float spatial_blend = 0;
    float min_distance = 1;
    Vec3 position{0};
    std::vector<Voice> voices;  // the clip's (if any) and the one-shots still sounding
  };
  struct Clip {
    unsigned buffer = 0;    // 0 for an empty clip
    bool released = false;  // deleted once no voice plays it
  };

  struct Device;  // the OpenAL device and its context
  explicit OpenALBackend(std::unique_ptr<Device> device);

  unsigned acquire_voice();
  void release_voice(Voice& voice);
  unsigned buffer_of(ClipId clip) const;
  bool clip_in_use(ClipId clip) const;
  void delete_clip(std::unordered_map<ClipId, Clip>::iterator it);
  Source* find(SourceId source);
  void start(Source& source, Voice voice);
  void apply_gain(const Source& source, const Voice& voice) const;
  void apply_space(const Source& source, unsigned voice) const;

  std::unique_ptr<Device> device_;
  std::unordered_map<ClipId, Clip> clips_;
  std::map<SourceId, Source> sources_;
  std::vector<unsigned> idle_;  // pooled voices not playing
  size_t made_ = 0;             // voices generated, at most kMaxVoices
  ClipId next_clip_ = 1;
  SourceId next_source_ = 1;
  uint64_t next_order_ = 1;
};

}  // namespace kick
