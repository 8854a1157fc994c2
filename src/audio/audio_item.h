#pragma once
// One named entry of the audio manager's sound table, filled in by the template.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace game {

struct AudioItem {
  std::string name;                                    // what callers ask for; may repeat
  float volume = 1;                                    // 0..1
  float MinTimeBetweenCall = 0;                        // seconds between positional plays
  bool loop = false;                                   // given to the source
  std::vector<std::shared_ptr<kick::AudioClip>> clip;  // one is picked at random per play
  float lastTimePlayed = 0;                            // game time of the last positional play
};

}  // namespace game
