#include "app/sim.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>

#include "app/autoplayer.h"
#include "app/event_file.h"
#include "app/quick_match.h"
#include "app/run_context.h"
#include "content/content.h"
#include "match/hud.h"
#include "match/in_game_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace kick::app {
namespace {

constexpr int kMatchScene = 1;

// Sets the scene's match length each time the match scene loads, and watches the match.
class MatchWatch : public EngineSystem {
 public:
  explicit MatchWatch(int minutes) : minutes_(minutes) {}

  void scene_loaded(Engine& engine) override {
    if (engine.scene_index() != kMatchScene) return;
    if (auto* referee = InGameState_Script::instance.get()) referee->GameMatchTime = minutes_;
    in_match_ = true;
  }
  void render(Engine& engine) override {
    if (!in_match_) return;
    auto* referee = InGameState_Script::instance.get();
    if (!referee || engine.time().time_scale() == 0) return;
    if (referee->state != PLAYING) out_of_play_ += engine.time().delta();
  }
  double out_of_play() const { return out_of_play_; }

 private:
  int minutes_;
  bool in_match_ = false;
  double out_of_play_ = 0;
};

}  // namespace

MatchSummary run_match(const SimOptions& options, int index, RunState& run, EventFile* events_file) {
  MatchSummary summary;
  // Each match starts like a fresh run of the game (the saved progress carries on).
  run.reset();
  Engine engine(options.seed + static_cast<uint64_t>(index));
  auto& watch = engine.add_system<MatchWatch>(options.minutes);
  install_content(engine);
  register_quick_match_start(engine, options.mode);
  Autoplayer autoplayer;
  engine.set_input_source(&autoplayer);

  bool decided = false;  // the result screen opened
  if (events_file) events_file->attach(engine, {{"match", index + 1}});

  engine.load_scene_now(0);
  // A match of G minutes plays G + 1 minutes of clock; stoppages add to that. Give it
  // generous room and call it unfinished past that.
  const int64_t limit = static_cast<int64_t>((options.minutes + 1) * 60 * 60 * 4 + 60 * 60);
  for (int64_t f = 0; f < limit; ++f) {
    engine.step_frame();
    // The result screen opens with the game frozen; look for it only then.
    if (engine.time().time_scale() == 0 && engine.find_with_tag("LevelClearMenu")) {
      // Its start step decides and stores the result in the next frame.
      engine.step_frame();
      decided = true;
      break;
    }
  }
  if (auto* referee = InGameState_Script::instance.get()) {
    summary.score_local = referee->score_local;
    summary.score_visiting = referee->score_visiting;
    summary.clock = referee->scorerTime ? referee->scorerTime->timeMatch : 0;
    summary.game_seconds = engine.time().scene_time();
    summary.frames = engine.time().scene_frame();
  }
  summary.out_of_play = watch.out_of_play();
  summary.finished = decided;
  engine.set_input_source(nullptr);
  return summary;
}

int run_sim(const SimOptions& options) {
  // Saved progress: the given directory, or a store in memory that the run forgets.
  std::unique_ptr<RunContext> context = options.data_dir
                                            ? RunContext::open(options.data_dir, "kickabout sim")
                                            : RunContext::in_memory();
  if (!context) return 2;

  std::unique_ptr<EventFile> events;
  if (options.events) {
    std::string why;
    events = EventFile::open(*options.events, &why);
    if (!events) {
      std::fprintf(stderr, "kickabout sim: %s\n", why.c_str());
      return 2;
    }
  }

  int local_wins = 0, draws = 0, visiting_wins = 0, unfinished = 0, computer_scored = 0;
  int goals = 0;
  double out_of_play = 0, game_seconds = 0;
  for (int i = 0; i < options.matches; ++i) {
    MatchSummary m = run_match(options, i, context->state(), events.get());
    const char* winner = m.score_local > m.score_visiting   ? "local"
                         : m.score_local < m.score_visiting ? "visiting"
                                                            : "draw";
    if (!m.finished) {
      ++unfinished;
      winner = "unfinished";
    } else if (m.score_local > m.score_visiting) {
      ++local_wins;
    } else if (m.score_local < m.score_visiting) {
      ++visiting_wins;
    } else {
      ++draws;
    }
    if (m.score_visiting > 0) ++computer_scored;
    goals += m.score_local + m.score_visiting;
    out_of_play += m.out_of_play;
    game_seconds += m.game_seconds;
    fmt::print("match {} (seed {}): {} - {} {}, clock {:.0f} s, {:.0f} s of play, ball out of play {:.0f}%\n", i + 1,
               options.seed + i, m.score_local, m.score_visiting, winner, m.clock, m.game_seconds,
               m.game_seconds > 0 ? 100.0 * m.out_of_play / m.game_seconds : 0.0);
    std::fflush(stdout);
  }
  fmt::print(
      "summary: {} matches: {} won, {} drawn, {} lost, {} unfinished; {:.2f} goals per match; the computer "
      "scored in {}; ball out of play {:.0f}% of the time\n",
      options.matches, local_wins, draws, visiting_wins, unfinished,
      options.matches ? static_cast<double>(goals) / options.matches : 0.0, computer_scored,
      game_seconds > 0 ? 100.0 * out_of_play / game_seconds : 0.0);

  int code = unfinished ? 1 : 0;
  if (std::string why; events && !events->finish(&why)) {
    std::fprintf(stderr, "kickabout sim: %s\n", why.c_str());
    return 2;
  }
  return code;
}

}  // namespace kick::app
