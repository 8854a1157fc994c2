#pragma once
// The sound device behind every audio source: clips uploaded once, sources that play a
// clip (looping or not) and overlapping one-shots, a listener, and mixer groups. Game code
// never talks to a backend directly; it goes through AudioSource and AudioListener, which
// reach the engine's SoundSystem.
//
// NullSoundBackend plays nothing but keeps the state a device would have, so tests and
// the headless runs can see what is sounding, how loud and since when.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace kick {

struct AudioClip;

using ClipId = uint32_t;    // 0 = no clip
using SourceId = uint32_t;  // 0 = no source

class SoundBackend {
 public:
  virtual ~SoundBackend() = default;

  // Interleaved 16-bit PCM; channels 1 or 2.
  virtual ClipId create_clip(std::span<const int16_t> samples, int channels, int sample_rate) = 0;
  // Silence of `length` seconds, for content that has no samples.
  virtual ClipId create_clip(float length) = 0;
  // A clip still sounding on a source is released once that source lets go of it.
  virtual void destroy_clip(ClipId clip) = 0;

  virtual SourceId create_source() = 0;
  virtual void destroy_source(SourceId source) = 0;
  // Changing the clip stops the one playing; one-shots go on.
  virtual void set_clip(SourceId source, ClipId clip) = 0;
  // Starts the source's clip from the beginning.
  virtual void play(SourceId source) = 0;
  // Plays `clip` once over whatever the source is playing, at volume × `volume_scale`.
  virtual void play_one_shot(SourceId source, ClipId clip, float volume_scale) = 0;
  // Stops the clip and every one-shot.
  virtual void stop(SourceId source) = 0;
  // True while the clip or a one-shot is sounding.
  virtual bool is_playing(SourceId source) const = 0;
  virtual void set_volume(SourceId source, float volume) = 0;
  virtual void set_loop(SourceId source, bool loop) = 0;
  // 0 plays flat, 1 fully positioned in the world.
  virtual void set_spatial_blend(SourceId source, float blend) = 0;
  // Distance inside which a positioned source is heard at full volume.
  virtual void set_min_distance(SourceId source, float distance) = 0;
  virtual void set_position(SourceId source, Vec3 position) = 0;
  // Gain of the mixer group the source feeds.
  virtual void set_group_gain(SourceId source, float gain) = 0;

  virtual void set_listener_volume(float volume) = 0;
  virtual void set_listener_pose(Vec3 position, Vec3 forward, Vec3 up) = 0;

  // Once a frame, with the game time.
  virtual void tick(double now) {}
};

class NullSoundBackend final : public SoundBackend {
 public:
  struct OneShot {
    ClipId clip;
    float volume_scale;
    double started;  // game time
    double ends;
  };
  struct SourceState {
    ClipId clip = 0;
    bool playing = false;  // the clip, not counting one-shots
    double started = 0;    // game time of the last play (of the current loop round)
    float volume = 1;
    bool loop = false;
    float spatial_blend = 0;
    float min_distance = 1;
    Vec3 position{0};
    float group_gain = 1;
    std::vector<OneShot> one_shots;  // still sounding
  };
  // One start of a clip, as a log.
  struct Start {
    SourceId source;
    ClipId clip;
    bool one_shot;
    double time;
  };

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

  void set_listener_volume(float volume) override { listener_volume_ = volume; }
  void set_listener_pose(Vec3 position, Vec3 forward, Vec3 up) override {
    listener_position_ = position;
  }

  // Clips end after their length of game time.
  void tick(double now) override;

  // What a device would hold, for tests.
  const SourceState* source(SourceId source) const;
  size_t source_count() const { return sources_.size(); }
  size_t clip_count() const { return clip_lengths_.size(); }
  float clip_length(ClipId clip) const;
  const std::vector<Start>& starts() const { return starts_; }
  float listener_volume() const { return listener_volume_; }
  Vec3 listener_position() const { return listener_position_; }
  double now() const { return now_; }

 private:
  SourceState* find(SourceId source);

  std::unordered_map<ClipId, float> clip_lengths_;  // seconds, by clip
  std::map<SourceId, SourceState> sources_;
  std::vector<Start> starts_;  // every start since the backend was made
  ClipId next_clip_ = 1;
  SourceId next_source_ = 1;
  float listener_volume_ = 1;
  Vec3 listener_position_{0};
  double now_ = 0;  // game time of the last tick
};

// The engine's way to its sound device. Install a real backend before the first frame;
// otherwise the null one serves. Sources belong to scene objects and are released when
// their object is freed.
class SoundSystem final : public EngineSystem {
 public:
  explicit SoundSystem(std::unique_ptr<SoundBackend> backend = nullptr);
  ~SoundSystem() override;

  // The engine's sound system, added with the null backend when there is none yet. Add it
  // before the first frame: systems must not be added while the engine runs them.
  static SoundSystem& of(Engine& engine);
  // Puts `backend` under the engine's sound system; refused (one log line) once sources exist.
  static SoundSystem& install(Engine& engine, std::unique_ptr<SoundBackend> backend);

  SoundBackend& backend() { return *backend_; }

  SourceId create_source(GameObject& owner);
  void destroy_source(SourceId source);
  size_t source_count() const { return sources_.size(); }
  // The clip's id on the device, uploaded on first use; 0 for no clip.
  ClipId clip_id(const std::shared_ptr<AudioClip>& clip);

  // A clip whose samples are still to be made waits until the first frame is out (its
  // synthesis would hold that frame up): a source given it before then gets it, and
  // starts if it was asked to, at the start of the next frame.
  bool ready(const std::shared_ptr<AudioClip>& clip) const;
  void wait_for_clip(SourceId source, std::shared_ptr<AudioClip> clip);
  void stop_waiting(SourceId source);
  bool waiting(SourceId source) const { return waiting_.count(source) > 0; }
  void play_when_ready(SourceId source, bool play);
  bool waiting_to_play(SourceId source) const;
  // A clip whose samples are made in a frame of their own once the first frame is out, one
  // clip a frame (none in the frame that hands the waiting clips over), so that neither
  // the first frame nor the one that first plays it waits for its synthesis.
  void make_soon(const std::shared_ptr<AudioClip>& clip);

  void set_source_group(SourceId source, std::string group);
  void set_group_gain(std::string_view group, float gain);
  float group_gain(std::string_view group) const;

  void set_listener_volume(float volume);
  float listener_volume() const { return listener_volume_; }

  void ui_events(Engine& engine) override;
  void render(Engine& engine) override;
  void object_freed(GameObject& object) override;

 private:
  struct Owned {
    GameObject* owner;  // freed objects drop their sources first, so never dangling
    std::string group;  // mixer group; "" is the master
  };
  struct Uploaded {
    std::weak_ptr<const AudioClip> clip;
    ClipId id;
  };
  struct Waiting {
    std::shared_ptr<AudioClip> clip;
    bool play = false;  // asked to start
  };
  void release_expired_clips();
  void hand_over_waiting_clips();

  std::unique_ptr<SoundBackend> backend_;
  std::map<SourceId, Owned> sources_;
  std::map<const AudioClip*, Uploaded> clips_;
  std::map<SourceId, Waiting> waiting_;           // sources whose clip waits for the first frame
  std::deque<std::weak_ptr<AudioClip>> to_make_;  // make_soon's, oldest first
  int64_t frames_begun_ = 0;
  std::map<std::string, float, std::less<>> group_gains_;  // groups never set play at 1
  float listener_volume_ = 1;
};

}  // namespace kick
