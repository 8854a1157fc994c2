#include <chrono>
#include <cstdio>

#include "app/config.h"
#include "app/game_loop.h"
#include "app/options.h"
#include "app/progress_report.h"
#include "app/render_bench.h"
#include "app/run_context.h"
#include "app/sim.h"
#include "app/window_memory.h"

int main(int argc, char** argv) {
  kick::app::Options options;
  if (auto code = kick::app::parse(argc, argv, options)) return *code;
  if (options.command == "sim") return kick::app::run_sim(options.sim);
  if (options.command == "render-bench") return run_render_bench(options.bench_frames, options.bench_screenshot);
  auto context = kick::app::RunContext::open(options.data_dir, "kickabout");
  if (!context) return 1;
  if (options.command == "progress") return kick::app::print_progress(stdout);

  // The config file first, then what the command line says over it.
  kick::app::GameOptions game;
  game.config =
      kick::app::load_config(kick::app::config_path(options.config), options.config.has_value());
  game.window_width = options.window_given ? options.window_width : game.config.window_width;
  game.window_height = options.window_given ? options.window_height : game.config.window_height;
  // The last window's size and place, unless the command line names a size.
  game.data_dir = context->data_dir();
  if (!options.window_given) game.window_place = kick::app::load_window_place(game.data_dir);
  game.fullscreen = options.fullscreen || game.config.fullscreen;
  game.match_minutes = options.minutes.value_or(game.config.match_minutes);
  GameSettings::current() = kick::app::settings_of(game.config);
  GameSettings::current().match_minutes = game.match_minutes;
  game.unthrottled = options.unthrottled;
  game.autoplay = options.autoplay;
  game.events = options.events;
  game.seed =
      options.seed != 0
          ? options.seed
          : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  game.screenshots = options.screenshots;
  game.frames = options.frames;
  game.script = options.script;
  return kick::app::run_game(game);
}
