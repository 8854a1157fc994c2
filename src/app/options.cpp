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
  auto* progress = cli.add_subcommand("progress", "Print the saved progress and exit");
  cli.require_subcommand(0, 1);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (!data_dir.empty()) out.data_dir = data_dir;
  if (!config.empty()) out.config = config;
  out.seed_given = cli.count("--seed") > 0;
  if (!window.empty()) {
    std::smatch m;
    if (!std::regex_match(window, m, std::regex(R"((\d{2,5})x(\d{2,5}))"))) {
      std::fprintf(stderr, "--window: expected WIDTHxHEIGHT such as 1280x720, got \"%s\"\n", window.c_str());
      return 2;
    }
    out.window_width = std::stoi(m[1]);
    out.window_height = std::stoi(m[2]);
  }
  if (*progress) out.command = "progress";
  return std::nullopt;
}

}  // namespace kick::app
