/*
 * Lays the command line over the loaded config: a value and its origin entry change together, and
 * only when the option was given, so the rest keep what load_config gave them.
 */
#include "app/config_in_force.h"

namespace kick::app {

Config config_in_force(const Options& options) {
  Config config = load_config(config_path(options.config), options.config.has_value());
  if (options.window_given) {
    config.window_width = options.window_width;
    config.window_height = options.window_height;
    config.origin["window.width"] = config.origin["window.height"] = "--window";
  }
  if (options.fullscreen) {
    config.fullscreen = true;
    config.origin["fullscreen"] = "--fullscreen";
  }
  if (options.minutes) {
    config.match_minutes = *options.minutes;
    config.origin["match_minutes"] = "--minutes";
  }
  return config;
}

}  // namespace kick::app
