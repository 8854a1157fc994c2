#include "platform/audio/openal_backend.h"

#include <AL/al.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fresh_process.h"
#include "support/wait_for.h"
#include "support/web_skip.h"

namespace kick {
namespace {

// A mono sine with a peak of 8000, well inside the 16-bit range of 32767. The length is cut to
// whole samples: 0.05 s gives 2205.
std::vector<int16_t> tone(double seconds, double hz = 440) {
  std::vector<int16_t> pcm(static_cast<size_t>(seconds * 44100));
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * i / 44100.0));
  return pcm;
}

// Starts at -1 because a failed query leaves the value alone; a start of 0 would pass for the
// zeros and AL_FALSE that some checks expect.
float source_float(unsigned voice, ALenum what) {
  ALfloat v = -1;
  alGetSourcef(voice, what, &v);
  return v;
}
int source_int(unsigned voice, ALenum what) {
  ALint v = -1;
  alGetSourcei(voice, what, &v);
  return v;
}

// The device mixes in real time, so clips end by its clock, not by frames: tests wait for
// the device, however long a loaded machine makes it take.
class OpenAL : public ::testing::Test {
 protected:
  // Set before the suite first opens the device, since a later change would come after OpenAL has
  // read it. The 1 replaces a value already in the environment.
  static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 1); }

  void SetUp() override {
    std::string why;
    backend_ = OpenALBackend::open(&why);
    if (!backend_) GTEST_SKIP() << "OpenAL's null driver did not open: " << why;
    // Stays usable after backend_ has been moved into an engine's SoundSystem, for as long as that
    // engine lives.
    b = backend_.get();
    shot = b->create_clip(tone(0.05), 1, 44100);
    long_clip = b->create_clip(tone(2.0), 1, 44100);
  }

  // Waits until the device has played every voice of `s` to its end, then lets a frame
  // reclaim them.
  void let_clips_end(SourceId s) {
    const std::vector<unsigned> voices = b->voices_of(s);
    ASSERT_TRUE(wait_for([&] {
      for (unsigned v : voices)
        if (source_int(v, AL_SOURCE_STATE) == AL_PLAYING) return false;
      return true;
    })) << "waited 30 s for the device to play the clips to their end";
    b->tick(0);
  }

  std::unique_ptr<OpenALBackend> backend_;
  OpenALBackend* b = nullptr;
  ClipId shot = 0;       // 50 ms
  ClipId long_clip = 0;  // 2 s
};

TEST_F(OpenAL, OneShotsOverlapOnVoicesOfTheirOwnAndHandThemBackWhenDone) {
  SourceId s = b->create_source();
  for (int i = 0; i < 3; ++i) b->play_one_shot(s, shot, 1.0f);
  EXPECT_EQ(b->voices_of(s).size(), 3u);
  EXPECT_TRUE(b->is_playing(s));
  for (unsigned v : b->voices_of(s)) EXPECT_EQ(source_int(v, AL_SOURCE_STATE), AL_PLAYING);

  let_clips_end(s);
  EXPECT_FALSE(b->is_playing(s));
  EXPECT_TRUE(b->voices_of(s).empty());
  EXPECT_EQ(b->voices_busy(), 0u);
  EXPECT_EQ(b->voices_made(), 3u);  // kept for the next sounds

  // The pool serves again without making more.
  b->play_one_shot(s, shot, 1.0f);
  EXPECT_EQ(b->voices_made(), 3u);
}

TEST_F(OpenAL, ClipVoiceRestartsOnPlayChangesWithTheClipAndStopEndsEverything) {
  SourceId s = b->create_source();
  b->set_clip(s, long_clip);
  b->play(s);
  b->play_one_shot(s, long_clip, 0.5f);
  b->play(s);  // a restart, not a second voice
  // One voice for the clip and one for the one-shot; a second play() that started a new voice
  // would make it 3.
  ASSERT_EQ(b->voices_of(s).size(), 2u);
  EXPECT_EQ(source_int(b->voices_of(s)[0], AL_SOURCE_STATE), AL_PLAYING);

  // A new clip silences the old one; the one-shot goes on.
  b->set_clip(s, shot);
  EXPECT_EQ(b->voices_of(s).size(), 1u);
  // The clip's voice is gone and the new clip has not been played, so the one-shot alone makes the
  // source count as playing.
  EXPECT_TRUE(b->is_playing(s));

  b->play(s);
  b->stop(s);
  EXPECT_FALSE(b->is_playing(s));
  EXPECT_EQ(b->voices_busy(), 0u);

  // Nothing to play: no clip, or a source that is gone.
  SourceId empty = b->create_source();
  b->play(empty);
  // The id is still in hand after this; calls with it must do nothing, and is_playing() must
  // answer false.
  b->destroy_source(empty);
  b->play(empty);
  b->play_one_shot(empty, shot, 1.0f);
  EXPECT_FALSE(b->is_playing(empty));
  EXPECT_EQ(b->voices_busy(), 0u);
}

TEST_F(OpenAL, ALoopingClipOutlastsItsLengthUntilTheLoopIsCleared) {
  SourceId s = b->create_source();
  b->set_clip(s, shot);
  b->set_loop(s, true);
  b->play(s);
  // Round the loop: the device's place in the clip goes back to its start (a voice that
  // stopped instead reads 0 too, and is caught below).
  const unsigned voice = b->voices_of(s).front();
  int last = 0;
  ASSERT_TRUE(wait_for([&] {
    const int at = source_int(voice, AL_SAMPLE_OFFSET);
    const bool back = at < last;
    last = at;
    return back;
  })) << "waited 30 s for the device to come to the end of the clip";
  b->tick(0);
  EXPECT_TRUE(b->is_playing(s));
  b->set_loop(s, false);
  let_clips_end(s);
  EXPECT_FALSE(b->is_playing(s));
}

TEST_F(OpenAL, ManyPlaysNeverLeakVoicesOrBuffers) {
  std::vector<SourceId> sources;
  for (int i = 0; i < 10; ++i) sources.push_back(b->create_source());
  for (int round = 0; round < 50; ++round) {
    for (SourceId s : sources) {
      b->play_one_shot(s, shot, 1.0f);
      b->set_clip(s, round % 2 ? shot : long_clip);
      b->play(s);
    }
    b->tick(0);
  }
  EXPECT_LE(b->voices_made(), OpenALBackend::kMaxVoices);
  for (SourceId s : sources) b->destroy_source(s);
  EXPECT_EQ(b->voices_busy(), 0u);

  // Clips come and go; one released while it sounds goes once its voice is done.
  const size_t held = b->clip_count();
  for (int i = 0; i < 100; ++i) b->destroy_clip(b->create_clip(tone(0.01), 1, 44100));
  EXPECT_EQ(b->clip_count(), held);
  SourceId s = b->create_source();
  ClipId sounding = b->create_clip(tone(0.05), 1, 44100);
  b->play_one_shot(s, sounding, 1.0f);
  b->destroy_clip(sounding);
  b->play_one_shot(s, sounding, 1.0f);  // released: no new plays
  EXPECT_EQ(b->voices_of(s).size(), 1u);
  EXPECT_EQ(b->clip_count(), held + 1);
  let_clips_end(s);
  EXPECT_EQ(b->clip_count(), held);
}

TEST_F(OpenAL, ADryPoolTakesOverTheOldestVoiceButNeverALoop) {
  SourceId music = b->create_source();
  b->set_clip(music, long_clip);
  b->set_loop(music, true);
  b->play(music);
  SourceId effects = b->create_source();
  // The music holds one voice, which leaves kMaxVoices - 1 for the effects, so the last 6 of these
  // plays must each take over an effect's voice. The 2 s clip keeps the earlier ones from ending
  // by themselves.
  for (size_t i = 0; i < OpenALBackend::kMaxVoices + 5; ++i)
    b->play_one_shot(effects, long_clip, 1.0f);
  EXPECT_EQ(b->voices_made(), OpenALBackend::kMaxVoices);
  EXPECT_EQ(b->voices_of(music).size(), 1u);
  EXPECT_EQ(b->voices_of(effects).size(), OpenALBackend::kMaxVoices - 1);
  EXPECT_TRUE(b->is_playing(music));
}

TEST_F(OpenAL, VoicesCarryTheSourcesVolumeGroupAndPlace) {
  SourceId s = b->create_source();
  b->set_clip(s, long_clip);
  b->set_volume(s, 0.5f);
  b->set_group_gain(s, 0.8f);
  b->set_loop(s, true);
  b->play(s);
  b->play_one_shot(s, long_clip, 0.5f);
  auto voices = b->voices_of(s);
  ASSERT_EQ(voices.size(), 2u);
  // The clip's voice is expected first; the gains and loop flags below would fail if the two were
  // swapped.
  const unsigned clip = voices[0], one_shot = voices[1];
  // Volume times group gain: 0.5 * 0.8 = 0.4. The one-shot's own scale of 0.5 halves that to 0.2.
  EXPECT_FLOAT_EQ(source_float(clip, AL_GAIN), 0.4f);
  EXPECT_FLOAT_EQ(source_float(one_shot, AL_GAIN), 0.2f);
  EXPECT_EQ(source_int(clip, AL_LOOPING), AL_TRUE);
  EXPECT_EQ(source_int(one_shot, AL_LOOPING), AL_FALSE);

  // Flat: at the listener wherever the object is, no fading with distance.
  b->set_position(s, Vec3(10, 2, 30));
  for (unsigned v : voices) {
    EXPECT_EQ(source_int(v, AL_SOURCE_RELATIVE), AL_TRUE);
    ALfloat p[3] = {-1, -1, -1};
    alGetSourcefv(v, AL_POSITION, p);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(source_float(v, AL_ROLLOFF_FACTOR), 0);
  }

  // Positioned: in the world (our +z ahead is the device's -z), full volume inside the
  // minimum distance; later changes reach voices already sounding.
  b->set_spatial_blend(s, 1);
  b->set_min_distance(s, 4);
  b->set_position(s, Vec3(10, 2, 30));
  b->set_volume(s, 1.0f);
  // The voices were listed before these changes, so the new values must have reached sounds
  // already playing.
  for (unsigned v : voices) {
    EXPECT_EQ(source_int(v, AL_SOURCE_RELATIVE), AL_FALSE);
    ALfloat p[3];
    alGetSourcefv(v, AL_POSITION, p);
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(p[2], -30);
    EXPECT_EQ(source_float(v, AL_REFERENCE_DISTANCE), 4);
    EXPECT_EQ(source_float(v, AL_ROLLOFF_FACTOR), kick::OpenALBackend::kRolloff);
  }
  // Now 1.0 * 0.8, as the new volume replaces the old 0.5.
  EXPECT_FLOAT_EQ(source_float(clip, AL_GAIN), 0.8f);
  EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_INVERSE_DISTANCE_CLAMPED);

  b->set_listener_volume(0.25f);
  b->set_listener_pose(Vec3(1, 2, 3), Vec3(0, 0, 1), Vec3(0, 1, 0));
  // The orientation is six floats, forward and then up. With forward (0, 0, -1) and up (0, 1, 0),
  // the first component of the cross product below is 0 * 0 - (-1) * 1 = 1.
  ALfloat gain = 0, at[3], o[6];
  alGetListenerf(AL_GAIN, &gain);
  alGetListenerfv(AL_POSITION, at);
  alGetListenerfv(AL_ORIENTATION, o);
  EXPECT_EQ(gain, 0.25f);
  EXPECT_EQ(at[2], -3);
  // Facing our +z, the device's right (forward × up) must come out as our right, +x:
  // a sound on the right is heard on the right.
  Vec3 right(o[1] * o[5] - o[2] * o[4], o[2] * o[3] - o[0] * o[5], o[0] * o[4] - o[1] * o[3]);
  EXPECT_EQ(right, Vec3(1, 0, 0));
}

TEST_F(OpenAL, EngineSourcesPlayThroughTheDevice) {
  Engine engine;
  SoundSystem& sound = SoundSystem::install(engine, std::move(backend_));
  ASSERT_EQ(&sound.backend(), b);
  auto clip = AudioClip::from_pcm("beep", tone(0.05), 1, 44100);
  auto& emitter = engine.create_object("emitter").add_component<AudioSource>();
  emitter.set_clip(clip);
  emitter.play();
  emitter.play_one_shot(clip);
  EXPECT_EQ(b->voices_busy(), 2u);
  EXPECT_TRUE(emitter.is_playing());
  // Frames go on while the device plays the clip out; then the emitter is quiet.
  EXPECT_TRUE(wait_for([&] {
    engine.step_frame();
    return !emitter.is_playing();
  })) << "waited 30 s for the emitter's 50 ms clips to end";
  EXPECT_EQ(b->voices_busy(), 0u);

  emitter.play_one_shot(clip);
  engine.destroy(emitter.game_object());
  engine.step_frame();
  EXPECT_EQ(b->voices_busy(), 0u);
}

// Runs in a process whose OpenAL finds no driver at all.
TEST(OpenALFallback, DISABLED_NoDeviceGivesTheNullBackend) {
  // Guards against a run by hand with disabled tests switched on, where this process may already
  // have read another driver setting.
  if (!fresh_process::inside()) GTEST_SKIP() << "runs in a process of its own";
  // Has to exist before the backend is opened, or the line would be missed.
  LogCapture log;
  std::unique_ptr<SoundBackend> backend = OpenALBackend::open_or_null();
  EXPECT_NE(dynamic_cast<NullSoundBackend*>(backend.get()), nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.lines()[0].starts_with("sound: no audio device ("));
  EXPECT_TRUE(log.lines()[0].ends_with("); playing silent"));
}

TEST(OpenALFallback, NoDeviceRunsSilentWithOneLogLine) {
  SKIP_ON_WEB("runs a test in a process of its own");
  // An array and not a pointer to a literal, because mkdtemp writes the chosen name into it.
  char pattern[] = "/tmp/kick-openal-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::filesystem::path dir = pattern;
  std::string log = (dir / "child.log").string();
  // Keep the name in step with the test above: a filter that selects no test still exits with 0 by
  // default. The driver given here replaces the "null" that the other suite may have set in this
  // process.
  int status = fresh_process::run("OpenALFallback.DISABLED_NoDeviceGivesTheNullBackend",
                                  {"ALSOFT_DRIVERS=no-such-driver"}, log);
  std::ifstream in(log);
  std::stringstream output;
  output << in.rdbuf();
  // The child's output is shown on failure, so it has to be read before the directory is removed.
  EXPECT_EQ(status, 0) << output.str();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kick
