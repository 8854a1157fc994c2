#include "content/sound/sound_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "audio/audio_manager.h"
#include "content/sound/audio_content.h"
#include "content/sound/sound_synth.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"

namespace game {

namespace {

using kick::AudioClip;

// A double, so that sizes divided by it give fractional seconds and times multiplied by it give
// sample positions.
constexpr double kFs = synth::kSampleRate;

std::shared_ptr<AudioClip> load(kick::Engine& engine, std::string_view name) {
  auto clip = engine.resources().load<AudioClip>("Audio/" + std::string(name));
  if (clip) clip->make_samples();  // the loops are made on first use
  return clip;
}

template <size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}
bool is_music(std::string_view name) {
  return among(sound_bank::kMusic, name);
}
bool is_loop(std::string_view name) {
  return is_music(name) || among(sound_bank::kAmbience, name);
}

// Magnitude of one frequency over samples [from, to) (Goertzel), per sample.
double magnitude(const std::vector<int16_t>& s, size_t from, size_t to, double hz) {
  // The phase step per sample and the recurrence's coefficient; the loop then needs only the last
  // two states, s1 and s2.
  double w = 2 * M_PI * hz / kFs, c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = from; i < to; ++i) {
    double s0 = s[i] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // Dividing by the sample count makes windows of different lengths comparable: a steady sine of
  // amplitude A gives about A / 2.
  return std::sqrt(s1 * s1 + s2 * s2 - c * s1 * s2) / (to - from);
}

// The strongest frequency between `low` and `high` Hz over [from, to) seconds.
double dominant(const std::vector<int16_t>& s, double from, double to, double low, double high,
                double step) {
  size_t a = static_cast<size_t>(from * kFs), b = std::min(s.size(), size_t(to * kFs));
  double best = low, loudest = -1;
  // A plain scan, so the answer is only as fine as `step` and each candidate costs a pass over the
  // window: 500 to 8000 by 25 is 301 passes. On a tie the lower frequency stays.
  for (double hz = low; hz <= high; hz += step)
    if (double m = magnitude(s, a, b, hz); m > loudest) {
      loudest = m;
      best = hz;
    }
  return best;
}

// Level as a fraction of full scale: a constant 16384 gives 0.5. The squares are summed as doubles
// because two full-scale ones already overflow an int. A window that starts at or past the clip's
// end gives 0.
double rms(const std::vector<int16_t>& s, double from, double to) {
  size_t a = static_cast<size_t>(from * kFs), b = std::min(s.size(), size_t(to * kFs));
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
  return b > a ? std::sqrt(sum / (b - a)) / 32768.0 : 0;
}

// Every sound is made once for the whole suite; the tests only look.
class SoundBank : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine_ = new kick::Engine;
    register_sounds(*engine_);
    for (std::string_view name : sound_bank::kNames) load(*engine_, name);
  }
  static void TearDownTestSuite() {
    delete engine_;
    engine_ = nullptr;
  }
  static const std::vector<int16_t>& samples(std::string_view name) {
    return load(*engine_, name)->samples;
  }

  static kick::Engine* engine_;
};
kick::Engine* SoundBank::engine_ = nullptr;

TEST_F(SoundBank, EverySoundIsMonoPcmOfASensibleLengthAndLevel) {
  struct Expected {
    std::string_view name;
    float min_seconds, max_seconds;
  };
  constexpr Expected kLengths[] = {{"Music", 14, 40},
                                   {"MusicPlay", 14, 40},
                                   {"Whistle", 0.5f, 0.8f},
                                   {"Goal", 2, 3},
                                   {"Pass", 0.1f, 0.4f},
                                   {"Kick", 0.15f, 0.5f},
                                   {"Slide", 0.3f, 1.0f},
                                   {"Fail", 1, 2},
                                   {"DefaultButtonSfx", 0.03f, 0.2f},
                                   {"Play", 0.2f, 0.8f},
                                   {"PlayButtonSfx", 0.3f, 1},
                                   {"Error", 0.2f, 0.6f},
                                   {"Notification", 0.3f, 1},
                                   {"Crowd", 4, 10}};
  // A sound added to the bank fails here until it has a length range above.
  ASSERT_EQ(std::size(kLengths), sound_bank::kNames.size());
  for (const Expected& e : kLengths) {
    SCOPED_TRACE(std::string(e.name));
    ASSERT_TRUE(sound_bank::provides(e.name));
    auto clip = load(*engine_, e.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->sample_rate, synth::kSampleRate);
    EXPECT_GE(clip->length, e.min_seconds);
    EXPECT_LE(clip->length, e.max_seconds);
    int peak = 0;
    // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
    for (int16_t x : clip->samples) peak = std::max(peak, std::abs(int(x)));
    EXPECT_LT(peak, 32000) << "clips";
    EXPECT_GT(peak, 10000) << "too quiet to hear over the music";
  }
  // One letter beyond a real name: names must match whole, and an unknown one renders to nothing.
  EXPECT_FALSE(sound_bank::provides("Whistles"));
  EXPECT_TRUE(sound_bank::render("Whistles").empty());
}

TEST_F(SoundBank, EffectsStartAndEndInSilence) {
  for (std::string_view name : sound_bank::kNames) {
    if (is_loop(name)) continue;
    SCOPED_TRACE(std::string(name));
    const auto& s = samples(name);
    // 300 is about 1% of full scale; a larger jump from or to silence could be heard as a click.
    EXPECT_LT(std::abs(int(s.front())), 300);
    EXPECT_LT(std::abs(int(s.back())), 300);
  }
}

TEST_F(SoundBank, LoopsRunWithoutASeam) {
  std::vector<std::string_view> loops(sound_bank::kMusic.begin(), sound_bank::kMusic.end());
  loops.insert(loops.end(), sound_bank::kAmbience.begin(), sound_bank::kAmbience.end());
  for (std::string_view name : loops) {
    SCOPED_TRACE(std::string(name));
    const auto& s = samples(name);
    // The step from the last sample back to the first is no bigger than the music's own
    // steps from one sample to the next.
    std::vector<int> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    // Finds the 99th percentile without a full sort: with 1000 steps it is the one at index 990.
    // The top 1% is left out so that a few sharp attacks don't loosen the limit.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    int usual = steps[steps.size() * 99 / 100];
    // The floor of 200 keeps very smooth clips from failing on a tiny step: a usual step of 150
    // allows 200, one of 900 allows 900.
    EXPECT_LE(std::abs(s.front() - s.back()), std::max(usual, 200));
    // And it does not fade out into the seam or in after it.
    double end = rms(s, s.size() / kFs - 0.25, s.size() / kFs), start = rms(s, 0, 0.25);
    double whole = rms(s, 0, s.size() / kFs);
    EXPECT_GT(end, whole / 4);
    EXPECT_GT(start, whole / 4);
  }
}

TEST_F(SoundBank, TheWhistleIsAPeaWhistle) {
  const auto& s = samples("Whistle");
  // The scan is wider than the accepted 2500 to 3500 Hz, so a stronger tone outside that band
  // fails the test.
  EXPECT_GE(dominant(s, 0.1, 0.5, 500, 8000, 25), 2500);
  EXPECT_LE(dominant(s, 0.1, 0.5, 500, 8000, 25), 3500);
  // The pea's trill: the level flutters many times a second.
  std::vector<double> levels;
  // About 80 windows of 5 ms. Each holds a dozen or more cycles at 2500 Hz, so a steady tone would
  // give nearly equal levels and fail the ratio below.
  for (double t = 0.1; t < 0.5; t += 0.005) levels.push_back(rms(s, t, t + 0.005));
  auto [quiet, loud] = std::minmax_element(levels.begin(), levels.end());
  EXPECT_GT(*loud, 1.5 * *quiet);
}

TEST_F(SoundBank, EachEffectSoundsLikeWhatItIsFor) {
  // The ball's thuds and the error buzz are low; the menu blips and chimes are bright.
  struct Band {
    std::string_view name;
    double from, to;   // seconds looked at
    double low, high;  // where the strongest frequency must lie
  };
  constexpr Band kBands[] = {
      {"Pass", 0, 0.1, 40, 300},     {"Kick", 0, 0.1, 40, 300},
      {"Error", 0.05, 0.3, 60, 400}, {"DefaultButtonSfx", 0, 0.05, 800, 2000},
      {"Play", 0, 0.3, 1000, 4000},  {"Notification", 0, 0.3, 600, 2000}};
  for (const Band& b : kBands) {
    SCOPED_TRACE(std::string(b.name));
    double hz = dominant(samples(b.name), b.from, b.to, 30, 6000, 10);
    EXPECT_GE(hz, b.low);
    EXPECT_LE(hz, b.high);
  }
  // The crowd rises after a goal; the failure tune goes down.
  const auto& goal = samples("Goal");
  EXPECT_GT(rms(goal, 0.9, 1.5), 2 * rms(goal, 0, 0.3));
  const auto& fail = samples("Fail");
  // Steps of 2 Hz tell close notes apart. A clip shorter than 1.1 s just has its second window cut
  // at its end.
  EXPECT_GT(dominant(fail, 0.03, 0.22, 150, 600, 2), dominant(fail, 0.7, 1.1, 150, 600, 2));
}

// Its cost is the benchmarks' (BM_SynthesiseEverySound).
TEST_F(SoundBank, SynthesisIsDeterministic) {
  EXPECT_EQ(sound_bank::render("Goal"), samples("Goal"));
}

TEST(AudioManagerTemplate, PlaysTheSynthesisedClips) {
  kick::Engine engine;
  register_audio_content(engine);
  kick::GameObject* root = engine.templates().instantiate("Menu/AudioManager");
  ASSERT_NE(root, nullptr);
  auto* manager = root->get_component<AudioManager>();
  ASSERT_NE(manager, nullptr);
  for (std::string_view name : sound_bank::kNames) {
    if (among(sound_bank::kAmbience, name)) continue;  // the match scene plays it
    auto item = std::find_if(manager->AudioList.begin(), manager->AudioList.end(),
                             [&](const AudioItem& i) { return i.name == name; });
    ASSERT_NE(item, manager->AudioList.end()) << name;
    ASSERT_EQ(item->clip.size(), 1u);
    EXPECT_TRUE(item->clip[0]->samples.empty()) << name << " holds the first frame up";
  }
  // The effects are made in the frames after the first, one a frame; the loops wait until
  // they first play.
  for (size_t frame = 0; frame < sound_bank::kNames.size() + 1; ++frame) engine.step_frame();
  for (const AudioItem& item : manager->AudioList) {
    kick::AudioClip& clip = *item.clip[0];
    EXPECT_EQ(clip.samples.empty(), is_loop(item.name)) << item.name;
    clip.make_samples();
    EXPECT_FALSE(clip.samples.empty()) << item.name << " is still a silent stand-in";
  }
}

}  // namespace

}  // namespace game
