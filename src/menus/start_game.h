#pragma once
// The menu scene's start-up: opens the main menu, or after a match the screen of the mode
// just played; makes sure the long-lived managers exist once; points the next scene load
// at the match; and on the first runs asks for the team's name.

#include "platform/core/behaviour.h"

namespace game {

class StartGame : public kick::Behaviour {
 public:
  static constexpr double kNamingDelay = 0.6;  // seconds before the naming screen opens

  void awake() override;
  void start() override;
};

}  // namespace game
