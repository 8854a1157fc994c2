/*
 * Writes the stored team name, the switches and each mode's results as text, reading them through
 * PlayerPrefsManager. Its level, unlock and country getters take no mode, so print_progress()
 * points the global Constants::CurrentMode at each mode in turn, and print_levels() relies on
 * that. The caller's mode is put back at the end.
 */
#include "app/progress_report.h"

#include <fmt/format.h>

#include "progress/constants.h"
#include "progress/player_prefs_manager.h"
#include "progress/progression.h"

using namespace game;

namespace kick::app {
namespace {

using PM = PlayerPrefsManager;

// Mode and level run together with no separator: mode 1, level 3 ends in "13".
std::string key(const char* prefix, int mode, int level) {
  return prefix + std::to_string(mode) + std::to_string(level);
}

// Every level of the current mode with a stored score, 0 - 0 included.
void print_levels(std::FILE* out, int mode) {
  for (int level = progression::kCupCompleteLevel; level <= progression::kLastLevel; ++level) {
    // One stored score is enough for a line; a level is skipped only when both keys are missing.
    if (!PM::HasKey(key("SetLevelScoreOfMyTeam", mode, level)) &&
        !PM::HasKey(key("SetLevelScoreOfOpponent", mode, level)))
      continue;
    fmt::print(out, "  level {}: {} - {}\n", level, PM::GetLevelScoreOfMyTeam(level),
               PM::GetLevelScoreOfOpponent(level));
  }
}

}  // namespace

int print_progress(std::FILE* out, const std::string& note) {
  if (!note.empty()) fmt::print(out, "{}\n", note);
  auto on_off = [](bool on) { return on ? "on" : "off"; };
  fmt::print(out, "team: \"{}\"\n", PM::TeamName());
  fmt::print(out, "music: {}, effects: {}, tutorial pending: {}\n", on_off(PM::GetMusicStatus()),
             on_off(PM::GetSfxStatus()), PM::GetCanShowTutorialStatus() ? "yes" : "no");
  const int saved_mode = Constants::CurrentMode;
  Constants::CurrentMode = progression::kVsMode;
  fmt::print(out, "friendly:\n");
  print_levels(out, progression::kVsMode);
  const char* names[] = {"friendly", "championship", "world cup"};
  // The mode's value also indexes `names`, so the two orders must agree.
  for (int mode : {progression::kChampionship, progression::kWorldCup}) {
    Constants::CurrentMode = mode;
    // This count can pass the last level, hence the clamp in the printed range.
    const int unlocked = PM::GetUnlockLevels();
    const std::string country = PM::SelectedCountry();
    fmt::print(out, "{}: {} (levels 0-{} open{}), current level {}, country {}\n", names[mode],
               progression::PercentLabel(progression::CompletionFraction(unlocked)),
               std::min(unlocked, progression::kLastLevel), unlocked >= 8 ? ", complete" : "",
               PM::CurrentLevel(), country.empty() ? "not chosen" : "\"" + country + "\"");
    print_levels(out, mode);
  }
  Constants::CurrentMode = saved_mode;
  return 0;
}

}  // namespace kick::app
