#pragma once
// Where the game keeps its files: saved progress and the log in the data directory
// ($XDG_DATA_HOME/kickabout, default ~/.local/share/kickabout), configuration in
// $XDG_CONFIG_HOME/kickabout/config.json (default ~/.config/kickabout).

#include <optional>
#include <string>

namespace kick::paths {

// The data directory: `override_dir` when given, else the XDG location; "" when there is
// none (neither XDG_DATA_HOME nor HOME is an absolute path).
std::string data_dir(const std::optional<std::string>& override_dir = std::nullopt);
// The config file's XDG location; "" when there is none (no config file is read then).
std::string config_file();
// What to say when data_dir() has nothing to give.
inline constexpr const char* kNoDataDir =
    "neither HOME nor XDG_DATA_HOME is set to an absolute path; set one, or give --data-dir";
// Creates the directory and its parents; false (with the reason) when it cannot be
// created or is not a directory. One that cannot be written still serves: what is saved
// there can be read.
bool ensure_dir(const std::string& dir, std::string* why = nullptr);

}  // namespace kick::paths
