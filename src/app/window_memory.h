#pragma once
// The last window's size and place, kept in the data directory as "window.json" so the
// next start opens where the player left it. The config file stays the user's to write:
// the game never rewrites it. A missing file is the first start; a damaged one (not JSON,
// sizes out of range, too big) is one line in the log and is not used.

#include <optional>
#include <string>

#include "window/sdl_window.h"

namespace kick::app {

inline constexpr const char* kWindowFile = "window.json";

// `dir`/window.json, read; nothing when absent or unusable.
std::optional<window::WindowPlace> load_window_place(const std::string& dir);
// Writes it whole or not at all (a new file renamed over the old); false after a line in
// the log when it cannot.
bool save_window_place(const std::string& dir, const window::WindowPlace& place);

}  // namespace kick::app
