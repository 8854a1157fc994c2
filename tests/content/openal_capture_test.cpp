// The start of a match as it reaches the speakers: OpenAL's wave writer records the
// device's output while the engine runs in real time, and sox measures the recording.

#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>  // OpenAL Soft's device clock (the browser's OpenAL has none)
#endif
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "audio/audio_manager.h"
#include "content/sound/audio_content.h"
#include "content/sound/sound_bank.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/openal_backend.h"
#include "platform/audio/sound.h"
#include "platform/core/engine.h"
#include "platform/fresh_process.h"
#include "support/web_skip.h"

namespace game {

namespace {

namespace fs = std::filesystem;

constexpr const char* kDirVariable = "KICK_CAPTURE_DIR";
constexpr int kFrames = 150;       // 2.5 s
constexpr int kWhistleFrame = 60;  // 1 s in

std::string read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Where the device's output stands, in seconds since it opened: the place in the recording
// that a sound started now begins at, however late a loaded machine made the call.
double device_seconds() {
#ifndef ALC_DEVICE_CLOCK_SOFT
  return 0;  // only the wave writer's runs need it, and they run on the desktop alone
#else
  ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
  auto get = reinterpret_cast<LPALCGETINTEGER64VSOFT>(
      device ? alcGetProcAddress(device, "alcGetInteger64vSOFT") : nullptr);
  ALCint64SOFT clock = 0;
  if (get) get(device, ALC_DEVICE_CLOCK_SOFT, 1, &clock);
  return static_cast<double>(clock) * 1e-9;
#endif
}

// The child's notes of where each sound started, "name seconds" a line.
void note(const fs::path& dir, const std::string& name) {
  std::ofstream(dir / "started.txt", std::ios::app) << name << " " << device_seconds() << "\n";
}
std::map<std::string, double> starts(const fs::path& dir) {
  std::map<std::string, double> at;
  std::ifstream in(dir / "started.txt");
  std::string name;
  double seconds;
  while (in >> name >> seconds) at[name] = seconds;
  return at;
}

// Steps the engine at 60 frames a second of the wall clock, calling `at_frame` before each
// frame, until the frames are done and the device has played `after` seconds past the last
// sound noted (the recording must hold all of it, however late the sounds came).
void play_in_real_time(kick::Engine& engine, int frames, double after,
                       const std::function<void(int)>& at_frame, const fs::path& dir) {
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::seconds(60);
  for (int frame = 1;; ++frame) {
    if (frame > frames) {
      double last = 0;
      for (const auto& [name, seconds] : starts(dir)) last = std::max(last, seconds);
      if (device_seconds() >= last + after || std::chrono::steady_clock::now() > deadline) break;
    } else {
      at_frame(frame);
    }
    engine.step_frame();
    std::this_thread::sleep_until(start + frame * std::chrono::microseconds(16667));
  }
}

// The RMS amplitude sox reports for the recording after `effects`, or nothing.
std::optional<double> rms(const fs::path& wav, const std::string& effects) {
  std::string command = "sox '" + wav.string() + "' -n " + effects + " stat 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string output;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  pclose(pipe);
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("RMS     amplitude:")) return std::stod(line.substr(line.find(':') + 1));
  ADD_FAILURE() << command << "\n" << output;
  return std::nullopt;
}

// The music from the start and the whistle 1 s in, on the real device, in real time.
TEST(OpenALCapture, DISABLED_MatchStartOnTheWaveWriter) {
  if (!fresh_process::inside()) GTEST_SKIP() << "runs in a process of its own";
  const fs::path dir = std::getenv(kDirVariable);

  kick::Engine engine;
  register_audio_content(engine);
  // Synthesised before the device opens, so the recording's clock starts with the match.
  for (std::string_view name : sound_bank::kNames)
    ASSERT_TRUE(engine.resources().load<kick::AudioClip>("Audio/" + std::string(name)));

  std::string why;
  auto device = kick::OpenALBackend::open(&why);
  if (!device) {
    std::ofstream(dir / "skipped") << "the wave writer did not open: " << why;
    GTEST_SKIP() << why;
  }
  kick::SoundSystem::install(engine, std::move(device));
  ASSERT_NE(engine.templates().instantiate("Menu/AudioManager"), nullptr);
  AudioManager* manager = AudioManager::Instance.get();
  ASSERT_NE(manager, nullptr);

  manager->playMusic("Music");
  note(dir, "music");
  play_in_real_time(
      engine, kFrames, 1.5,
      [&](int frame) {
        if (frame != kWhistleFrame) return;
        manager->playSFX("Whistle");
        note(dir, "whistle");
      },
      dir);
  // The engine closes the device on the way out, and the writer finishes the file.
}

// A kick on the listener's left, one on its right a second later, and one at the
// camera's distance straight ahead: placed sounds, on the real device in real time.
TEST(OpenALCapture, DISABLED_KicksToEitherSideOnTheWaveWriter) {
  if (!fresh_process::inside()) GTEST_SKIP() << "runs in a process of its own";
  const fs::path dir = std::getenv(kDirVariable);

  kick::Engine engine;
  register_audio_content(engine);
  ASSERT_TRUE(engine.resources().load<kick::AudioClip>("Audio/Kick"));
  std::string why;
  auto device = kick::OpenALBackend::open(&why);
  if (!device) {
    std::ofstream(dir / "skipped") << "the wave writer did not open: " << why;
    GTEST_SKIP() << why;
  }
  kick::SoundSystem::install(engine, std::move(device));
  kick::GameObject& ear = engine.create_object("Ear");
  ear.add_component<kick::AudioListener>();  // at the origin, looking along +z
  ASSERT_NE(engine.templates().instantiate("Menu/AudioManager"), nullptr);
  AudioManager* manager = AudioManager::Instance.get();
  ASSERT_NE(manager, nullptr);

  play_in_real_time(
      engine, 180, 0.7,
      [&](int frame) {
        if (frame == 12) manager->playSFXAtPosition("Kick", {-6, 0, 2}), note(dir, "left");
        if (frame == 72) manager->playSFXAtPosition("Kick", {6, 0, 2}), note(dir, "right");
        if (frame == 132)  // the camera's reach
          manager->playSFXAtPosition("Kick", {0, -12, 18}), note(dir, "ahead");
      },
      dir);
}

TEST(OpenALCapture, PlacedKicksPanToTheirSideAndCarryFromTheCamerasDistance) {
  SKIP_ON_WEB("captures OpenAL Soft's wave writer in another process and measures it with sox");
  if (std::system("sox --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  char pattern[] = "/tmp/kick-capture-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const fs::path wav = dir / "capture.wav";
  const fs::path conf = dir / "alsoft.conf";
  std::ofstream(conf) << "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\n"
                         "[wave]\nfile="
                      << wav.string() << "\n";
  int status = fresh_process::run("OpenALCapture.DISABLED_KicksToEitherSideOnTheWaveWriter",
                                  {"ALSOFT_CONF=" + conf.string(), "ALSOFT_DRIVERS=wave",
                                   std::string(kDirVariable) + "=" + dir.string()},
                                  (dir / "child.log").string());
  if (fs::exists(dir / "skipped")) {
    std::string reason = read(dir / "skipped");
    fs::remove_all(dir);
    GTEST_SKIP() << reason;
  }
  ASSERT_EQ(status, 0) << read(dir / "child.log");
  ASSERT_TRUE(fs::exists(wav));

  // Each kick's half second, each channel on its own, from where the device started it.
  auto at = starts(dir);
  ASSERT_EQ(at.size(), 3u) << read(dir / "started.txt");
  auto left_of = [&](double from) {
    return rms(wav, "remix 1 trim " + std::to_string(from) + " 0.5");
  };
  auto right_of = [&](double from) {
    return rms(wav, "remix 2 trim " + std::to_string(from) + " 0.5");
  };
  auto l1 = left_of(at["left"]), r1 = right_of(at["left"]);
  auto l2 = left_of(at["right"]), r2 = right_of(at["right"]);
  auto l3 = left_of(at["ahead"]), r3 = right_of(at["ahead"]);
  ASSERT_TRUE(l1 && r1 && l2 && r2 && l3 && r3);
  EXPECT_GT(*l1, 1.5 * *r1) << "the kick on the left";
  EXPECT_GT(*r2, 1.5 * *l2) << "the kick on the right";
  // Straight ahead, twenty metres off: both sides alike, and still well heard.
  EXPECT_NEAR(*l3 / *r3, 1.0, 0.15);
  EXPECT_GT(*l3 + *r3, 0.3 * (*l1 + *r1));
  RecordProperty("near_rms", std::to_string(*l1 + *r1));
  RecordProperty("far_rms", std::to_string(*l3 + *r3));
  fs::remove_all(dir);
}

TEST(OpenALCapture, TheWhistleRisesOverTheMusicOneSecondIn) {
  SKIP_ON_WEB("captures OpenAL Soft's wave writer in another process and measures it with sox");
  if (std::system("sox --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  char pattern[] = "/tmp/kick-capture-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const fs::path wav = dir / "capture.wav";
  const fs::path conf = dir / "alsoft.conf";
  std::ofstream(conf) << "[general]\ndrivers=wave\nsample-type=int16\n[wave]\nfile=" << wav.string()
                      << "\n";

  int status = fresh_process::run("OpenALCapture.DISABLED_MatchStartOnTheWaveWriter",
                                  {"ALSOFT_CONF=" + conf.string(), "ALSOFT_DRIVERS=wave",
                                   std::string(kDirVariable) + "=" + dir.string()},
                                  (dir / "child.log").string());
  if (fs::exists(dir / "skipped")) {
    std::string reason = read(dir / "skipped");
    fs::remove_all(dir);
    GTEST_SKIP() << reason;
  }
  ASSERT_EQ(status, 0) << read(dir / "child.log");
  ASSERT_TRUE(fs::exists(wav));

  // Music alone, before and after the whistle; the whistle over it; each from where the
  // device started the sound, so a late call on a loaded machine measures the same.
  auto at = starts(dir);
  ASSERT_EQ(at.count("music") + at.count("whistle"), 2u) << read(dir / "started.txt");
  const double music = at["music"], whistle = at["whistle"];
  // The whistle is due a second of play after the music starts; a loaded machine can only
  // push it later, so its order is all that is checked before the windows are cut.
  ASSERT_GT(whistle, music) << "the whistle blows over the music, after it started";
  auto trim = [](double from, double length) {
    return "trim " + std::to_string(from) + " " + std::to_string(length);
  };
  auto music_early = rms(wav, trim(music + 0.2, 0.6));
  auto music_late = rms(wav, trim(whistle + 0.75, 0.5));
  auto with_whistle = rms(wav, trim(whistle - 0.1, 0.4));
  // The whistle's band, before it blows and while it does.
  auto band_before = rms(wav, trim(music, whistle - 0.2 - music) + " sinc 2500-3500");
  auto band_during = rms(wav, trim(whistle, 0.4) + " sinc 2500-3500");
  ASSERT_TRUE(music_early && music_late && with_whistle && band_before && band_during);

  EXPECT_GT(*music_early, 0.01);
  EXPECT_GT(*music_late, 0.01);
  EXPECT_GT(*with_whistle, 1.3 * *music_early);
  EXPECT_GT(*band_during, 0.02);
  EXPECT_GT(*band_during, 5 * *band_before);
  RecordProperty("music_rms", std::to_string(*music_early));
  RecordProperty("whistle_band_rms", std::to_string(*band_during));
  fs::remove_all(dir);
}

}  // namespace

}  // namespace game
