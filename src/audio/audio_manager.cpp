/*
 * Plays the entries of AudioList by name: effects through one shared source, positional sounds
 * through an object made for the occasion, and music through an object of its own. A name may
 * match several entries, and the loops go through all of them, passing over those without clips.
 * Loudness is the entry's volume times musicVolume or sfxVolume, which UpdateAudioStatus works out
 * from the player's switches and the settings. awake does this once at the start, before anything
 * is played.
 */
#include "audio/audio_manager.h"

#include <nlohmann/json.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/audio/sound.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time_to_live.h"
#include "progress/game_settings.h"
#include "progress/player_prefs_manager.h"
#include "progress/run_state.h"

namespace game {

kick::Ref<AudioManager> AudioManager::Instance;
// Clears the instance when the run state is reset, so that a later run in the same process does
// not find the manager of the one before.
const RunState::Reset kForgetAudio([] { AudioManager::Instance.reset(); });

void AudioManager::awake() {
  engine().keep_across_loads(game_object());
  Instance = this;
  // Clip picks have a random stream of their own, seeded by a single draw from the engine's.
  // Sounds then do not shift the random numbers the game gets, and the same engine seed gives the
  // same picks.
  clips_.seed(static_cast<uint64_t>(engine().random().range(0, 1 << 30)));
  source = game_object().get_component<kick::AudioSource>();
  UpdateAudioStatus();
}

void AudioManager::start() {
  // The effects are made in the frames after the first, ahead of their first play; the
  // music is made as it first plays (the menu's at once).
  auto& sound = kick::SoundSystem::of(engine());
  for (const AudioItem& item : AudioList)
    if (!item.loop)
      for (const auto& clip : item.clip) sound.make_soon(clip);
}

// Has to be called again after a music or effects setting changes. Music that is playing follows
// at once; the new effects level applies to sounds started afterwards.
void AudioManager::UpdateAudioStatus() {
  kick::AudioSource* playing = music ? music->get_component<kick::AudioSource>() : nullptr;
  const GameSettings& settings = GameSettings::current();
  if (PlayerPrefsManager::GetMusicStatus()) {
    musicVolume = settings.music_volume;
    // The "Music" entry sets the level whatever track is playing.
    if (playing)
      for (const AudioItem& item : AudioList)
        if (item.name == "Music") playing->set_volume(item.volume * musicVolume);
  } else {
    musicVolume = 0;
    if (playing) playing->set_volume(0);
  }
  sfxVolume = PlayerPrefsManager::GetSfxStatus() ? settings.effects_volume : 0;
}

int AudioManager::randomClip(const AudioItem& item) {
  // The upper bound is left out, so 3 clips give 0 to 2. The callers pass over entries without
  // clips first, as there would be no index to return.
  return clips_.range(0, static_cast<int>(item.clip.size()));
}

void AudioManager::requested(const std::string& name) {
  // Sent before the lookup, so the event log also shows requests that turn out missing, muted or
  // too soon.
  engine().events().emit("sound", {{"name", name}});
}

void AudioManager::playSFX(const std::string& name) {
  requested(name);
  bool found = false;
  for (const AudioItem& item : AudioList) {
    // An entry without clips cannot sound; it counts as missing.
    if (item.name != name || item.clip.empty()) continue;
    found = true;
    const auto& clip = item.clip[randomClip(item)];
    // Comes after found is set and the clip is drawn: a manager without a source does not report
    // the name as missing, and its sequence of picks stays the same.
    if (!source) continue;
    source->play_one_shot(clip);
    source->set_volume(sfxVolume * item.volume);
    source->set_loop(item.loop);
  }
  if (!found) kick::log_line(kNotFound + name);
}

void AudioManager::playSFXAtPosition(const std::string& name, kick::Vec3 position,
                                     kick::GameObject* parent) {
  requested(name);
  const float now = static_cast<float>(engine().time().time());
  bool found = false;
  for (AudioItem& item : AudioList) {
    if (item.name != name || item.clip.empty()) continue;
    // Leaves the whole call, not just this entry, and logs nothing. With a minimum of 0.5 s and a
    // last play at 10.0, a call at 10.3 is dropped and one at 10.5 plays.
    if (now - item.lastTimePlayed < item.MinTimeBetweenCall) return;
    found = true;
    item.lastTimePlayed = now;
    const auto& clip = item.clip[randomClip(item)];

    auto batch = engine().batch();
    kick::GameObject& sound = engine().create_object(name, parent);
    sound.transform().set_position(position);
    auto& emitter = sound.add_component<kick::AudioSource>();
    emitter.set_clip(clip);
    emitter.set_spatial_blend(1);
    emitter.set_min_distance(kPositionalMinDistance);
    emitter.set_volume(item.volume * sfxVolume);
    if (source) emitter.set_output_group(source->output_group());
    emitter.set_loop(item.loop);
    emitter.play();
    // Looping ones stay until their parent goes; the others as long as their clip, whose
    // length is known once it is made (should it still be waiting for its frame).
    if (!item.loop && clip) {
      clip->make_samples();
      sound.add_component<kick::TimeToLive>().LifeTime = clip->length;
    }
  }
  if (!found) kick::log_line(kNotFound + name);
}

void AudioManager::playSFXAtPosition(const std::string& name, kick::Vec3 position) {
  // Hangs the sound under the root of the manager's own hierarchy, so a looping one lasts as long
  // as that root.
  playSFXAtPosition(name, position, &transform().root().game_object());
}

template <class Pick>
void AudioManager::startMusic(const std::string& name, Pick pick) {
  kick::GameObject& object = engine().create_object("Music");
  // From here on UpdateAudioStatus adjusts this new player, even if no entry matches and it stays
  // silent.
  music = object;
  auto& player = object.add_component<kick::AudioSource>();
  for (const AudioItem& item : AudioList) {
    if (item.name != name || item.clip.empty()) continue;
    int index = pick(item);
    // Guards the index playNextMusic passes on from its caller: with 3 clips, -1 or 3 starts
    // nothing.
    if (index < 0 || index >= static_cast<int>(item.clip.size())) continue;
    player.set_clip(item.clip[index]);
    player.set_loop(true);
    // With music switched off the volume is 0 but the track still plays, so UpdateAudioStatus can
    // bring it up later without starting it again.
    player.set_volume(item.volume * musicVolume);
    player.play();
  }
}

void AudioManager::playMusic(const std::string& name) {
  requested(name);
  startMusic(name, [this](const AudioItem& item) { return randomClip(item); });
}

void AudioManager::playNextMusic(const std::string& name, int index) {
  requested(name);
  startMusic(name, [index](const AudioItem&) { return index; });
}

}  // namespace game
