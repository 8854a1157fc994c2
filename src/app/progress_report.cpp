#include "app/progress_report.h"

#include <fmt/format.h>

#include "progress/constants.h"
#include "progress/player_prefs_manager.h"

namespace kick::app {

int print_progress(std::FILE* out) {
  auto on_off = [](bool on) { return on ? "on" : "off"; };
  fmt::print(out, "team: {}\n", PlayerPrefsManager::TeamName());
  fmt::print(out, "music: {}, effects: {}, tutorial pending: {}\n", on_off(PlayerPrefsManager::GetMusicStatus()),
             on_off(PlayerPrefsManager::GetSfxStatus()),
             PlayerPrefsManager::GetCanShowTutorialStatus() ? "yes" : "no");
  const int saved_mode = Constants::CurrentMode;
  const char* names[] = {"friendly", "championship", "world cup"};
  for (int mode = 1; mode <= 2; ++mode) {
    Constants::CurrentMode = mode;
    int unlocked = PlayerPrefsManager::GetUnlockLevels();
    int current = PlayerPrefsManager::CurrentLevel();
    std::string country = PlayerPrefsManager::SelectedCountry();
    fmt::print(out, "{}: {}% (levels 0-{} open{}), current level {}, country {}\n", names[mode],
               static_cast<int>(unlocked * 0.125 * 100), std::min(unlocked, 7), unlocked >= 8 ? ", complete" : "",
               current, country.empty() ? "not chosen" : country);
    for (int level = 0; level < 8; ++level) {
      int me = PlayerPrefsManager::GetLevelScoreOfMyTeam(level);
      int op = PlayerPrefsManager::GetLevelScoreOfOpponent(level);
      if (me || op) fmt::print(out, "  level {}: {} - {}\n", level, me, op);
    }
  }
  Constants::CurrentMode = saved_mode;
  return 0;
}

}  // namespace kick::app
