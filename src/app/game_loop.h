#pragma once
// The game in its window: the fixed 60 frames a second of simulation, the latest state
// drawn after each batch of frames, the window's events, and the hooks tests drive it by.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/config.h"
#include "app/screenshot.h"
#include "window/sdl_window.h"

namespace kick::app {

struct GameOptions {
  int window_width = 1280;  // --window WxH
  int window_height = 720;
  bool fullscreen = false;  // --fullscreen
  // Where the last window stood (window_memory.h); the size above when not given.
  std::optional<window::WindowPlace> window_place;
  std::string data_dir;  // where the window's place is kept on the way out; empty: not kept
  uint64_t seed = 1;     // the engine's random source
  // For tests: the window's picture as a PNG at given frames.
  std::vector<Screenshot> screenshots;
  int64_t frames = 0;                 // quit after this many frames; 0 plays until closed
  std::optional<std::string> script;  // device input by frame (see input_script.h)
  // The frames one after another as fast as they draw, without waiting for the clock or
  // the display: a script's frames come out the same, only sooner.
  bool unthrottled = false;
  int match_minutes = 4;              // the match length setting (--minutes, the config)
  bool autoplay = false;              // the simulator's autoplayer plays the user's side too
  std::optional<std::string> events;  // the JSON-lines event log: a file, or "-" for stdout
  Config config;                      // the deployment's settings, as read at start-up
};

// Plays until the window closes, the game quits or `frames` have run. Returns the exit
// code (options.h) after a message on stderr: 2 when the events file or the script cannot
// be used, 1 when there is no display, no GL or no font, or a test option cannot be
// honoured.
int run_game(const GameOptions& options);

// Milliseconds since the process started (for start-up timing).
int64_t process_age_ms();

}  // namespace kick::app
