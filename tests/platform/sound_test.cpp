/*
 * Tests sound playback and timed object removal without real audio: a NullSoundBackend records
 * what the sound system sends it, and the tests compare that record with what the game asked for.
 * Source settings reach the device as they are set, while positions, removals and clip endings are
 * checked after engine frames. The frame counts rest on 60 frames to a second of game time.
 */
#include "platform/audio/sound.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/time_to_live.h"

namespace kick {
namespace {

// Members initialise in order, so engine must stay first and sound before device. The reference
// cast throws if the engine's default backend is of another type, which fails the test before its
// body runs.
struct Sound : ::testing::Test {
  Engine engine;
  SoundSystem& sound = SoundSystem::of(engine);
  NullSoundBackend& device = dynamic_cast<NullSoundBackend&>(sound.backend());

  // Returns the device's own record, not a copy. A source unknown to the device is reported as a
  // failure, and the caller gets an empty record so that it can read on without a null check.
  const NullSoundBackend::SourceState& state(const AudioSource& s) {
    const auto* st = device.source(s.id());
    EXPECT_NE(st, nullptr);
    // Static, because the returned reference has to outlive this call.
    static const NullSoundBackend::SourceState none;
    return st ? *st : none;
  }
};

TEST_F(Sound, ClipEndsAfterItsLengthOfGameTimeUnlessItLoops) {
  auto clip = AudioClip::placeholder("beep", 0.5f);
  auto& once = engine.create_object("once").add_component<AudioSource>();
  auto& looped = engine.create_object("looped").add_component<AudioSource>();
  for (auto* s : {&once, &looped}) s->set_clip(clip);
  looped.set_loop(true);
  engine.step_frame();
  once.play();
  looped.play();
  // 29 frames are about 0.483 s, just short of the 0.5 s clip; the two after them bring it to
  // about 0.517 s, just past its end.
  engine.run_frames(29);
  EXPECT_TRUE(once.is_playing());
  engine.run_frames(2);
  EXPECT_FALSE(once.is_playing());
  EXPECT_TRUE(looped.is_playing());

  // Clearing the loop lets the current round finish, not more.
  looped.set_loop(false);
  // The loop was cleared 31 frames in, one frame into the second round. 31 more make 62 frames,
  // about 1.03 s, past that round's end at 1.0 s.
  engine.run_frames(31);
  EXPECT_FALSE(looped.is_playing());

  // Scaled time: a held game holds the clip too.
  once.play();
  engine.time().set_time_scale(0);
  // Two seconds of frames, four times the clip's length, yet no game time passes.
  engine.run_frames(120);
  EXPECT_TRUE(once.is_playing());
}

TEST_F(Sound, OneShotsOverlapWithTheirOwnScaleAndStopEndsEverything) {
  auto music = AudioClip::placeholder("music", 10.0f);
  auto hit = AudioClip::placeholder("hit", 0.2f);
  auto& s = engine.create_object("s").add_component<AudioSource>();
  s.set_clip(music);
  s.play();
  s.play_one_shot(hit, 0.5f);
  s.play_one_shot(hit);
  const auto& st = state(s);
  EXPECT_TRUE(st.playing);
  ASSERT_EQ(st.one_shots.size(), 2u);
  EXPECT_EQ(st.one_shots[0].clip, sound.clip_id(hit));
  EXPECT_FLOAT_EQ(st.one_shots[0].volume_scale, 0.5f);
  EXPECT_FLOAT_EQ(st.one_shots[1].volume_scale, 1.0f);
  EXPECT_EQ(device.clip_count(), 2u);  // the hit was uploaded once

  // 13 frames are about 0.217 s, so both 0.2 s hits are over while the 10 s music goes on.
  engine.run_frames(13);
  EXPECT_TRUE(state(s).one_shots.empty());
  EXPECT_TRUE(state(s).playing);

  // A one-shot alone counts as playing, and stop ends it too.
  s.stop();
  s.play_one_shot(hit);
  EXPECT_TRUE(s.is_playing());
  s.stop();
  EXPECT_FALSE(s.is_playing());
}

TEST_F(Sound, SettingsReachTheDeviceWhicheverWayRoundTheyAreSet) {
  auto clip = AudioClip::placeholder("c", 1.0f);
  // Set before any source has joined the group: the gain is kept under the group's name and
  // applies to whoever joins later.
  sound.set_group_gain("Effects", 0.25f);
  auto& s = engine.create_object("s").add_component<AudioSource>();
  s.set_volume(1.5f);  // clamped
  s.set_spatial_blend(1);
  s.set_min_distance(4);
  s.set_output_group("Effects");
  s.set_clip(clip);
  // No frame has run in this test, so the setters themselves must have passed these values on.
  const auto& st = state(s);
  EXPECT_FLOAT_EQ(st.volume, 1.0f);
  EXPECT_FLOAT_EQ(st.spatial_blend, 1.0f);
  EXPECT_FLOAT_EQ(st.min_distance, 4.0f);
  EXPECT_FLOAT_EQ(st.group_gain, 0.25f);
  EXPECT_EQ(st.clip, sound.clip_id(clip));

  // A group's gain changed later reaches its sources, and only those.
  auto& other = engine.create_object("o").add_component<AudioSource>();
  other.set_volume(0.5f);
  sound.set_group_gain("Effects", 0.75f);
  EXPECT_FLOAT_EQ(state(s).group_gain, 0.75f);
  EXPECT_FLOAT_EQ(state(other).group_gain, 1.0f);
}

TEST_F(Sound, SourcesFollowTheirObjectAndGoWithIt) {
  auto& parent = engine.create_object("parent");
  auto& child = engine.create_object("child", &parent);
  auto& s = child.add_component<AudioSource>();
  s.set_volume(1);
  child.transform().set_local_position({1, 0, 0});
  // The parent moves after the child was placed, so the device must get the world position, (1, 0,
  // 0) + (0, 0, 5), and not the local one.
  parent.transform().set_position({0, 0, 5});
  engine.step_frame();
  EXPECT_EQ(state(s).position, Vec3(1, 0, 5));

  auto& alone = engine.create_object("alone");
  auto& lone = alone.add_component<AudioSource>();
  lone.set_volume(1);
  // No frame has run since the second source was made, yet the device already has it; removal,
  // below, is checked only after a frame.
  EXPECT_EQ(device.source_count(), 2u);
  engine.destroy(lone);  // the component only
  engine.step_frame();
  EXPECT_EQ(device.source_count(), 1u);
  engine.destroy(parent);  // the source sits on a child
  engine.step_frame();
  EXPECT_EQ(device.source_count(), 0u);
  EXPECT_EQ(sound.source_count(), 0u);
}

TEST_F(Sound, DeviceClipsFollowTheResource) {
  // Samples are interleaved, so 44100 values over two channels are 22050 moments, half a second at
  // this rate.
  std::vector<int16_t> stereo(2 * 22050, 0);  // 0.5 s at 44.1 kHz
  auto pcm = AudioClip::from_pcm("pcm", stereo, 2, 44100);
  EXPECT_FLOAT_EQ(pcm->length, 0.5f);
  ClipId id = sound.clip_id(pcm);
  EXPECT_EQ(sound.clip_id(pcm), id);
  EXPECT_FLOAT_EQ(device.clip_length(id), 0.5f);
  // Dropping this handle has to be enough: having given a clip an id must not make the sound
  // system keep it alive.
  pcm.reset();
  engine.step_frame();
  EXPECT_EQ(device.clip_count(), 0u);
}

// A clip made on first use waits for the first frame to be out; taken later, at once.
TEST_F(Sound, ADeferredClipIsMadeOnceAfterTheFirstFrame) {
  // Counts generator runs over both clips made below, so 2 means one run for each.
  int made = 0;
  auto deferred = [&made] {
    return AudioClip::deferred(
        "loop",
        [&made] {
          ++made;
          return std::vector<int16_t>(44100, 0);  // 1 s
        },
        1, 44100);
  };
  auto clip = deferred();
  auto& s = engine.create_object("s").add_component<AudioSource>();
  s.set_clip(clip);
  s.set_loop(true);
  s.play();  // as a scene's start does, before its first frame
  EXPECT_TRUE(s.is_playing()) << "asked to play, for the game";
  EXPECT_FALSE(state(s).playing) << "not yet on the device";
  engine.step_frame();
  EXPECT_EQ(made, 0) << "the first frame does not wait for it";
  engine.step_frame();
  EXPECT_EQ(made, 1);
  // The length follows from the samples made: 44100 values, one channel, 44100 a second.
  EXPECT_FLOAT_EQ(clip->length, 1.0f);
  EXPECT_TRUE(state(s).playing);
  EXPECT_FLOAT_EQ(device.clip_length(state(s).clip), 1.0f);

  // After the first frame a new one is made at once, and each only once.
  auto& other = engine.create_object("other").add_component<AudioSource>();
  auto later = deferred();
  other.set_clip(later);
  // Assigning the clip is what makes it here, before play is called.
  EXPECT_EQ(made, 2);
  other.play();
  EXPECT_TRUE(state(other).playing);
  other.set_clip(clip);
  EXPECT_EQ(made, 2) << "made once";
}

// Clips to make soon are made after the first frame, one a frame, and not in the frame
// that hands the waiting clips over; one already made or let go is passed over.
TEST_F(Sound, ClipsToMakeSoonAreMadeOneAFrameAfterTheFirst) {
  // Logs the names in the order their samples are made, which shows both the queue's order and
  // that nothing is made twice.
  std::vector<std::string> made;
  auto deferred = [&made](std::string name) {
    return AudioClip::deferred(
        name,
        [&made, name] {
          made.push_back(name);
          return std::vector<int16_t>(441, 0);
        },
        1, 44100);
  };
  auto waiting = deferred("waiting"), a = deferred("a"), b = deferred("b"), gone = deferred("gone"),
       early = deferred("early");
  auto& s = engine.create_object("s").add_component<AudioSource>();
  // This source never plays; having the clip assigned before the first frame is enough to get it
  // made, ahead of those queued below.
  s.set_clip(waiting);
  for (const auto& clip : {a, gone, early, b}) sound.make_soon(clip);
  // The queue must not own its clips: with the last handle gone, this one is never made.
  gone.reset();
  early->make_samples();  // played before its frame came
  // Removes "early" from the log, so that a second making of it would show up.
  made.clear();
  engine.step_frame();
  EXPECT_TRUE(made.empty()) << "the first frame does not wait";
  engine.step_frame();
  EXPECT_EQ(made, std::vector<std::string>{"waiting"});
  // Two clips are left to make, a and b, so three frames leave one to spare.
  for (int frame = 0; frame < 3; ++frame) engine.step_frame();
  EXPECT_EQ(made, (std::vector<std::string>{"waiting", "a", "b"}));
  EXPECT_FLOAT_EQ(b->length, 0.01f);
}

TEST_F(Sound, ListenerVolumeAndPlace) {
  // The volume belongs to the engine, not to a listener component, so it can be set before a
  // listener exists.
  AudioListener::set_volume(engine, 0.0f);
  EXPECT_FLOAT_EQ(device.listener_volume(), 0.0f);
  AudioListener::set_volume(engine, 1.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume(engine), 1.0f);
  EXPECT_FLOAT_EQ(device.listener_volume(), 1.0f);

  auto& camera = engine.create_object("camera");
  camera.add_component<AudioListener>();
  camera.transform().set_position({3, 4, 5});
  engine.step_frame();
  EXPECT_EQ(device.listener_position(), Vec3(3, 4, 5));
}

TEST_F(Sound, InstallingABackendOnlyBeforeSourcesExist) {
  auto own = std::make_unique<NullSoundBackend>();
  // Ownership moves into install, so a plain pointer is kept to recognise the backend by. The
  // fixture's device was bound before the swap and is not used in this test.
  auto* raw = own.get();
  EXPECT_EQ(&SoundSystem::install(engine, std::move(own)).backend(), raw);
  engine.create_object("s").add_component<AudioSource>().set_volume(1);
  // With a source in existence the call changes nothing and hands back the system with its earlier
  // backend.
  EXPECT_EQ(&SoundSystem::install(engine, std::make_unique<NullSoundBackend>()).backend(), raw);
}

// One lifetime in seconds with the two frame counts that bracket the removal: for 2.0 s the object
// is still there after 120 frames and gone after 121.
struct TimeToLiveCase {
  float life;
  int frames_alive;  // still there after this many frames
  int frames_gone;   // freed by this many
};

class TimeToLiveTest : public ::testing::TestWithParam<TimeToLiveCase> {};

TEST_P(TimeToLiveTest, FreesItsObjectAfterItsLifeTime) {
  const auto c = GetParam();
  Engine engine;
  auto& o = engine.create_object("temp");
  auto& child = engine.create_object("child", &o);
  o.add_component<TimeToLive>().LifeTime = c.life;
  // These handles turn false once their object is destroyed, so they can be tested after the
  // removal, where o and child could not.
  Ref<GameObject> obj(o), kid(child);
  engine.run_frames(c.frames_alive);
  EXPECT_TRUE(obj);
  // Only the difference is run, as the earlier frames already count: 121 - 120 = 1. The child must
  // go with its parent.
  engine.run_frames(c.frames_gone - c.frames_alive);
  EXPECT_FALSE(obj);
  EXPECT_FALSE(kid);
}

INSTANTIATE_TEST_SUITE_P(Lives, TimeToLiveTest,
                         ::testing::Values(TimeToLiveCase{0.0f, 0, 1},
                                           TimeToLiveCase{2.0f, 120, 121},
                                           TimeToLiveCase{1.0f, 60, 61}));

TEST(TimeToLive, HeldWhileTheGameIsHeld) {
  Engine engine;
  auto& o = engine.create_object("temp");
  o.add_component<TimeToLive>().LifeTime = 2.0f;
  Ref<GameObject> obj(o);
  engine.run_frames(60);
  engine.time().set_time_scale(0);
  engine.run_frames(600);
  EXPECT_TRUE(obj);
  engine.time().set_time_scale(1);
  // 60 frames before the hold and 59 now make 119 counted, with the 600 held ones adding nothing;
  // two more reach 121, where a 2 s life is over.
  engine.run_frames(59);
  EXPECT_TRUE(obj);
  engine.run_frames(2);
  EXPECT_FALSE(obj);
}

}  // namespace
}  // namespace kick
