/*
 * Follows the referee's score and keeps a list of the goals behind it. Each frame the counts last
 * seen are compared with the score, and an entry is added for each goal they lag by, named through
 * LastGoalScorer, which the goal replay calls as well. GoalLines turns one side's entries into
 * text.
 */
#include "flow/match_report.h"

#include <cmath>

#include "match/hud.h"
#include "match/in_game_state.h"
#include "match/tags.h"
#include "progress/constants.h"
#include "progress/run_state.h"

namespace game {

kick::Ref<MatchReport> MatchReport::instance;
const RunState::Reset kForgetReport([] { MatchReport::instance.reset(); });

std::string LastGoalScorer(const InGameState_Script& referee, const NameOf& nameOf) {
  const kick::GameObject* scorer = referee.goalScorer.get();
  const bool own_goal = referee.goalSituation == PlayRecord::Situation::OwnGoal;
  std::string name = scorer && nameOf ? nameOf(*scorer) : std::string();
  if (name.empty()) {
    // With no scorer object, the side credited with the goal stands in for the man's own side.
    const bool users = scorer ? match_tags::IsUsersSide(*scorer) : referee.scoredbylocal;
    name = users ? Constants::TeamName : Constants::Opponent;
  }
  return own_goal ? name + " (OWN GOAL)" : name;
}

void MatchReport::awake() {
  instance = this;
}

void MatchReport::frame_step() {
  const InGameState_Script* rules = referee.get();
  if (!rules) return;
  while (local_ < rules->score_local || visiting_ < rules->score_visiting) {
    Goal goal;
    goal.local = local_ < rules->score_local;
    (goal.local ? local_ : visiting_)++;
    goal.scorer = LastGoalScorer(*rules, nameOf);
    // At 125 seconds, 125 / 60 floors to 2, giving minute 3; without a clock the minute stays 1.
    if (const ScorerTimeHUD* clock = rules->scorerTime.get())
      goal.minute = static_cast<int>(std::floor(clock->timeMatch / 60.0f)) + 1;
    goals_.push_back(std::move(goal));
  }
}

std::string MatchReport::GoalLines(bool local) const {
  std::string lines;
  for (const Goal& g : goals_) {
    if (g.local != local) continue;
    if (!lines.empty()) lines += '\n';
    lines += g.scorer + " " + std::to_string(g.minute) + "'";
  }
  return lines;
}

}  // namespace game
