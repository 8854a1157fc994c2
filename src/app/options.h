#pragma once
// The command line: the game, and the developer commands beside it.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/sim.h"

namespace kick::app {

struct Options {
  std::optional<std::string> data_dir;  // --data-dir
  std::optional<std::string> config;    // --config
  uint64_t seed = 0;                    // --seed; 0 picks one from the clock
  bool seed_given = false;
  int window_width = 1280;  // --window WxH
  int window_height = 720;
  bool window_given = false;  // --window was given: it wins over the config file
  bool fullscreen = false;
  bool unthrottled = false;                                  // --unthrottled
  bool autoplay = false;                                     // --autoplay
  std::optional<int> minutes;                                // --minutes, for the game
  std::optional<std::string> events;                         // --events, for the game
  std::vector<std::pair<int64_t, std::string>> screenshots;  // --screenshot FRAME:PATH (tests)
  int64_t frames = 0;                                        // --frames N (tests); 0 plays on
  std::optional<std::string> script;                         // --script FILE (tests)
  std::string command;  // "" the game, "progress", "sim", "render-bench"
  SimOptions sim;       // for "sim"
  int bench_frames = 600;        // for "render-bench": frames measured of each kind
  std::string bench_screenshot;  // for "render-bench": a PNG of the match, if given
};

// Parses argv; on --help/--version or a bad value prints what it must (a bad value in
// one line) and returns the exit code to leave with.
std::optional<int> parse(int argc, char** argv, Options& out);

}  // namespace kick::app
