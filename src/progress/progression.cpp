#include "progress/progression.h"

#include <algorithm>
#include <cmath>

#include "progress/constants.h"
#include "progress/player_prefs_manager.h"

namespace game {

namespace progression {
namespace {

template <std::string_view NationalTeam::*Column>
const NationalTeam* Find(std::string_view name) {
  for (const auto& team : kNationalTeams)
    if (team.*Column == name) return &team;
  return nullptr;
}

bool StoreKit(std::string_view key, const NationalTeam* team) {
  if (!team) return false;
  PlayerPrefsManager::SetString(key, team->kit);
  return true;
}

}  // namespace

const NationalTeam* FindByUpperName(std::string_view name) {
  return Find<&NationalTeam::upper>(name);
}
const NationalTeam* FindByTitleName(std::string_view name) {
  return Find<&NationalTeam::title>(name);
}
bool StoreKitOfUpperName(std::string_view key, std::string_view name) {
  return StoreKit(key, FindByUpperName(name));
}
bool StoreKitOfTitleName(std::string_view key, std::string_view name) {
  return StoreKit(key, FindByTitleName(name));
}
int FlagIndexOfUpperName(std::string_view name, int current) {
  const NationalTeam* team = FindByUpperName(name);
  return team ? team->flagIndex : current;
}

bool IsCupMode(int mode) {
  return mode == kChampionship || mode == kWorldCup;
}

void SetCupLevelCount() {
  if (IsCupMode(Constants::CurrentMode)) Constants::totalLevelsInGame = kLevelsPerCup;
}

void RecordResult(int me, int op) {
  // The score pair, the unlock and the completion land together or not at all.
  PlayerPrefsManager::Transaction whole_result;
  const int played = Constants::CurrentLevel;
  if (me > op && IsCupMode(Constants::CurrentMode)) {
    const int unlocked = PlayerPrefsManager::GetUnlockLevels();
    const int last = Constants::totalLevelsInGame - 1;
    if (unlocked == last && played == last) {
      // Winning the final: the cup is complete. A replayed earlier level while the final
      // is open must not count, which is why the level played is checked too.
      Constants::CurrentLevel = kCupCompleteLevel;
      PlayerPrefsManager::SetCurrentLevel(kCupCompleteLevel);
      PlayerPrefsManager::SetUnlockLevels(Constants::totalLevelsInGame);
    } else if (unlocked == played) {
      PlayerPrefsManager::incrementUnlockLevel();
    }
  }
  // Under the level played, not the completion marker, so the level screen can show it.
  PlayerPrefsManager::SetLevelScoreOfMyTeam(played, me);
  PlayerPrefsManager::SetLevelScoreOfOpponent(played, op);
}

void UnlockNextLevel() {
  if (!IsCupMode(Constants::CurrentMode)) return;
  PlayerPrefsManager::Transaction unlock_and_select;
  const int unlocked = PlayerPrefsManager::GetUnlockLevels();
  if (unlocked > kLastLevel || Constants::CurrentLevel == kCupCompleteLevel) return;
  PlayerPrefsManager::SetUnlockLevels(std::min(unlocked + 1, kLastLevel));
  Constants::CurrentLevel = std::min(Constants::CurrentLevel + 1, kLastLevel);
  PlayerPrefsManager::SetCurrentLevel(Constants::CurrentLevel);
}

float CompletionFraction(int unlocked) {
  return unlocked * 0.125f;
}

std::string PercentLabel(float fraction) {
  return std::to_string(static_cast<int>(std::floor(fraction * 100))) + "%";
}

CupProgress ReadCupProgress() {
  CupProgress progress;
  for (int mode : {kChampionship, kWorldCup}) {
    Constants::CurrentMode = mode;
    Constants::CurrentLevel = PlayerPrefsManager::CurrentLevel();
    float f = CompletionFraction(PlayerPrefsManager::GetUnlockLevels());
    (mode == kChampionship ? progress.championship : progress.worldCup) = f;
  }
  return progress;
}

bool IsWorldCupOpen(float championshipFraction) {
  return championshipFraction >= 1.0f;
}

bool IsLevelOpen(int level) {
  return level <= PlayerPrefsManager::GetUnlockLevels();
}

int LoadCurrentLevel() {
  Constants::CurrentLevel = PlayerPrefsManager::CurrentLevel();
  return Constants::CurrentLevel;
}

bool SelectLevel(int level) {
  if (!IsLevelOpen(level)) return false;
  Constants::CurrentLevel = level;
  PlayerPrefsManager::SetCurrentLevel(level);
  return true;
}

void PrepareReturnToMenu() {
  Constants::showVsMode = Constants::CurrentMode == kVsMode;
  Constants::showChampionship = Constants::CurrentMode == kChampionship;
  Constants::showWorldCup = Constants::CurrentMode == kWorldCup;
  Constants::scenetoload = 0;
}

}  // namespace progression

}  // namespace game
