#pragma once
// Where the game is heard from (the match camera carries one), and the master volume
// every sound passes through.

#include "platform/core/behaviour.h"

namespace kick {

class Engine;

class AudioListener : public Behaviour {
 public:
  // The master volume, 0..1.
  static void set_volume(Engine& engine, float volume);
  static float volume(Engine& engine);

  void after_frame_step() override;
};

}  // namespace kick
