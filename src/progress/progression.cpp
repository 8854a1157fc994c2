/*
 * Applies the cup rules to two copies of the progress: the Constants globals and the saved
 * preferences. RecordResult works out which level was played, compares it with the unlock count,
 * then updates unlocks, selection and score in one transaction. The unlock count doubles as the
 * index of the newest open level until it reaches 8, which marks a completed cup. SetCupLevelCount
 * must run before RecordResult, which derives the final's index from totalLevelsInGame. Team
 * lookups scan one fixed table and supply kit colours, flag indices and cup opponents.
 */
#include "progress/progression.h"

#include <algorithm>
#include <cmath>

#include "progress/constants.h"
#include "progress/player_prefs_manager.h"

namespace game {

namespace progression {
namespace {

// The column is a template argument, so both name lookups share one scan. The returned pointer is
// into the constexpr table and stays valid for the whole run.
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

std::string_view ModeName(int mode) {
  switch (mode) {
    case kVsMode:
      return "friendly";
    case kChampionship:
      return "championship";
    case kWorldCup:
      return "worldcup";
  }
  return "";
}

const NationalTeam* CupOpponent(int mode, int level) {
  if (!IsCupMode(mode) || level < 0 || level > kLastLevel) return nullptr;
  return FindByUpperName(mode == kChampionship ? kChampionshipLadder[level]
                                               : kWorldCupLadder[level]);
}

void SetCupLevelCount() {
  if (IsCupMode(Constants::CurrentMode)) Constants::totalLevelsInGame = kLevelsPerCup;
}

RecordedResult RecordResult(int me, int op) {
  // The score pair, the unlock and the completion land together or not at all.
  PlayerPrefsManager::Transaction whole_result;
  // With 8 levels this is 7. A count left at 0 gives -1, which no unlock count equals, so no win
  // could complete the cup.
  const int last = Constants::totalLevelsInGame - 1;
  // A completed cup is played on its final (its screen shows it selected), and a replay of
  // it keeps its score there, not under the completion marker.
  const int played =
      Constants::CurrentLevel == kCupCompleteLevel && IsCupMode(Constants::CurrentMode)
          ? last
          : Constants::CurrentLevel;
  RecordedResult recorded{played, -1};
  if (me > op && IsCupMode(Constants::CurrentMode)) {
    const int unlocked = PlayerPrefsManager::GetUnlockLevels();
    if (unlocked == last && played == last) {
      // Winning the final: the cup is complete. A replayed earlier level while the final
      // is open must not count, which is why the level played is checked too.
      Constants::CurrentLevel = kCupCompleteLevel;
      PlayerPrefsManager::SetCurrentLevel(kCupCompleteLevel);
      PlayerPrefsManager::SetUnlockLevels(Constants::totalLevelsInGame);
    } else {
      // With 3 unlocked, winning level 3 stores 4 and selects level 4, while winning a replay of
      // level 1 leaves 3 and selects level 2. The increment must come first, because IsLevelOpen
      // reads the count again.
      if (unlocked == played) PlayerPrefsManager::incrementUnlockLevel();
      if (played >= 0 && played < last && IsLevelOpen(played + 1)) {
        recorded.next_level = played + 1;
        PlayerPrefsManager::SetCurrentLevel(played + 1);
      }
    }
  }
  // Under the level played, not the completion marker, so the level screen can show it.
  PlayerPrefsManager::SetLevelScoreOfMyTeam(played, me);
  PlayerPrefsManager::SetLevelScoreOfOpponent(played, op);
  return recorded;
}

void UnlockNextLevel() {
  if (!IsCupMode(Constants::CurrentMode)) return;
  PlayerPrefsManager::Transaction unlock_and_select;
  const int unlocked = PlayerPrefsManager::GetUnlockLevels();
  if (unlocked > kLastLevel || Constants::CurrentLevel == kCupCompleteLevel) return;
  // With 7 unlocked the count stays put, but the selection still moves on, for example from level
  // 5 to 6.
  PlayerPrefsManager::SetUnlockLevels(std::min(unlocked + 1, kLastLevel));
  Constants::CurrentLevel = std::min(Constants::CurrentLevel + 1, kLastLevel);
  PlayerPrefsManager::SetCurrentLevel(Constants::CurrentLevel);
}

float CompletionFraction(int unlocked) {
  // Eighths are exact in binary floating point, so 8 levels give exactly 1.0 and pass the
  // comparison in IsWorldCupOpen.
  return unlocked * 0.125f;
}

std::string PercentLabel(float fraction) {
  // Rounds down: 3 levels give 0.375, then 37.5, shown as "37%".
  return std::to_string(static_cast<int>(std::floor(fraction * 100))) + "%";
}

CupProgress ReadCupProgress() {
  CupProgress progress;
  for (int mode : {kChampionship, kWorldCup}) {
    // Set before the reads below because their keys are composed from it; the order of the list
    // decides which mode the globals end on.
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
  // Inclusive: with nothing won the count is 0 and level 0 is open.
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
  // Writes all three flags, so one left set by an earlier match cannot reopen a second screen.
  Constants::showVsMode = Constants::CurrentMode == kVsMode;
  Constants::showChampionship = Constants::CurrentMode == kChampionship;
  Constants::showWorldCup = Constants::CurrentMode == kWorldCup;
  Constants::scenetoload = 0;
}

}  // namespace progression

}  // namespace game
