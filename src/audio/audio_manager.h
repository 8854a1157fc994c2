#pragma once
// Plays every sound of the game by name from one table: effects on the manager's own
// source, positional effects on throw-away 3D sources in the world, music on an object of
// the current scene. Lives for the whole run and is reached through Instance.

#include <string>
#include <vector>

#include "audio/audio_item.h"
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/random.h"

namespace game {

class AudioManager : public kick::Behaviour {
 public:
  static constexpr const char* kNotFound = "no sfx found with name: ";
  static constexpr float kPositionalMinDistance = 4.0f;

  void awake() override;
  void start() override;

  // Re-reads the music and effects switches; the playing music follows at once.
  void UpdateAudioStatus();
  void playSFX(const std::string& name);
  void playSFXAtPosition(const std::string& name, kick::Vec3 position, kick::GameObject* parent);
  // Under the root of the manager's own hierarchy.
  void playSFXAtPosition(const std::string& name, kick::Vec3 position);
  void playMusic(const std::string& name);
  void playNextMusic(const std::string& name, int index);

  static kick::Ref<AudioManager> Instance;  // the live manager; empty once it is gone

  std::vector<AudioItem> AudioList;     // the sound table, searched in order
  kick::Ref<kick::AudioSource> source;  // plays every non-positional effect
  float musicVolume = 1;                // the config's music volume with music on, 0 off
  float sfxVolume = 1;                  // the config's effects volume with effects on, 0 off
  kick::Ref<kick::GameObject> music;    // the object playing the newest music

 private:
  // Music on a new object; `pick` chooses the clip index of each matching entry.
  template <class Pick>
  void startMusic(const std::string& name, Pick pick);
  int randomClip(const AudioItem& item);
  void requested(const std::string& name);

  // The clips' draws have a stream of their own: which sounds play, or are dropped for
  // playing too often, must not shift the match's random choices.
  kick::Random clips_;
};

}  // namespace game
