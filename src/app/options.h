#pragma once
// The command line: the game, and the developer commands beside it.
//
// Exit codes, the same for every command:
//   0  done
//   1  it ran and failed, or cannot run here: no display or GL, the default data
//      directory unusable, a file that could not be written, a simulated match that did
//      not finish, saved progress that cannot be read
//   2  the command line is wrong: an unknown option, a bad value, or a file or directory
//      it names that cannot be used

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/screenshot.h"
#include "app/sim.h"

namespace kick::app {

inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct Options {
  std::optional<std::string> data_dir;  // --data-dir
  std::optional<std::string> config;    // --config
  uint64_t seed = 0;                    // --seed; 0 picks one from the clock
  bool seed_given = false;
  int window_width = 1280;  // --window WxH
  int window_height = 720;
  bool window_given = false;  // --window was given: it wins over the config file
  bool fullscreen = false;
  bool unthrottled = false;             // --unthrottled
  bool autoplay = false;                // --autoplay
  bool verbose = false;                 // --verbose: diagnostics too
  bool print_config = false;            // --print-config
  std::optional<int> minutes;           // --minutes, for the game
  std::optional<std::string> events;    // --events, for the game
  std::vector<Screenshot> screenshots;  // --screenshot [S+]FRAME:PATH (tests)
  int64_t frames = 0;                   // --frames N (tests); 0 plays on
  std::optional<std::string> script;    // --script FILE (tests)
  std::string command;                  // "" the game, "progress", "sim", "render-bench"
  SimOptions sim;                       // for "sim"
  int bench_frames = 600;               // for "render-bench": frames measured of each kind
  std::string bench_screenshot;         // for "render-bench": a PNG of the match, if given
};

// Parses argv; on --help/--version or a bad value prints what it must (a bad value in
// one line) and returns the exit code to leave with.
std::optional<int> parse(int argc, char** argv, Options& out);

}  // namespace kick::app
