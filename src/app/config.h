#pragma once
// The deployment's settings: a JSON object in the file given by --config, else
// $XDG_CONFIG_HOME/kickabout/config.json (default ~/.config/kickabout/config.json).
// Every key is optional. The file is read only when it is a regular file of at most
// kMaxBytes; whatever is wrong with it (not there when named, unreadable, too big, not
// JSON, a key of the wrong type or out of range, a key we do not know) is one line
// naming the file and the key, and that key (or, for the file as a whole, every key)
// keeps its default. A missing file at the default place is no problem at all.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "progress/game_settings.h"
#include "window/key_bindings.h"

namespace kick::app {

struct Config {
  static constexpr size_t kMaxBytes = 1 << 20;
  static constexpr int kMinWindow = 160, kMaxWindow = 8192;  // pixels, each side
  static constexpr int kMinMinutes = 1, kMaxMinutes = 90;
  static constexpr int kMaxVolume = 100;  // per cent

  std::string privacy_policy_url;  // http or https; empty: the link does nothing
  std::string social_page_url;
  int window_width = 1280;  // "window": {"width", "height"}
  int window_height = 720;
  bool fullscreen = false;
  int match_minutes = 4;
  int music_volume = kMaxVolume;  // of the music's own level, when the music is on
  int effects_volume = kMaxVolume;
  window::KeyBindings keys;  // "keys": {"pass": "Space", ...}
  game::AdUnitIds ad_unit_ids;
  std::string ads_keyword;
  std::string promoted_games_feed_url;
  std::string store_page_url;  // the store's details page, "{package}" where the id goes
  std::string own_package_id;

  // Where each value in force came from, by key ("window.width"): "config file" or the
  // command-line option; a key without an entry has its default.
  std::map<std::string, std::string> origin;
};

using ConfigReport = std::function<void(const std::string& line)>;

// What the game's code reads of it (the window's size stays with the program).
game::GameSettings settings_of(const Config& config);

// The file to read: `given` (--config) when set, else the XDG location.
std::string config_path(const std::optional<std::string>& given);
// Reads `path`; `must_exist` says the user named it, so its absence is worth a line.
// Problems go to `report` (the log when empty).
Config load_config(const std::string& path, bool must_exist, const ConfigReport& report = {});
// The same for text already read, `name` standing for the file in the lines.
Config parse_config(std::string_view text, const std::string& name,
                    const ConfigReport& report = {});

// Every key with the value in force and where it came from, one a line, values as JSON.
void print_config(std::FILE* out, const Config& config, const std::string& path);

}  // namespace kick::app
