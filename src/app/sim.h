#pragma once
// `kickabout sim`: whole matches without a window or a sound device, at the fixed
// step, with the autoplayer on the user's side.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "match/play_record.h"
#include "progress/difficulty.h"

namespace game {
class RunState;
}

namespace kick::app {

class EventFile;

struct SimOptions {
  uint64_t seed = 1;
  int matches = 1;
  int minutes = 4;                      // the scene's GameMatchTime
  std::optional<std::string> events;    // JSON-lines event log
  std::optional<std::string> data_dir;  // saved progress; none: a store in memory
  int mode = 0;  // 0 friendlies; 1 or 2 a cup, each match its newest open level
  std::optional<game::Difficulty> difficulty;  // stored as the setting; none: the stored one
};

struct MatchSummary {
  bool finished = false;
  int score_local = 0;
  int score_visiting = 0;
  double clock = 0;         // match clock at the result
  double game_seconds = 0;  // game time of the match scene
  double out_of_play = 0;   // seconds the referee was not in open play
  int64_t frames = 0;
  game::PlayRecord::SideTally users, rivals;  // shots, saves and how the goals came, each side
  double longest_hold = 0;              // seconds one player kept the ball in open play
  std::string longest_holder;           // who, and at what clock
  double longest_hold_clock = 0;
  double users_waiting = 0;    // player-seconds the user's outfield players stood waiting
  double users_open_play = 0;  // player-seconds of open play of the same players
};

// One match, started from a fresh `run` (its saved progress carries on); writes its event
// log lines to `events_file` when given.
MatchSummary run_match(const SimOptions& options, int index, game::RunState& run,
                       EventFile* events_file);

// The whole command: one line per match, a summary; returns the exit code.
int run_sim(const SimOptions& options);

}  // namespace kick::app
