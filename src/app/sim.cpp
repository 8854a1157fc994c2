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
#include "match/pitch_triggers.h"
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
    in_match_ = true;
  }
  void render(Engine& engine) override {
    if (!in_match_) return;
    auto* referee = InGameState_Script::instance.get();
    if (!referee || engine.time().time_scale() == 0) return;
    const double dt = engine.time().delta();
    WatchTheWorld(engine, *referee);
    if (referee->state != PLAYING) {
      out_of_play_ += dt;
      return;
    }
    GameObject* owner = referee->sphere ? referee->sphere->owner.get() : nullptr;
    if (owner && owner == holder_.get()) {
      hold_ += dt;
    } else {
      holder_ = owner;
      hold_ = 0;
    }
    if (hold_ > longest_hold_) {
      longest_hold_ = hold_;
      longest_holder_ = owner->name();
      longest_hold_clock_ = referee->scorerTime ? referee->scorerTime->timeMatch : 0;
    }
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
    m.ball_highest = ball_highest_;
    m.keeper_farthest = keeper_farthest_;
    m.keeper_farthest_name = keeper_farthest_name_;
  }

 private:
  // The states a player only leaves when someone else moves it on.
  static bool Waiting(MatchPlayer::Player_State s) {
    return s == MatchPlayer::PREPARE_TO_KICK_OFF || s == MatchPlayer::RESTING ||
           s == MatchPlayer::THROW_IN || s == MatchPlayer::CORNER_KICK;
  }

  // The ball's height and each keeper's distance from the line of the goal he keeps.
  void WatchTheWorld(Engine& engine, InGameState_Script& referee) {
    if (goal_lines_.empty())
      for (const Goal_Script* goal : engine.find_objects_of_type<Goal_Script>())
        if (goal->goalKeeper)
          goal_lines_.push_back({goal->goalKeeper, goal->transform().position().z});
    if (referee.sphere && referee.center) {
      const double up =
          referee.sphere->transform().position().y - referee.center->transform().position().y;
      ball_highest_ = std::max(ball_highest_, up);
    }
    for (const auto& [keeper, line_z] : goal_lines_) {
      const GameObject* k = keeper.get();
      if (!k) continue;
      const double d = std::abs(k->transform().position().z - line_z);
      if (d > keeper_farthest_) {
        keeper_farthest_ = d;
        keeper_farthest_name_ = k->name();
      }
    }
  }

  int minutes_;
  std::vector<std::pair<Ref<GameObject>, float>> goal_lines_;  // each keeper, his line's z
  double ball_highest_ = 0;
  double keeper_farthest_ = 0;
  std::string keeper_farthest_name_;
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

double Share(double part, double whole) {
  return whole > 0 ? 100.0 * part / whole : 0.0;
}

}  // namespace

MatchSummary run_match(const SimOptions& options, int index, RunState& run,
                       EventFile* events_file) {
  MatchSummary summary;
  // Each match starts like a fresh run of the game (the saved progress carries on).
  run.reset();
  Engine engine(options.seed + static_cast<uint64_t>(index));
  auto& watch = engine.add_system<MatchWatch>(options.minutes);
  install_content(engine);
  register_quick_match_start(engine, options.mode);
  Autoplayer autoplayer(options.plan);
  engine.set_input_source(&autoplayer);

  bool decided = false;  // the result screen opened
  if (events_file) events_file->attach(engine, {{"match", index + 1}});
  engine.events().set_clock([] {
    auto* referee = InGameState_Script::instance.get();
    return referee && referee->scorerTime ? static_cast<double>(referee->scorerTime->timeMatch)
                                          : 0.0;
  });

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
    summary.users = referee->play_record().side(PlayRecord::kUsers);
    summary.rivals = referee->play_record().side(PlayRecord::kRivals);
    summary.ball_brought_back = referee->play_record().ball_brought_back();
  }
  watch.fill(summary);
  summary.finished = decided;
  std::vector<std::string> wrong;
  if (summary.ball_brought_back > 0)
    wrong.push_back(fmt::format("the ball left the pitch's space {} time{}",
                                summary.ball_brought_back,
                                summary.ball_brought_back > 1 ? "s" : ""));
  if (summary.keeper_farthest > kKeeperFarthestNormal)
    wrong.push_back(fmt::format("{} stood {:.0f} m from his goal line",
                                summary.keeper_farthest_name, summary.keeper_farthest));
  for (const std::string& w : wrong)
    summary.impossible += (summary.impossible.empty() ? "" : "; ") + w;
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
  fmt::print(
      "keeper saves: {:.0f}% of shots on target (yours saved {} of {}, the computer's {} of {}); "
      "{} shots, {} on target\n",
      Share(saved, on_target), rivals.saved, rivals.on_target, users.saved, users.on_target,
      users.shots + rivals.shots, on_target);
  using S = PlayRecord::Situation;
  fmt::print("goals by situation:");
  const char* sep = " ";
  for (int k = 0; k < static_cast<int>(S::Count); ++k) {
    fmt::print("{}{} {}", sep, PlayRecord::to_string(static_cast<S>(k)),
               users.by_situation[k] + rivals.by_situation[k]);
    sep = ", ";
  }
  // The two ways nearly every goal used to come: the computer's shot as soon as the rule
  // lets it (the 20 m mark) and the user's pass with nobody ahead.
  const int usual =
      rivals.shot_goals_from_the_mark + users.by_situation[static_cast<int>(S::BlindPass)];
  fmt::print(
      "; the computer's shots from the 20 m mark {}, your passes with nobody ahead {}, other "
      "situations {:.0f}%\n",
      rivals.shot_goals_from_the_mark, users.by_situation[static_cast<int>(S::BlindPass)],
      Share(goals - usual, goals));
}

// Saves by how far out the shot was struck, restarts, own goals and goals straight from a
// kick-off, one line each.
void PrintRestarts(int matches, const PlayRecord::SideTally& users,
                   const PlayRecord::SideTally& rivals) {
  const double n = matches > 0 ? matches : 1;
  static constexpr const char* kBandNames[PlayRecord::kBands] = {"under 12 m", "12-18 m", "18-24 m",
                                                                 "over 24 m"};
  fmt::print("keeper saves by distance:");
  for (int b = 0; b < PlayRecord::kBands; ++b) {
    const int on = users.on_target_by_band[b] + rivals.on_target_by_band[b];
    const int saved = users.saved_by_band[b] + rivals.saved_by_band[b];
    fmt::print("{} {} {:.0f}% ({} of {})", b ? "," : "", kBandNames[b], Share(saved, on), saved,
               on);
  }
  fmt::print("\n");
  fmt::print(
      "restarts per match: goal kicks {:.2f}, corners {:.2f}, throw-ins {:.2f} (yours {:.2f}, "
      "{:.2f}, {:.2f}; the computer's {:.2f}, {:.2f}, {:.2f})\n",
      (users.goal_kicks + rivals.goal_kicks) / n, (users.corners + rivals.corners) / n,
      (users.throw_ins + rivals.throw_ins) / n, users.goal_kicks / n, users.corners / n,
      users.throw_ins / n, rivals.goal_kicks / n, rivals.corners / n, rivals.throw_ins / n);
  const int own = static_cast<int>(PlayRecord::Situation::OwnGoal);
  // An own goal counts for the side it was scored for.
  fmt::print("own goals per match: {:.2f} (by the computer's side {:.2f}, by yours {:.2f})\n",
             (users.by_situation[own] + rivals.by_situation[own]) / n, users.by_situation[own] / n,
             rivals.by_situation[own] / n);
  fmt::print(
      "goals within {:.0f} s of the scorer's own kick-off: the computer's {} of {} ({:.1f}%), "
      "yours {} of {} ({:.1f}%)\n",
      PlayRecord::kSoonAfterKickOff, rivals.goals_after_own_kick_off, rivals.goals,
      Share(rivals.goals_after_own_kick_off, rivals.goals), users.goals_after_own_kick_off,
      users.goals, Share(users.goals_after_own_kick_off, users.goals));
}

}  // namespace

// What the matches show of the world itself: the ball kept in it, the keepers at their goals.
void WorldWatch::Add(const MatchSummary& m, int match) {
  brought_back += m.ball_brought_back;
  if (m.ball_brought_back > 0) ++matches_brought_back;
  if (m.ball_highest > ball_highest) {
    ball_highest = m.ball_highest;
    ball_highest_match = match;
  }
  if (m.keeper_farthest > keeper_farthest) {
    keeper_farthest = m.keeper_farthest;
    keeper_farthest_name = m.keeper_farthest_name;
    keeper_farthest_match = match;
  }
  if (!m.impossible.empty()) ++impossible;
}

void WorldWatch::Print() const {
  fmt::print(
      "ball guard: the ball was brought back into the pitch's space {} times, in {} matches\n",
      brought_back, matches_brought_back);
  fmt::print("highest ball: its underside {:.1f} m above the grass (match {})\n", ball_highest,
             ball_highest_match);
  fmt::print("farthest keeper: {:.1f} m from his goal line ({}, match {})\n", keeper_farthest,
             keeper_farthest_name.empty() ? "-" : keeper_farthest_name, keeper_farthest_match);
  fmt::print("matches with something impossible in them: {}\n", impossible);
}

int run_sim(const SimOptions& options) {
  // Saved progress: the given directory, or a store in memory that the run forgets.
  std::unique_ptr<RunContext> context = options.data_dir
                                            ? RunContext::open(options.data_dir, "kickabout sim")
                                            : RunContext::in_memory();
  if (!context) return 2;
  // Chosen here as it would be in the settings (and kept with the progress, when stored).
  if (options.difficulty) PlayerPrefsManager::SetDifficulty(*options.difficulty);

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
  WorldWatch world;
  double longest_hold = 0, longest_hold_clock = 0, waiting = 0, open_play = 0;
  std::string longest_holder;
  int longest_hold_match = 0;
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
    PlayRecord::Add(users, m.users);
    PlayRecord::Add(rivals, m.rivals);
    world.Add(m, i + 1);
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
        "{:.0f}%{}\n",
        i + 1, options.seed + i, m.score_local, m.score_visiting, winner, m.clock, m.game_seconds,
        m.game_seconds > 0 ? 100.0 * m.out_of_play / m.game_seconds : 0.0,
        m.impossible.empty() ? "" : "; not a normal match: " + m.impossible);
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
  fmt::print("plan: {}\n", to_string(options.plan));
  PrintFigures(options.matches, users, rivals);
  fmt::print("longest hold: {:.1f} s without a change of owner in open play", longest_hold);
  if (!longest_holder.empty())
    fmt::print(" ({}, match {}, clock {:.0f} s)", longest_holder, longest_hold_match,
               longest_hold_clock);
  fmt::print("\nyour outfield players waiting: {:.1f}% of open play\n", Share(waiting, open_play));
  fmt::print("unfinished matches: {}\n", unfinished);
  fmt::print("ball in play: {:.0f}% of the match time\n", 100.0 - Share(out_of_play, game_seconds));
  PrintRestarts(options.matches, users, rivals);
  world.Print();

  int code = unfinished || world.impossible > 0 ? 1 : 0;
  // Results asked to be stored that are still waiting for the disk at the end are lost.
  if (options.data_dir) {
    PrefsStore& store = context->store();
    if (store.unsaved_changes() > 0 && !store.finish_saving()) code = 1;
  }
  if (std::string why; events && !events->finish(&why)) {
    std::fprintf(stderr, "kickabout sim: %s\n", why.c_str());
    code = kExitFailed;
  }
  return code;
}

}  // namespace kick::app
