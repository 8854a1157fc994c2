/*
 * Plays matches by stepping an engine in a plain loop with an autoplayer as its input, then prints
 * a line for each and the totals. run_sim opens the context and the event file and calls run_match
 * once per match. run_match builds a new engine, in which MatchWatch measures times frame by
 * frame, and gathers the referee's figures and the watch's into a MatchSummary. The run state and
 * saved progress are shared by all matches of the run, so they must be played in order. The exit
 * code tells of unfinished matches and failed writes.
 */
#include "app/sim.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/autoplayer.h"
#include "app/event_file.h"
#include "app/options.h"
#include "app/quick_match.h"
#include "app/run_context.h"
#include "content/content.h"
#include "match/hud.h"
#include "match/in_game_state.h"
#include "match/sphere.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "progress/player_prefs_manager.h"

using namespace game;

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
    // Stays true from the first load of the match scene on. After that, render relies on the
    // referee and the time scale to know whether there is anything to measure.
    in_match_ = true;
  }
  void render(Engine& engine) override {
    if (!in_match_) return;
    auto* referee = InGameState_Script::instance.get();
    // Frozen frames count for nothing, neither as open play nor as out of play.
    if (!referee || engine.time().time_scale() == 0) return;
    const double dt = engine.time().delta();
    // The early return leaves holder_ and hold_ as they are, so a hold goes on after a stoppage if
    // the same player has the ball: 3 s before it and 2 s after make 5 s.
    if (referee->state != PLAYING) {
      out_of_play_ += dt;
      return;
    }
    GameObject* owner = referee->sphere ? referee->sphere->owner.get() : nullptr;
    // A loose ball has no owner and takes the other branch, which clears the hold. A player who
    // loses the ball and gets it back therefore starts again from 0, and the first frame with a
    // new owner adds no time.
    if (owner && owner == holder_.get()) {
      hold_ += dt;
    } else {
      holder_ = owner;
      hold_ = 0;
    }
    // owner cannot be null inside: hold_ is above 0 only after the branch that checked it. Of two
    // equally long holds the earlier one is kept.
    if (hold_ > longest_hold_) {
      longest_hold_ = hold_;
      longest_holder_ = owner->name();
      longest_hold_clock_ = referee->scorerTime ? referee->scorerTime->timeMatch : 0;
    }
    // Time is added once per player, so 10 players in one second of open play add 10
    // player-seconds. If 2 of them wait all that second, the share comes to 20%.
    for (const auto& ref : referee->players) {
      const MatchPlayer* p = ref ? ref->get_component<MatchPlayer>() : nullptr;
      if (!p) continue;
      users_open_play_ += dt;
      if (Waiting(p->current_state())) users_waiting_ += dt;
    }
  }

  void fill(MatchSummary& m) const {
    m.out_of_play = out_of_play_;
    m.longest_hold = longest_hold_;
    m.longest_holder = longest_holder_;
    m.longest_hold_clock = longest_hold_clock_;
    m.users_waiting = users_waiting_;
    m.users_open_play = users_open_play_;
  }

 private:
  // The states a player only leaves when someone else moves it on.
  static bool Waiting(MatchPlayer::Player_State s) {
    return s == MatchPlayer::PREPARE_TO_KICK_OFF || s == MatchPlayer::RESTING ||
           s == MatchPlayer::THROW_IN || s == MatchPlayer::CORNER_KICK;
  }

  int minutes_;
  bool in_match_ = false;
  double out_of_play_ = 0;
  Ref<GameObject> holder_;  // the ball's owner while it has not changed in open play
  double hold_ = 0;
  double longest_hold_ = 0;
  std::string longest_holder_;
  double longest_hold_clock_ = 0;
  double users_waiting_ = 0;
  double users_open_play_ = 0;
};

// A percentage, 0 when there is nothing to divide by: Share(3, 12) is 25 and Share(0, 0) is 0.
double Share(double part, double whole) {
  return whole > 0 ? 100.0 * part / whole : 0.0;
}

}  // namespace

MatchSummary run_match(const SimOptions& options, int index, RunState& run,
                       EventFile* events_file) {
  MatchSummary summary;
  // Each match starts like a fresh run of the game (the saved progress carries on).
  run.reset();
  // Gives each match its own seed: with seed 10, the third match has index 2 and runs on 12, the
  // seed run_sim prints beside it.
  Engine engine(options.seed + static_cast<uint64_t>(index));
  // The engine owns the watch, so this reference holds until the engine goes at the end of the
  // function.
  auto& watch = engine.add_system<MatchWatch>(options.minutes);
  install_content(engine);
  register_quick_match_start(engine, options.mode);
  Autoplayer autoplayer;
  engine.set_input_source(&autoplayer);

  bool decided = false;  // the result screen opened
  if (events_file) events_file->attach(engine, {{"match", index + 1}});
  // The referee is looked up at each call because it does not exist until its scene does; events
  // before that are stamped 0.
  engine.events().set_clock([] {
    auto* referee = InGameState_Script::instance.get();
    return referee && referee->scorerTime ? static_cast<double>(referee->scorerTime->timeMatch)
                                          : 0.0;
  });

  // Comes after the systems, content, input and event log are in place, so that the first load and
  // its events reach them.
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
  // Without a referee the scores and tallies keep their zeros, and the match still counts as
  // unfinished unless the result screen was seen.
  if (auto* referee = InGameState_Script::instance.get()) {
    summary.score_local = referee->score_local;
    summary.score_visiting = referee->score_visiting;
    summary.clock = referee->scorerTime ? referee->scorerTime->timeMatch : 0;
    summary.game_seconds = engine.time().scene_time();
    summary.frames = engine.time().scene_frame();
    summary.users = referee->play_record().side(PlayRecord::kUsers);
    summary.rivals = referee->play_record().side(PlayRecord::kRivals);
  }
  watch.fill(summary);
  summary.finished = decided;
  // The autoplayer was declared after the engine and is destroyed before it, so the engine must
  // let go of the pointer first.
  engine.set_input_source(nullptr);
  return summary;
}

namespace {

// Goals, saves and how the goals came, one line each.
void PrintFigures(int matches, const PlayRecord::SideTally& users,
                  const PlayRecord::SideTally& rivals) {
  const int goals = users.goals + rivals.goals;
  fmt::print("goals per match: {:.2f} (yours {:.2f}, the computer's {:.2f})\n",
             matches ? static_cast<double>(goals) / matches : 0.0,
             matches ? static_cast<double>(users.goals) / matches : 0.0,
             matches ? static_cast<double>(rivals.goals) / matches : 0.0);
  const int on_target = users.on_target + rivals.on_target;
  const int saved = users.saved + rivals.saved;
  // Saves are tallied with the side that shot, so the two are crossed here: if the rivals had 8
  // shots on target and 6 were saved, your keeper saved 6 of 8.
  fmt::print(
      "keeper saves: {:.0f}% of shots on target (yours saved {} of {}, the computer's {} of {}); "
      "{} shots, {} on target\n",
      Share(saved, on_target), rivals.saved, rivals.on_target, users.saved, users.on_target,
      users.shots + rivals.shots, on_target);
  using S = PlayRecord::Situation;
  fmt::print("goals by situation:");
  const char* sep = " ";
  // Walks the enum by number, so a new situation needs to come before Count and have a name in
  // to_string.
  for (int k = 0; k < static_cast<int>(S::Count); ++k) {
    fmt::print("{}{} {}", sep, PlayRecord::to_string(static_cast<S>(k)),
               users.by_situation[k] + rivals.by_situation[k]);
    sep = ", ";
  }
  // The two ways nearly every goal used to come: the computer's shot as soon as the rule
  // lets it (the 20 m mark) and the user's pass with nobody ahead.
  const int usual =
      rivals.shot_goals_from_the_mark + users.by_situation[static_cast<int>(S::BlindPass)];
  // The last figure is what those two leave over: of 10 goals with 4 from the mark and 3 from
  // blind passes, the others are 30%.
  fmt::print(
      "; the computer's shots from the 20 m mark {}, your passes with nobody ahead {}, other "
      "situations {:.0f}%\n",
      rivals.shot_goals_from_the_mark, users.by_situation[static_cast<int>(S::BlindPass)],
      Share(goals - usual, goals));
}

}  // namespace

int run_sim(const SimOptions& options) {
  // Saved progress: the given directory, or a store in memory that the run forgets.
  std::unique_ptr<RunContext> context = options.data_dir
                                            ? RunContext::open(options.data_dir, "kickabout sim")
                                            : RunContext::in_memory();
  if (!context) return 2;
  // Chosen here as it would be in the settings (and kept with the progress, when stored).
  if (options.difficulty) PlayerPrefsManager::SetDifficulty(*options.difficulty);

  // Opened before the first match so that a bad path ends the command before time is spent
  // playing.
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
  PlayRecord::SideTally users, rivals;
  double longest_hold = 0, longest_hold_clock = 0, waiting = 0, open_play = 0;
  std::string longest_holder;
  int longest_hold_match = 0;
  for (int i = 0; i < options.matches; ++i) {
    MatchSummary m = run_match(options, i, context->state(), events.get());
    const char* winner = m.score_local > m.score_visiting   ? "local"
                         : m.score_local < m.score_visiting ? "visiting"
                                                            : "draw";
    // Checked before the score: a match cut off at 2 - 1 counts as unfinished, not as a win. Its
    // goals and times still go into the totals.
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
    // Seconds are summed and divided at the end, so long matches weigh more: 10 of 100 s and 90 of
    // 300 s give 25%, not the 20% that averaging the two percentages would.
    out_of_play += m.out_of_play;
    game_seconds += m.game_seconds;
    // Adds both sides with the same code. The pairs hold pointers, so the sums land in users and
    // rivals themselves. A field added to SideTally has to be added here too, or it stays 0 in the
    // summary.
    for (auto [total, one] : {std::pair{&users, &m.users}, std::pair{&rivals, &m.rivals}}) {
      total->shots += one->shots;
      total->on_target += one->on_target;
      total->saved += one->saved;
      total->goals += one->goals;
      total->shot_goals_from_the_mark += one->shot_goals_from_the_mark;
      for (size_t k = 0; k < total->by_situation.size(); ++k)
        total->by_situation[k] += one->by_situation[k];
    }
    // Match numbers start at 1, as in the printed lines. If no match had a hold, the name stays
    // empty and the summary leaves out the bracketed part.
    if (m.longest_hold > longest_hold) {
      longest_hold = m.longest_hold;
      longest_holder = m.longest_holder;
      longest_hold_clock = m.longest_hold_clock;
      longest_hold_match = i + 1;
    }
    waiting += m.users_waiting;
    open_play += m.users_open_play;
    fmt::print(
        "match {} (seed {}): {} - {} {}, clock {:.0f} s, {:.0f} s of play, ball out of play "
        "{:.0f}%\n",
        i + 1, options.seed + i, m.score_local, m.score_visiting, winner, m.clock, m.game_seconds,
        m.game_seconds > 0 ? 100.0 * m.out_of_play / m.game_seconds : 0.0);
    std::fflush(stdout);
  }
  fmt::print(
      "summary: {} matches: {} won, {} drawn, {} lost, {} unfinished; {:.2f} goals per match; the "
      "computer "
      "scored in {}; ball out of play {:.0f}% of the time\n",
      options.matches, local_wins, draws, visiting_wins, unfinished,
      options.matches ? static_cast<double>(goals) / options.matches : 0.0, computer_scored,
      game_seconds > 0 ? 100.0 * out_of_play / game_seconds : 0.0);
  fmt::print("difficulty: {}\n", to_string(PlayerPrefsManager::GetDifficulty()));
  PrintFigures(options.matches, users, rivals);
  fmt::print("longest hold: {:.1f} s without a change of owner in open play", longest_hold);
  if (!longest_holder.empty())
    fmt::print(" ({}, match {}, clock {:.0f} s)", longest_holder, longest_hold_match,
               longest_hold_clock);
  fmt::print("\nyour outfield players waiting: {:.1f}% of open play\n", Share(waiting, open_play));
  fmt::print("unfinished matches: {}\n", unfinished);
  fmt::print("ball in play: {:.0f}% of the match time\n", 100.0 - Share(out_of_play, game_seconds));

  int code = unfinished ? 1 : 0;
  // Results asked to be stored that are still waiting for the disk at the end are lost.
  if (options.data_dir) {
    PrefsStore& store = context->store();
    if (store.unsaved_changes() > 0 && !store.finish_saving()) code = 1;
  }
  // Comes last, so a failed event log replaces whatever code was set above. With no event file it
  // is skipped.
  if (std::string why; events && !events->finish(&why)) {
    std::fprintf(stderr, "kickabout sim: %s\n", why.c_str());
    code = kExitFailed;
  }
  return code;
}

}  // namespace kick::app
