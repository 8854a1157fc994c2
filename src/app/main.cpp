#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/browser_loop.h"
#include "app/config.h"
#include "app/config_in_force.h"
#include "app/game_loop.h"
#include "app/options.h"
#include "app/progress_report.h"
#include "app/render_bench.h"
#include "app/run_context.h"
#include "app/sim.h"
#include "app/window_memory.h"
#include "platform/core/log.h"

namespace {

// What a command printed must have reached its output: a full disk or a closed pipe there
// is a failed write like any other, not a success.
int output_checked(int code) {
  if (code != 0) return code;
  const bool flushed = std::fflush(stdout) == 0;
  const int cause = errno;
  if (flushed && !std::ferror(stdout)) return code;
  std::fprintf(stderr, "kickabout: cannot write the output: %s\n",
               flushed ? "some of it could not be written" : std::strerror(cause));
  return kick::app::kExitFailed;
}

}  // namespace

using namespace game;

namespace {

int play(int argc, char** argv) {
  using namespace kick::app;
  // A reader that goes away (a FIFO, a pipe into `head`) is a failed write, handled where
  // the write is made, not a signal that ends the program on the spot.
  std::signal(SIGPIPE, SIG_IGN);
  Options options;
  if (auto code = parse(argc, argv, options)) return output_checked(*code);
  kick::log::set_verbose(options.verbose);
  if (options.print_config) {
    // The problems of the file are what the user asked to see.
    kick::log::set_all_to_stderr(true);
    print_config(stdout, config_in_force(options), config_path(options.config));
    return output_checked(0);
  }
  if (options.command == "sim") return output_checked(run_sim(options.sim));
  if (options.command == "render-bench")
    return output_checked(run_render_bench(options.bench_frames, options.bench_screenshot));
  int code = kExitFailed;
  if (options.command == "progress") {
    std::string note;
    auto context = RunContext::open_to_read(options.data_dir, "kickabout progress", &note, &code);
    return context ? output_checked(print_progress(stdout, note)) : code;
  }
  auto context = RunContext::open(options.data_dir, "kickabout", &code);
  if (!context) return code;

  GameOptions game;
  game.config = config_in_force(options);
  game.window_width = game.config.window_width;
  game.window_height = game.config.window_height;
  game.fullscreen = game.config.fullscreen;
  game.match_minutes = game.config.match_minutes;
  GameSettings::current() = settings_of(game.config);
  // The last window's size and place, unless the command line names a size.
  game.data_dir = context->data_dir();
  if (!options.window_given) game.window_place = load_window_place(game.data_dir);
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
  return output_checked(run_game(game));
}

}  // namespace

int main(int argc, char** argv) {
  const int code = play(argc, argv);
#ifdef __EMSCRIPTEN__
  // Only a game that never started its loop gets here in a page: the page says so.
  kick::app::tell_page_game_ended(code);
#endif
  return code;
}
