#include "audio/audio_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "content/audio_content.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time_to_live.h"
#include "platform/store/prefs_store.h"
#include "progress/player_prefs_manager.h"

namespace {

using kick::AudioClip;
using kick::AudioSource;
using kick::GameObject;
using kick::NullSoundBackend;
using kick::Ref;
using kick::Vec3;

std::shared_ptr<AudioClip> clip(const char* name, float length = 1.0f) {
  return AudioClip::placeholder(name, length);
}

AudioItem item(std::string name, float volume, std::vector<std::shared_ptr<AudioClip>> clips,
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
    PlayerPrefsManager::Bind(prefs.get());
    engine.events().set_writer(
        [this](const std::string& line) { events.push_back(nlohmann::json::parse(line)); });
  }
  ~AudioManagerTest() override { PlayerPrefsManager::Bind(nullptr); }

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

  std::unique_ptr<kick::PrefsStore> prefs = kick::PrefsStore::open_in_memory();
  kick::Engine engine;
  kick::SoundSystem& sound = kick::SoundSystem::of(engine);
  NullSoundBackend& device = dynamic_cast<NullSoundBackend&>(sound.backend());
  std::vector<nlohmann::json> events;  // the run's event log
};

TEST_F(AudioManagerTest, EffectsOffStillStartTheClipAtVolumeZero) {
  PlayerPrefsManager::SetSfxStatus(false);
  auto thump = clip("thump");
  auto& m = make({item("Kick", 0.9f, {thump})});
  kick::LogCapture log;
  m.playSFX("Kick");
  const auto& st = state(*m.source);
  ASSERT_EQ(st.one_shots.size(), 1u);
  EXPECT_EQ(st.one_shots[0].clip, id(thump));
  EXPECT_FLOAT_EQ(st.volume, 0.0f);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(AudioManagerTest, EveryEntryOfTheNamePlaysAndTheLastSetsTheSharedSource) {
  auto first = clip("first"), pass = clip("pass"), second = clip("second");
  auto& m = make({item("Whistle", 0.3f, {first}), item("Pass", 0.5f, {pass}),
                  item("Whistle", 0.7f, {second}, true)});
  m.playSFX("Whistle");
  const auto& st = state(*m.source);
  ASSERT_EQ(st.one_shots.size(), 2u);
  EXPECT_EQ(st.one_shots[0].clip, id(first));
  EXPECT_EQ(st.one_shots[1].clip, id(second));
  EXPECT_FLOAT_EQ(st.volume, 0.7f);
  EXPECT_TRUE(st.loop);
  EXPECT_EQ(sound_events("Whistle"), 1);  // one request, one event
}

TEST_F(AudioManagerTest, PositionalEffectIsAThrowAway3DSourceWithARepeatGuard) {
  auto thud = clip("thud", 1.0f);
  auto& m = make({item("Kick", 0.8f, {thud}, false, 0.5f)});
  m.source->set_output_group("Effects");
  GameObject& root = m.game_object();
  engine.run_frames(60);

  m.playSFXAtPosition("Kick", {1, 2, 3});
  ASSERT_EQ(root.transform().child_count(), 1u);
  Ref<GameObject> first(root.find_child("Kick"));
  ASSERT_TRUE(first);
  auto& s = *first->get_component<AudioSource>();
  EXPECT_EQ(first->transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(s.clip(), thud);
  EXPECT_FLOAT_EQ(s.spatial_blend(), 1.0f);
  EXPECT_FLOAT_EQ(s.min_distance(), 4.0f);
  EXPECT_FLOAT_EQ(s.volume(), 0.8f);
  EXPECT_EQ(s.output_group(), "Effects");
  EXPECT_FALSE(s.loop());
  EXPECT_TRUE(s.is_playing());
  EXPECT_EQ(state(s).position, Vec3(1, 2, 3));

  kick::LogCapture log;
  engine.run_frames(18);  // 0.3 s: too soon
  m.playSFXAtPosition("Kick", {0, 0, 0});
  EXPECT_EQ(root.transform().child_count(), 1u);
  EXPECT_TRUE(log.lines().empty());
  engine.run_frames(13);  // past 0.5 s
  m.playSFXAtPosition("Kick", {0, 0, 0});
  EXPECT_EQ(root.transform().child_count(), 2u);

  // The first goes once its clip has had its length, the second a little later.
  engine.run_frames(29);
  EXPECT_TRUE(first);
  engine.run_frames(2);
  EXPECT_FALSE(first);
  EXPECT_EQ(root.transform().child_count(), 1u);
}

TEST_F(AudioManagerTest, LoopingPositionalEffectLivesWithTheParentItWasGiven) {
  PlayerPrefsManager::SetSfxStatus(false);
  auto& m = make({item("Crowd", 0.5f, {clip("crowd", 1.0f)}, true)});
  GameObject& stand = engine.create_object("stand");
  stand.transform().set_position({10, 0, 0});
  m.playSFXAtPosition("Crowd", {12, 0, 3}, &stand);
  Ref<GameObject> crowd(stand.find_child("Crowd"));
  ASSERT_TRUE(crowd);
  EXPECT_EQ(crowd->transform().position(), Vec3(12, 0, 3));
  EXPECT_EQ(crowd->get_component<kick::TimeToLive>(), nullptr);
  auto& s = *crowd->get_component<AudioSource>();
  EXPECT_TRUE(s.loop());
  EXPECT_FLOAT_EQ(s.volume(), 0.0f);  // effects are off
  engine.run_frames(300);
  EXPECT_TRUE(crowd);
  engine.destroy(stand);
  engine.step_frame();
  EXPECT_FALSE(crowd);
}

TEST_F(AudioManagerTest, MusicSwitchActsAtOnceWithTheMusicEntrysVolume) {
  auto match = clip("match", 30), menu = clip("menu", 30);
  auto& m = make({item("Music", 0.6f, {match}), item("MusicPlay", 0.9f, {menu})});
  m.playMusic("MusicPlay");
  AudioSource& s = music_of(m);
  EXPECT_EQ(s.clip(), menu);
  EXPECT_TRUE(s.loop());
  EXPECT_TRUE(s.is_playing());
  EXPECT_FLOAT_EQ(state(s).volume, 0.9f);

  PlayerPrefsManager::SetMusicStatus(false);
  m.UpdateAudioStatus();
  EXPECT_FLOAT_EQ(state(s).volume, 0.0f);
  PlayerPrefsManager::SetMusicStatus(true);
  m.UpdateAudioStatus();
  EXPECT_FLOAT_EQ(state(s).volume, 0.6f);  // "Music", though "MusicPlay" plays
  EXPECT_TRUE(s.is_playing());

  // Music started while switched off starts silent.
  PlayerPrefsManager::SetMusicStatus(false);
  m.UpdateAudioStatus();
  m.playMusic("Music");
  EXPECT_FLOAT_EQ(state(music_of(m)).volume, 0.0f);
}

TEST_F(AudioManagerTest, SecondMusicLeavesTheFirstPlaying) {
  auto& m = make({item("Music", 0.6f, {clip("match", 30)})});
  m.playMusic("Music");
  Ref<GameObject> older = m.music;
  m.playMusic("Music");
  ASSERT_TRUE(older);
  EXPECT_NE(m.music.get(), older.get());
  EXPECT_EQ(m.music->name(), "Music");
  EXPECT_TRUE(older->get_component<AudioSource>()->is_playing());
  EXPECT_TRUE(music_of(m).is_playing());
}

TEST_F(AudioManagerTest, UnknownNamesAndEntriesWithoutClipsAreNotFound) {
  auto& m = make(
      {item("Empty", 1.0f, {}), item("Whistle", 1.0f, {}), item("Whistle", 0.5f, {clip("w")})});
  for (std::string name : {"Nope", "Empty"}) {
    SCOPED_TRACE(name);
    kick::LogCapture log;
    m.playSFX(name);
    m.playSFXAtPosition(name, {0, 0, 0});
    m.playMusic(name);
    const std::string line = "no sfx found with name: " + name;
    EXPECT_EQ(log.lines(), (std::vector<std::string>{line, line}));
    EXPECT_EQ(m.game_object().transform().child_count(), 0u);
    EXPECT_FALSE(music_of(m).is_playing());
    EXPECT_FALSE(m.source->is_playing());
  }
  // An empty entry next to a playable one of the same name is simply passed over.
  kick::LogCapture log;
  m.playSFX("Whistle");
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(state(*m.source).one_shots.size(), 1u);
}

TEST_F(AudioManagerTest, ClipsArePickedFromTheWholeEntry) {
  auto a = clip("a"), b = clip("b"), c = clip("c");
  auto& m = make({item("Kick", 1.0f, {a, b, c}), item("Music", 1.0f, {a, b, c})});
  std::set<kick::ClipId> heard;
  for (int i = 0; i < 60; ++i) m.playSFX("Kick");
  for (const auto& s : device.starts()) heard.insert(s.clip);
  EXPECT_EQ(heard, (std::set<kick::ClipId>{id(a), id(b), id(c)}));

  m.playNextMusic("Music", 2);
  EXPECT_EQ(music_of(m).clip(), c);
  m.playNextMusic("Music", 3);  // no such clip: silence, not a crash
  EXPECT_FALSE(music_of(m).is_playing());
}

TEST_F(AudioManagerTest, ManagerOutlivesSceneLoadsAndItsMusicDoesNot) {
  register_audio_content(engine);
  engine.register_scene(0, [](kick::Engine& e) { e.create_object("menu"); });
  engine.register_scene(1, [](kick::Engine& e) { e.create_object("pitch"); });
  engine.load_scene(0);
  GameObject* root = engine.templates().instantiate("Menu/AudioManager");
  ASSERT_NE(root, nullptr);
  Ref<AudioManager> m(root->get_component<AudioManager>());
  EXPECT_EQ(AudioManager::Instance, m);
  m->playMusic("MusicPlay");
  Ref<GameObject> menu_music = m->music;
  engine.step_frame();

  engine.load_scene(1);
  engine.step_frame();
  ASSERT_TRUE(m);
  EXPECT_EQ(AudioManager::Instance, m);
  EXPECT_FALSE(menu_music);
  EXPECT_FALSE(m->music);
  kick::LogCapture log;
  m->playSFX("Whistle");
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(m->source->is_playing());
  EXPECT_EQ(sound.source_count(), 1u);  // the music's source went with its scene

  engine.destroy(*root);
  engine.step_frame();
  EXPECT_FALSE(AudioManager::Instance);
}

TEST_F(AudioManagerTest, TemplateHasEverySoundTheGamePlays) {
  register_audio_content(engine);
  GameObject* root = engine.templates().instantiate("Menu/AudioManager");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "AudioManager");
  EXPECT_EQ(root->tag(), "AudioManager");
  auto* m = root->get_component<AudioManager>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->source.get(), root->get_component<AudioSource>());
  kick::LogCapture log;
  for (std::string name : {"Music", "MusicPlay", "Whistle", "Goal", "Pass", "Kick", "Slide", "Fail",
                           "DefaultButtonSfx", "Play", "PlayButtonSfx", "Error", "Notification"}) {
    SCOPED_TRACE(name);
    auto by_path = engine.resources().load<AudioClip>("Audio/" + name);
    ASSERT_TRUE(by_path);
    EXPECT_GT(by_path->length, 0.0f);
    auto it = std::find_if(m->AudioList.begin(), m->AudioList.end(),
                           [&](const AudioItem& i) { return i.name == name; });
    ASSERT_NE(it, m->AudioList.end());
    EXPECT_EQ(it->clip, (std::vector<std::shared_ptr<AudioClip>>{by_path}));
    m->playSFX(name);
  }
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
