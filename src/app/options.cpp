#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <regex>

namespace kick::app {

std::optional<int> parse(int argc, char** argv, Options& out) {
  CLI::App cli{"Kickabout: short football matches against computer teams."};
  cli.set_version_flag("--version", std::string("kickabout ") + KICKABOUT_VERSION);
  std::string data_dir, config, window;
  cli.add_option("--data-dir", data_dir, "Where saved progress and the log live")->option_text("DIR");
  cli.add_option("--config", config, "Deployment settings (JSON)")->option_text("FILE");
  cli.add_option("--seed", out.seed, "Seed of the random source")->option_text("N");
  cli.add_option("--window", window, "Window size, e.g. 1280x720")->option_text("WxH");
  cli.add_flag("--fullscreen", out.fullscreen, "Start in full screen");
  cli.add_flag("--unthrottled", out.unthrottled,
               "Run the frames as fast as they draw (scripted runs, sooner)");
  cli.add_flag("--autoplay", out.autoplay,
               "The simulator's autoplayer plays your side in matches (a demo; tests)");
  int minutes = 0;
  std::string game_events;
  cli.add_option("--minutes", minutes, "Match length setting (default: the config's, else 4)")
      ->option_text("M")
      ->check(CLI::Range(1, 90));
  cli.add_option("--events", game_events,
                 "Write the event log (JSON lines) to FILE, or - for stdout")
      ->option_text("FILE");
  std::vector<std::string> screenshots;
  std::string script;
  cli.add_option("--screenshot", screenshots, "After FRAME frames, save the window as a PNG")
      ->option_text("FRAME:PATH")
      ->allow_extra_args(false)
      ->take_all();
  cli.add_option("--frames", out.frames, "Quit after N frames")->option_text("N")->check(CLI::PositiveNumber);
  cli.add_option("--script", script, "Scripted device input, lines like \"60 key down space\"")
      ->option_text("FILE");

  auto* progress = cli.add_subcommand("progress", "Print the saved progress and exit");

  auto* sim = cli.add_subcommand("sim", "Play matches headless with the autoplayer on your side");
  std::string sim_data_dir, events;
  sim->add_option("--seed", out.sim.seed, "Seed of the first match (the next ones count up)")
      ->option_text("N")
      ->check(CLI::NonNegativeNumber);
  sim->add_option("--matches", out.sim.matches, "How many matches")
      ->option_text("K")
      ->check(CLI::Range(1, 100000));
  sim->add_option("--minutes", out.sim.minutes, "Match length setting (the scene's GameMatchTime)")
      ->option_text("M")
      ->check(CLI::Range(1, 90));
  sim->add_option("--events", events, "Write the event log (JSON lines) to FILE, or - for stdout")
      ->option_text("FILE");
  sim->add_option("--data-dir", sim_data_dir, "Store results here (default: nothing is kept)")
      ->option_text("DIR");
  std::string difficulty;
  sim->add_option("--difficulty", difficulty,
                  "How the computer plays: easy, normal or hard (default: the stored setting)")
      ->option_text("LEVEL")
      ->check([](const std::string& text) {
        return ParseDifficulty(text) ? std::string() : "--difficulty: easy, normal or hard";
      });
  sim->add_flag("--verbose", [&](int64_t) { out.sim.quiet = false; }, "Print diagnostic lines too");

  auto* bench = cli.add_subcommand("render-bench", "Measure the renderer in an offscreen GL context");
  bench->add_option("--frames", out.bench_frames, "Frames measured of each kind")
      ->option_text("N")
      ->check(CLI::Range(1, 1000000));
  bench->add_option("--screenshot", out.bench_screenshot, "Save a PNG of the match scene")->option_text("PATH");

  cli.require_subcommand(0, 1);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    // One clear line, not a screenful.
    std::string what = e.what();
    for (auto& c : what)
      if (c == '\n') c = ' ';
    std::fprintf(stderr, "kickabout: %s (see --help)\n", what.c_str());
    return 2;
  }
  if (!data_dir.empty()) out.data_dir = data_dir;
  if (cli.count("--minutes")) out.minutes = minutes;
  if (!game_events.empty()) out.events = game_events;
  out.window_given = !window.empty();
  if (!config.empty()) out.config = config;
  out.seed_given = cli.count("--seed") > 0;
  if (!window.empty()) {
    std::smatch m;
    if (!std::regex_match(window, m, std::regex(R"((\d{2,5})x(\d{2,5}))"))) {
      std::fprintf(stderr, "kickabout: --window expects WIDTHxHEIGHT such as 1280x720, not \"%s\"\n",
                   window.c_str());
      return 2;
    }
    out.window_width = std::stoi(m[1]);
    out.window_height = std::stoi(m[2]);
  }
  for (const std::string& shot : screenshots) {
    std::smatch m;
    if (!std::regex_match(shot, m, std::regex(R"((\d{1,9}):(.+))"))) {
      std::fprintf(stderr, "kickabout: --screenshot expects FRAME:PATH such as 60:shot.png, not \"%s\"\n",
                   shot.c_str());
      return 2;
    }
    out.screenshots.emplace_back(std::stoll(m[1]), m[2]);
  }
  if (!script.empty()) out.script = script;
  if (*progress) out.command = "progress";
  if (*bench) out.command = "render-bench";
  if (*sim) {
    out.command = "sim";
    if (!events.empty()) out.sim.events = events;
    if (!difficulty.empty()) out.sim.difficulty = ParseDifficulty(difficulty);
    if (!sim_data_dir.empty())
      out.sim.data_dir = sim_data_dir;
    else if (out.data_dir)
      out.sim.data_dir = out.data_dir;
  }
  return std::nullopt;
}

}  // namespace kick::app
