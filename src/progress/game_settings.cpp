/*
 * Holds the run's single settings object, built with defaults on first use.
 */
#include "progress/game_settings.h"

GameSettings& GameSettings::current() {
  static GameSettings settings;
  return settings;
}
