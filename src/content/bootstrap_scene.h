#pragma once
// Scene 0 until the menus exist: makes sure a match has teams and kits to show, brings
// up the long-lived managers once, and goes straight through the loading screen to the
// match (scene 1).

#include "platform/core/behaviour.h"

namespace kick {
class Engine;
}

class BootstrapStart : public kick::Behaviour {
 public:
  static constexpr const char* kDefaultOpponent = "BRAZIL";
  static constexpr const char* kDefaultLocalKit = "Blue";
  static constexpr const char* kDefaultVisitKit = "Yellow";  // Brazil's colours
  static constexpr const char* kDefaultLocalFlag = "FRANCE";  // a blue side

  void start() override;
};

void register_bootstrap_scene(kick::Engine& engine);
