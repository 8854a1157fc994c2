#include "content/sound/audio_content.h"

#include <string>

#include "audio/audio_manager.h"
#include "content/sound/sound_bank.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound.h"
#include "platform/core/engine.h"

namespace game {

namespace {

struct SoundEntry {
  const char* name;
  float length;  // seconds of the stand-in clip
  float volume;
  bool loop;
  float min_time_between_call;
};

// The sound bank synthesises these; a name it does not make gets a silent stand-in of the
// given length. The match effects get a short repeat guard so a scramble of touches does
// not turn into a buzz.
constexpr SoundEntry kSounds[] = {
    {"Music", 32.0f, 0.6f, true, 0.0f},
    {"MusicPlay", 24.0f, 0.6f, true, 0.0f},
    {"Whistle", 0.9f, 1.0f, false, 0.3f},
    {"Goal", 2.5f, 1.0f, false, 0.0f},
    {"Pass", 0.25f, 0.8f, false, 0.1f},
    {"Kick", 0.3f, 0.9f, false, 0.1f},
    {"Slide", 0.6f, 0.8f, false, 0.2f},
    {"Fail", 1.5f, 1.0f, false, 0.0f},
    {"DefaultButtonSfx", 0.15f, 0.7f, false, 0.0f},
    {"Play", 0.4f, 0.8f, false, 0.0f},
    {"PlayButtonSfx", 0.5f, 0.8f, false, 0.0f},
    {"Error", 0.35f, 0.8f, false, 0.0f},
    {"Notification", 0.6f, 0.8f, false, 0.0f},
};

std::string clip_path(const char* name) {
  return std::string("Audio/") + name;
}

}  // namespace

void register_audio_content(kick::Engine& engine) {
  // Present before the first frame, so nothing adds it while the engine runs its systems.
  kick::SoundSystem::of(engine);

  register_sounds(engine);
  for (const SoundEntry& s : kSounds)
    if (!sound_bank::provides(s.name))
      engine.resources().provide(clip_path(s.name), [s](std::string_view) {
        return kick::AudioClip::placeholder(s.name, s.length);
      });

  engine.templates().add("Menu/AudioManager", [](kick::Engine& e) -> kick::GameObject& {
    kick::GameObject& root = e.create_object("AudioManager");
    root.set_tag("AudioManager");
    root.add_component<kick::AudioSource>();
    auto& manager = root.add_component<AudioManager>();
    for (const SoundEntry& s : kSounds) {
      AudioItem item;
      item.name = s.name;
      item.volume = s.volume;
      item.loop = s.loop;
      item.MinTimeBetweenCall = s.min_time_between_call;
      item.clip.push_back(e.resources().load<kick::AudioClip>(clip_path(s.name)));
      manager.AudioList.push_back(std::move(item));
    }
    return root;
  });
}

}  // namespace game
