/*
 * Turns the command line into an Options, and decides whether the program goes on or leaves with
 * an exit code. CLI11 checks each value with the validators built here and fills either `out` or a
 * local variable of parse(). After a successful parse those locals are converted and copied into
 * `out`, so that an optional field stays unset when its option was not given. Window sizes and
 * screenshots are taken apart only in that second step, with whole_number() doing the range checks
 * for both. A returned code can leave `out` partly filled, so the caller should use it only when
 * parse() returns nullopt.
 */
#include "app/options.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/config.h"
#include "platform/core/utf8.h"

using namespace game;

namespace kick::app {
namespace {

// What the user typed, quoted, with anything unprintable escaped, and cut where it is long.
std::string shown(const std::string& text) {
  // offset_of() turns the limit of 64 into a byte offset, which substr() needs; text that is cut
  // gets "..." after its closing quote.
  constexpr int kShownChars = 64;
  const std::string cut = text.substr(0, utf8::offset_of(text, kShownChars));
  // The JSON dump adds the quotes and, with its ASCII flag on, writes control and non-ASCII
  // characters as escapes. The replace handler matters because dump() otherwise throws on invalid
  // UTF-8, which an argument may well contain.
  return nlohmann::json(cut).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) +
         (cut.size() < text.size() ? "..." : "");
}

// Digits only (no sign, no spaces, no exponent), within lo..hi.
std::optional<uint64_t> whole_number(const std::string& text, uint64_t lo, uint64_t hi) {
  // from_chars would stop quietly at the first non-digit, so "12x" is turned away here. Leading
  // zeros pass: "007" gives 7.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too big for 64 bits comes back as an error from from_chars, not as a wrapped value,
  // so it is refused like one outside lo..hi.
  if (error != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
    return {};
  return value;
}

// --screenshot's [SCENE+]FRAME:PATH: a scene of up to 3 digits, a frame of up to 9, and a
// path on one line.
std::optional<Screenshot> screenshot_of(const std::string& text) {
  // The first colon splits the text, so the path may hold more of them: "60:a:b.png" is frame 60
  // and path "a:b.png".
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string head = text.substr(0, colon), path = text.substr(colon + 1);
  if (path.empty() || path.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  const size_t plus = head.find('+');
  // The limits are on the value. "1+30:shot.png" gives scene 1 and frame 30; "60:shot.png" has no
  // plus and leaves the scene unset.
  const auto scene = plus == std::string::npos ? std::optional<uint64_t>()
                                               : whole_number(head.substr(0, plus), 0, 999);
  const auto frame =
      whole_number(plus == std::string::npos ? head : head.substr(plus + 1), 0, 999'999'999);
  // A plus sign promises a scene, so "+30:shot.png" is refused and not read as plain frame 30.
  if (!frame || (plus != std::string::npos && !scene)) return std::nullopt;
  // Scene -1 stands for none given, which no typed scene can produce. The limits above keep both
  // casts from overflowing.
  return Screenshot{scene ? static_cast<int>(*scene) : -1, static_cast<int64_t>(*frame), path};
}

// CLI11 takes an empty string from a validator as acceptance and any other as the error message.
// The lambda captures by value because the option keeps it after `range` is gone.
CLI::Validator whole(uint64_t lo, uint64_t hi, const std::string& range) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        if (whole_number(text, lo, hi)) return "";
        return "takes a whole number " + range + ", not " + shown(text);
      },
      "", "whole number");
}

// parse() reads an empty string as "option not given", so an empty name typed by the user has to
// be refused here or it would be ignored without a word.
CLI::Validator non_empty(const std::string& what) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        return text.empty() ? "takes " + what + ", not an empty name" : "";
      },
      "", "non-empty");
}

// The top seed is 18446744073709551615; one more no longer fits and whole_number() refuses it.
const uint64_t kMaxSeed = std::numeric_limits<uint64_t>::max();
const std::string kSeedRange = "from 0 to " + std::to_string(kMaxSeed);

}  // namespace

std::optional<int> parse(int argc, char** argv, Options& out) {
  CLI::App cli{"Kickabout: short football matches against computer teams."};
  cli.set_version_flag("--version", std::string("kickabout ") + KICKABOUT_VERSION);
  cli.footer(
      "Exit codes: 0 done; 1 failed while running or cannot run here; 2 a wrong command "
      "line.");
  // These stay empty unless their option is given, which is how the code after the parse tells the
  // two apart.
  std::string data_dir, config, window;
  cli.add_option("--data-dir", data_dir, "Where saved progress and the log live")
      ->option_text("DIR")
      ->check(non_empty("a directory"));
  cli.add_option("--config", config, "Deployment settings (JSON)")
      ->option_text("FILE")
      ->check(non_empty("a file"));
  cli.add_flag("--print-config", out.print_config,
               "Print the settings in force, and where each came from, and exit");
  cli.add_option("--seed", out.seed, "Seed of the random source (0: from the clock)")
      ->option_text("N")
      ->check(whole(0, kMaxSeed, kSeedRange));
  cli.add_option("--window", window, "Window size, e.g. 1280x720")->option_text("WxH");
  cli.add_flag("--fullscreen", out.fullscreen, "Start in full screen");
  cli.add_flag("--verbose", out.verbose, "Keep diagnostic lines too, and show the log on stderr");
  cli.add_flag("--unthrottled", out.unthrottled,
               "Run the frames as fast as they draw (scripted runs, sooner)");
  cli.add_flag("--autoplay", out.autoplay,
               "The simulator's autoplayer plays your side in matches (a demo; tests)");
  // A plain int for CLI11 to fill; the option's count, not this 0, decides later whether
  // out.minutes is set.
  int minutes = 0;
  std::string game_events;
  const std::string minutes_range =
      fmt::format("of minutes from {} to {}", Config::kMinMinutes, Config::kMaxMinutes);
  cli.add_option("--minutes", minutes, "Match length setting (default: the config's, else 4)")
      ->option_text("M")
      ->check(whole(Config::kMinMinutes, Config::kMaxMinutes, minutes_range));
  cli.add_option("--events", game_events,
                 "Write the event log (JSON lines) to FILE, or - for stdout")
      ->option_text("FILE")
      ->check(non_empty("a file, or - for stdout"));
  // The option may be repeated and the values add up, but each use takes just one. Without
  // allow_extra_args(false) a vector option would also swallow the words after it, such as a
  // subcommand's name.
  std::vector<std::string> screenshots;
  std::string script;
  cli.add_option("--screenshot", screenshots,
                 "After FRAME frames (or FRAME frames after scene S first loads), save the "
                 "window as a PNG")
      ->option_text("[S+]FRAME:PATH")
      ->allow_extra_args(false)
      ->take_all();
  // Starts at 1 because 0 in `frames` means play on, and ends at the signed maximum because the
  // field is an int64_t.
  cli.add_option("--frames", out.frames, "Quit after N frames")
      ->option_text("N")
      ->check(whole(1, std::numeric_limits<int64_t>::max(), "of frames, 1 or more"));
  cli.add_option("--script", script, "Scripted device input, lines like \"60 key down space\"")
      ->option_text("FILE")
      ->check(non_empty("a file"));

  // Subcommands have a --data-dir of their own, so that it can be written after the subcommand's
  // name too.
  auto* progress = cli.add_subcommand("progress", "Print the saved progress and exit");
  std::string progress_data_dir;
  progress->add_option("--data-dir", progress_data_dir, "Where the saved progress is")
      ->option_text("DIR")
      ->check(non_empty("a directory"));

  auto* sim = cli.add_subcommand("sim", "Play matches headless with the autoplayer on your side");
  std::string sim_data_dir, events, mode = "friendly";
  // Separate from the main --seed: this one fills out.sim.seed and leaves out.seed and seed_given
  // alone.
  sim->add_option("--seed", out.sim.seed, "Seed of the first match (the next ones count up)")
      ->option_text("N")
      ->check(whole(0, kMaxSeed, kSeedRange));
  sim->add_option("--matches", out.sim.matches, "How many matches")
      ->option_text("K")
      ->check(whole(1, 100000, "of matches from 1 to 100000"));
  sim->add_option("--minutes", out.sim.minutes, "Match length setting (the scene's GameMatchTime)")
      ->option_text("M")
      ->check(whole(Config::kMinMinutes, Config::kMaxMinutes, minutes_range));
  sim->add_option("--mode", mode,
                  "friendly, or championship or world-cup: each match the newest open level")
      ->option_text("MODE")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // Keep these names in step with the conversion to out.sim.mode at the end of parse(),
            // where a name it does not know becomes 0, a friendly.
            if (text == "friendly" || text == "championship" || text == "world-cup") return "";
            return "takes friendly, championship or world-cup, not " + shown(text);
          },
          "", "mode"));
  sim->add_option("--events", events, "Write the event log (JSON lines) to FILE, or - for stdout")
      ->option_text("FILE")
      ->check(non_empty("a file, or - for stdout"));
  sim->add_option("--data-dir", sim_data_dir, "Store results here (default: nothing is kept)")
      ->option_text("DIR")
      ->check(non_empty("a directory"));
  std::string difficulty;
  sim->add_option("--difficulty", difficulty,
                  "How the computer plays: easy, normal or hard (default: the stored setting)")
      ->option_text("LEVEL")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            if (ParseDifficulty(text)) return "";
            return "takes easy, normal or hard, not " + shown(text);
          },
          "", "difficulty"));
  std::string plan;
  sim->add_option("--plan", plan, "How the autoplayer plays your side (see --list-plans)")
      ->option_text("NAME")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // Passing this check is what allows the plan to be dereferenced without a test after
            // the parse.
            if (ParsePlan(text)) return "";
            return "takes a name --list-plans prints, not " + shown(text);
          },
          "", "plan"));
  bool list_plans = false;
  sim->add_flag("--list-plans", list_plans, "Print the autoplayer's plans, one a line, and exit");
  // Shares its variable with the main --verbose, so the flag works on either side of "sim".
  sim->add_flag("--verbose", out.verbose, "Keep diagnostic lines too, and show them on stderr");

  auto* bench =
      cli.add_subcommand("render-bench", "Measure the renderer in an offscreen GL context");
  bench->add_option("--frames", out.bench_frames, "Frames measured of each kind")
      ->option_text("N")
      ->check(whole(1, 1000000, "of frames from 1 to 1000000"));
  bench->add_option("--screenshot", out.bench_screenshot, "Save a PNG of the match scene")
      ->option_text("PATH");

  // No subcommand means the game itself, and out.command stays empty. Two are refused, so at most
  // one of the subcommand branches below runs.
  cli.require_subcommand(0, 1);
  auto usage = [](const std::string& line) {
    std::fprintf(stderr, "kickabout: %s (see --help)\n", line.c_str());
    return kExitUsage;
  };
  // CLI11 reports help and version requests as exceptions derived from ParseError. They must be
  // caught before it, or asking for help would end as a usage error with code 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    // One clear line, not a screenful, and none of a hostile argument's escape sequences.
    std::string what = e.what();
    for (auto& c : what)
      if (c == '\n') c = ' ';
    return usage(utf8::shown(what, 150));
  }
  if (!data_dir.empty()) out.data_dir = data_dir;
  if (cli.count("--minutes")) out.minutes = minutes;
  if (!game_events.empty()) out.events = game_events;
  out.window_given = !window.empty();
  if (!config.empty()) out.config = config;
  // The count tells an explicit "--seed 0" from no seed at all, since out.seed is 0 in both cases.
  out.seed_given = cli.count("--seed") > 0;
  if (!window.empty()) {
    std::optional<uint64_t> w, h;
    // "1280x720" splits at index 4 into 1280 and 720. With no x both stay unset, and in
    // "1280x720x2" the height "720x2" is not all digits; each ends in the message below.
    if (const size_t x = window.find('x'); x != std::string::npos) {
      w = whole_number(window.substr(0, x), Config::kMinWindow, Config::kMaxWindow);
      h = whole_number(window.substr(x + 1), Config::kMinWindow, Config::kMaxWindow);
    }
    if (!w || !h)
      return usage(
          fmt::format("--window: takes WIDTHxHEIGHT, each from {} to {}, such as "
                      "1280x720, not {}",
                      Config::kMinWindow, Config::kMaxWindow, shown(window)));
    out.window_width = static_cast<int>(*w);
    out.window_height = static_cast<int>(*h);
  }
  for (const std::string& shot : screenshots) {
    const std::optional<Screenshot> parsed = screenshot_of(shot);
    if (!parsed)
      return usage(
          "--screenshot: takes FRAME:PATH such as 60:shot.png, or SCENE+FRAME:PATH such as "
          "1+30:shot.png for 30 frames into scene 1, not " +
          shown(shot));
    out.screenshots.push_back(*parsed);
  }
  if (!script.empty()) out.script = script;
  if (*progress) {
    out.command = "progress";
    if (!progress_data_dir.empty()) out.data_dir = progress_data_dir;
  }
  if (*bench) out.command = "render-bench";
  if (*sim) {
    // Listing the plans wins over the rest of the sim options, but only once the whole line has
    // parsed, so a bad value beside it still gives code 2.
    if (list_plans) {
      for (const PlanInfo& p : AllPlans()) std::printf("%s\n", p.name);
      return 0;
    }
    out.command = "sim";
    if (!plan.empty()) out.sim.plan = *ParsePlan(plan);
    if (!events.empty()) out.sim.events = events;
    out.sim.mode = mode == "championship" ? 1 : mode == "world-cup" ? 2 : 0;
    if (!difficulty.empty()) out.sim.difficulty = ParseDifficulty(difficulty);
    // The subcommand's directory wins over the main one: "--data-dir a sim --data-dir b" stores in
    // b, "--data-dir a sim" in a. With neither it stays unset and no results are kept.
    if (!sim_data_dir.empty())
      out.sim.data_dir = sim_data_dir;
    else if (out.data_dir)
      out.sim.data_dir = out.data_dir;
  }
  return std::nullopt;
}

}  // namespace kick::app
