#pragma once
// An audio manager on a sound system with the null device, a store of its own and the
// run's event log; tests give the manager a table of their own or the game's.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound.h"
#include "platform/core/engine.h"
#include "progress/fresh_run.h"

namespace game {

namespace audio_test {

using kick::AudioClip;
using kick::AudioSource;
using kick::GameObject;
using kick::NullSoundBackend;
using kick::Ref;
using kick::Vec3;

inline std::shared_ptr<AudioClip> clip(const char* name, float length = 1.0f) {
  return AudioClip::placeholder(name, length);
}

inline AudioItem item(std::string name, float volume, std::vector<std::shared_ptr<AudioClip>> clips,
                      bool loop = false, float min_time = 0) {
  AudioItem it;
  it.name = std::move(name);
  it.volume = volume;
  it.clip = std::move(clips);
  it.loop = loop;
  it.MinTimeBetweenCall = min_time;
  return it;
}

class AudioManagerTest : public ::testing::Test {
 protected:
  AudioManagerTest() {
    engine.events().set_writer(
        [this](const std::string& line) { events.push_back(nlohmann::json::parse(line)); });
  }

  // A manager as the template builds it, with a table of the test's own.
  AudioManager& make(std::vector<AudioItem> table) {
    auto batch = engine.batch();
    GameObject& root = engine.create_object("AudioManager");
    root.add_component<AudioSource>();
    auto& m = root.add_component<AudioManager>();
    m.AudioList = std::move(table);
    return m;
  }

  const NullSoundBackend::SourceState& state(const AudioSource& s) {
    const auto* st = device.source(s.id());
    EXPECT_NE(st, nullptr) << "no device source";
    static const NullSoundBackend::SourceState none;
    return st ? *st : none;
  }
  kick::ClipId id(const std::shared_ptr<AudioClip>& c) { return sound.clip_id(c); }
  AudioSource& music_of(AudioManager& m) { return *m.music->get_component<AudioSource>(); }
  int sound_events(const std::string& name) {
    int n = 0;
    for (auto& e : events) n += e["type"] == "sound" && e["name"] == name;
    return n;
  }

  FreshRun run;
  kick::Engine engine;
  kick::SoundSystem& sound = kick::SoundSystem::of(engine);
  NullSoundBackend& device = dynamic_cast<NullSoundBackend&>(sound.backend());
  std::vector<nlohmann::json> events;  // the run's event log
};

}  // namespace audio_test

}  // namespace game
