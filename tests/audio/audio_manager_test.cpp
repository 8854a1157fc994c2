/*
 * Plays effects and music through an audio manager on the null sound device, then reads back what
 * the device was told: clips, volume, loop flag and position. A test fills a table with item(),
 * hands it to make() and sets preferences before the call that should obey them. Plain effects
 * share the manager's one source, positional ones get an object of their own, and music plays on
 * the object held in m.music. Time moves only when the test runs frames, 60 to the second, so
 * lifetimes and repeat guards are counted in frames.
 */
#include "audio/audio_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "audio/audio_fixture.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time_to_live.h"
#include "progress/player_prefs_manager.h"

namespace game {

namespace {

using namespace audio_test;

// Switching effects off mutes them but does not skip them: the one-shot still reaches the device,
// while the shared source gets volume 0 in place of the entry's 0.9.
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

// Volume and loop belong to the source, not to the one-shot. Both Whistle entries start in table
// order, and the second's 0.7 and loop flag replace the first's 0.3 and no loop, for both clips.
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
  // Set on the manager's own source, to show further down that the new source takes over its
  // output group.
  m.source->set_output_group("Effects");
  GameObject& root = m.game_object();
  engine.run_frames(60);

  m.playSFXAtPosition("Kick", {1, 2, 3});
  ASSERT_EQ(root.transform().child_count(), 1u);
  // Held as a Ref because the object is destroyed later in the test: the Ref then turns false,
  // where a plain pointer would dangle.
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
  // A call inside the guard is dropped quietly: no object is made and nothing is logged.
  m.playSFXAtPosition("Kick", {0, 0, 0});
  EXPECT_EQ(root.transform().child_count(), 1u);
  EXPECT_TRUE(log.lines().empty());
  // 18 + 13 = 31 frames, about 0.517 s since the call that played. The refused call did not
  // restart the wait, or only 13 frames, about 0.217 s, would count here.
  engine.run_frames(13);  // past 0.5 s
  m.playSFXAtPosition("Kick", {0, 0, 0});
  EXPECT_EQ(root.transform().child_count(), 2u);

  // The first goes once its clip has had its length, the second a little later.
  engine.run_frames(29);
  // 18 + 13 + 29 = 60 frames, exactly the clip's one second, and the object is still there; it is
  // gone within two more. The second effect is then 31 frames old and stays.
  EXPECT_TRUE(first);
  engine.run_frames(2);
  EXPECT_FALSE(first);
  EXPECT_EQ(root.transform().child_count(), 1u);
}

// Played before the frames that make the effects, a positional one still lives as long as
// its clip.
TEST_F(AudioManagerTest, PositionalEffectNotYetMadeLivesAsLongAsItsClip) {
  // One channel of 22050 samples at 44100 Hz lasts 22050 / 44100 = 0.5 s, the lifetime expected
  // below. No frame is run in this test before that lifetime is read.
  auto late = AudioClip::deferred(
      "late", [] { return std::vector<int16_t>(22050, 0); }, 1, 44100);
  auto& m = make({item("Kick", 0.8f, {late})});
  m.playSFXAtPosition("Kick", {0, 0, 0});
  GameObject* sound = m.game_object().find_child("Kick");
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(sound->get_component<kick::TimeToLive>(), nullptr);
  EXPECT_FLOAT_EQ(sound->get_component<kick::TimeToLive>()->LifeTime, 0.5f);
}

TEST_F(AudioManagerTest, LoopingPositionalEffectLivesWithTheParentItWasGiven) {
  PlayerPrefsManager::SetSfxStatus(false);
  auto& m = make({item("Crowd", 0.5f, {clip("crowd", 1.0f)}, true)});
  GameObject& stand = engine.create_object("stand");
  stand.transform().set_position({10, 0, 0});
  m.playSFXAtPosition("Crowd", {12, 0, 3}, &stand);
  Ref<GameObject> crowd(stand.find_child("Crowd"));
  ASSERT_TRUE(crowd);
  // The position is in world space: under a stand at x = 10 the effect sits at x = 12, not at 22.
  EXPECT_EQ(crowd->transform().position(), Vec3(12, 0, 3));
  EXPECT_EQ(crowd->get_component<kick::TimeToLive>(), nullptr);
  auto& s = *crowd->get_component<AudioSource>();
  EXPECT_TRUE(s.loop());
  EXPECT_FLOAT_EQ(s.volume(), 0.0f);  // effects are off
  // 300 frames are five times the clip's length. With no TimeToLive, a looping effect ends here
  // through the destruction of its parent.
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

  // Changing the preference is followed by UpdateAudioStatus, which carries the switch to music
  // already playing. It works through the volume alone, so the source keeps running while muted.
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
  // Looked up afresh because playMusic has put a new object in m.music; s still refers to the
  // earlier source.
  EXPECT_FLOAT_EQ(state(music_of(m)).volume, 0.0f);
}

// Starting music does not stop what was playing. The manager keeps hold of the newest object
// alone, so the older one must be saved before the second call to be reachable afterwards.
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
    // Three calls but two lines: one of the three methods gives up without logging. A name with no
    // entry and an entry with no clips are reported alike.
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
  // Read before the music calls below, whose entry holds the same clips and could otherwise fill a
  // gap in the set. With even picks, 60 plays miss one of three clips about once in ten billion
  // runs.
  for (const auto& s : device.starts()) heard.insert(s.clip);
  EXPECT_EQ(heard, (std::set<kick::ClipId>{id(a), id(b), id(c)}));

  // The index counts from zero, so 2 is the last of the three clips and 3 is one past the end.
  m.playNextMusic("Music", 2);
  EXPECT_EQ(music_of(m).clip(), c);
  m.playNextMusic("Music", 3);  // no such clip: silence, not a crash
  EXPECT_FALSE(music_of(m).is_playing());
}

}  // namespace

}  // namespace game
